// Engines return, windows talk. A file that is no window, no layout and no screen registration
// by its name includes no Qt Widgets (nor the window base or the message functions) and calls
// none of the message functions: it returns an outcome, and a window-side file shows it. The walk
// reads the program's sources as text; comments do not count, and neither do string literals
// where calls are looked for.

#include "support/source_text.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

using testing_support::srcRoot;
using testing_support::windowSideByName;
using testing_support::withoutComments;

// The shell's screen kit: files that are window-side by their job, not by their name.
const QMap<QString, QString> kScreenKit = {
    {"shell/zform.h", "the base of every window"},
    {"shell/zform.cpp", "the base of every window"},
    {"shell/date_field.h", "the date field of every screen"},
    {"shell/date_field.cpp", "the date field of every screen and the check before a save"},
    {"shell/messages.h", "the message functions themselves"},
    {"shell/messages.cpp", "the message functions and their message boxes"},
    {"shell/scripted_messages.h", "the message functions' scripted stand-in of the tests"},
    {"shell/handler_boundary.cpp", "the one boundary that shows an error no command caught"},
    {"office/zerpa_application.h", "the application object (a QApplication)"},
    {"office/zerpa_application.cpp", "the application object shows what escaped an event handler"},
    {"shell/screen_registry.cpp", "creates the windows by name and keeps them"},
    {"shell/rights.cpp", "applyRights enables and hides the widgets of a screen"},
    {"office/startup.cpp", "the start-up controller drives the start's windows and says what the start came to"},
};

const QStringList kMessageFunctions = {"showWarning", "showInformation", "askYesNo", "showUnexpectedError"};
const QStringList kKitHeaders = {"shell/zform.h", "shell/messages.h"};

// The class headers of the QtWidgets module, as the Qt installation holds them.
QSet<QString> widgetHeaders()
{
    QSet<QString> names;
    const QDir dir(QLibraryInfo::path(QLibraryInfo::HeadersPath) + "/QtWidgets");
    for (const QString& entry : dir.entryList(QDir::Files))
        if (!entry.contains('.')) names.insert(entry);
    return names;
}

struct Finding {
    int line = 0;
    QString what;
};

// What in one file breaks the rule for an engine file.
QList<Finding> engineFindings(const QString& src, const QSet<QString>& widgets)
{
    QList<Finding> found;
    const auto lineOf = [](const QString& text, qsizetype at) { return int(text.left(at).count('\n')) + 1; };

    const QString code = withoutComments(src, false);
    static const QRegularExpression include(QStringLiteral("^[ \\t]*#[ \\t]*include[ \\t]*([<\"])([^>\"]+)[>\"]"),
                                            QRegularExpression::MultilineOption);
    for (auto m = include.globalMatch(code); m.hasNext();) {
        const auto hit = m.next();
        const QString header = hit.captured(2).trimmed();
        const bool angled = hit.captured(1) == "<";
        const bool widget = angled && (header == "QtWidgets" || header.startsWith("QtWidgets/") ||
                                       widgets.contains(header));
        if (widget || kKitHeaders.contains(header))
            found.append({lineOf(code, hit.capturedStart()), "includes " + hit.captured(1) + header +
                                                                  (angled ? ">" : "\"")});
    }

    const QString bare = withoutComments(src, true);
    static const QRegularExpression call(
        QStringLiteral("(?:\\bshell::(%1)\\b|(?<![\\w:.>])(%1)\\s*\\()").arg(kMessageFunctions.join('|')));
    for (auto m = call.globalMatch(bare); m.hasNext();) {
        const auto hit = m.next();
        const QString function = hit.captured(1).isEmpty() ? hit.captured(2) : hit.captured(1);
        found.append({lineOf(bare, hit.capturedStart()), "calls " + function});
    }
    return found;
}

TEST(EngineFiles, TheWalkTellsWindowSideNamesAndFindsWidgetsAndMessages)
{
    const QSet<QString> widgets = widgetHeaders();
    ASSERT_GT(widgets.size(), 100) << QLibraryInfo::path(QLibraryInfo::HeadersPath).toStdString();
    for (const char* name : {"QWidget", "QDialog", "QLineEdit", "QMessageBox", "QApplication", "QTableView"})
        EXPECT_TRUE(widgets.contains(name)) << name;
    for (const char* name : {"QString", "QSqlQuery", "QDate", "QObject"}) EXPECT_FALSE(widgets.contains(name)) << name;

    struct NameCase {
        const char* path;
        bool windowSide;
    };
    const NameCase names[] = {
        {"office/tfrmizlem.cpp", true},           {"accruals/tqrthklst.h", true},
        {"debts/debt_screens.cpp", true},        {"registry/taxpayer_list_screen.h", true},
        {"accruals/accrual_layouts_window.cpp", true}, {"registry/pick_dialogs.cpp", true},
        {"shell/shell_dialog.h", true},          {"collections/collection_list_registration.h", true},
        {"office/schema_upgrade_commands.cpp", true}, {"x/y_api.h", true}, {"x/y_grid.cpp", true},
        {"x/y_grids.cpp", true},                 {"x/y_editor.cpp", true}, {"x/y_model.h", true},
        {"x/y_panels.cpp", true},                {"x/y_view.h", true}, {"x/y_views.cpp", true},
        {"platform/report/renderer.cpp", true},  {"app/program_screens.cpp", true},
        {"office/schema_upgrade.cpp", false},     {"office/database_check.cpp", false},
        {"collections/screens_helper.cpp", false}, {"x/windowing.cpp", false}, {"x/tfr.cpp", false},
        {"x/commands.cpp", false},
    };
    for (const NameCase& k : names) EXPECT_EQ(windowSideByName(k.path), k.windowSide) << k.path;

    struct SourceCase {
        const char* name;
        const char* source;
        QStringList found;
    };
    const SourceCase sources[] = {
        {"plain engine", "#include <QString>\n#include \"shell/global_settings.h\"\nint f() { return 1; }\n", {}},
        {"a widget class", "#include <QString>\n#include <QLineEdit>\n", {"2 includes <QLineEdit>"}},
        {"the module", "#include <QtWidgets>\n#  include <QtWidgets/QWidget>\n",
         {"1 includes <QtWidgets>", "2 includes <QtWidgets/QWidget>"}},
        {"the kit headers", "#include \"shell/zform.h\"\n#include \"shell/messages.h\"\n",
         {"1 includes \"shell/zform.h\"", "2 includes \"shell/messages.h\""}},
        {"calls", "void f()\n{\n    shell::showWarning(t);\n    if (!askYesNo(q)) return;\n    showInformation (t);\n}\n",
         {"3 calls showWarning", "4 calls askYesNo", "5 calls showInformation"}},
        {"a reference to one", "hooks.ask = shell::askYesNo;\n", {"1 calls askYesNo"}},
        {"comments and texts do not count",
         "// shell::showWarning(x) and #include <QWidget>\n/* askYesNo(q)\n#include <QDialog> */\n"
         "const char* t = \"showWarning(\";\nconst char* u = \"http://host\"; int n = 0;\n",
         {}},
        {"other functions of the same ending", "w.myShowWarning(x);\nobj.showWarning(x);\np->askYesNo(q);\n", {}},
        {"a comment after a text", "auto s = \"//\"; showUnexpectedError(e);\n", {"1 calls showUnexpectedError"}},
        {"a raw text", "auto s = R\"x(a \" // showWarning(q) )\" )x\";\naskYesNo(q);\n", {"2 calls askYesNo"}},
    };
    for (const SourceCase& k : sources) {
        QStringList found;
        for (const Finding& f : engineFindings(QString::fromUtf8(k.source), widgets))
            found << QString::number(f.line) + " " + f.what;
        EXPECT_EQ(found, k.found) << k.name;
    }
}

TEST(EngineFiles, TheScreenKitNamesFilesThatExist)
{
    for (auto it = kScreenKit.cbegin(); it != kScreenKit.cend(); ++it)
        EXPECT_TRUE(QFileInfo::exists(srcRoot() + "/" + it.key())) << it.key().toStdString() << ": " << it.value().toStdString();
}

TEST(EngineFiles, NoEngineFileIncludesWidgetsOrShowsMessages)
{
    ASSERT_TRUE(QDir(srcRoot() + "/shell").exists()) << srcRoot().toStdString();
    const QSet<QString> widgets = widgetHeaders();
    ASSERT_TRUE(widgets.contains("QWidget"));
    QStringList lines;
    QDirIterator it(srcRoot(), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    QStringList paths;
    while (it.hasNext()) paths << it.next();
    paths.sort();
    for (const QString& path : paths) {
        const QString rel = QDir(srcRoot()).relativeFilePath(path);
        if (windowSideByName(rel) || kScreenKit.contains(rel)) continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            lines << rel + ": unreadable";
            continue;
        }
        // One line a file: what it does, where.
        QStringList what;
        for (const Finding& finding : engineFindings(QString::fromUtf8(f.readAll()), widgets))
            what << finding.what + " (" + QString::number(finding.line) + ")";
        if (!what.isEmpty()) lines << rel + ": " + what.join(", ");
    }
    EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();
}

} // namespace
