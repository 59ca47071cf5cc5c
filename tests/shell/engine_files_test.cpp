// Engines return, windows talk. A file that is no window, no layout and no screen registration
// by its name includes no Qt Widgets (nor the window base or the message functions) and calls
// none of the message functions: it returns an outcome, and a window-side file shows it. A class
// is judged by where it lives, not by the name of each file that holds a method of it: a class
// that is no window (no widget, window base, model or delegate among its bases) and is declared
// in or has a method in an engine file is an engine class, and none of its methods shows a
// message wherever it is defined; a window-side file that holds methods of engine classes only
// is an engine file. The walk reads the program's sources as text; comments do not count, and
// neither do string literals where calls are looked for.

#include "support/source_text.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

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

// The names are joined with '|' and placed unescaped into the call patterns of engineFindings and
// engineClassFindings, so an entry has to be a plain identifier, free of characters that mean
// something in a regular expression.
const QStringList kMessageFunctions = {"showWarning", "showInformation", "askYesNo", "showUnexpectedError"};
// Compared with the include path exactly as it is written between the quotes or angle brackets, so
// the entries are spelled relative to the source root.
const QStringList kKitHeaders = {"shell/zform.h", "shell/messages.h"};

// The class headers of the QtWidgets module, as the Qt installation holds them.
QSet<QString> widgetHeaders()
{
    QSet<QString> names;
    // A missing header directory raises no error here: the listing is then empty and so is the
    // result. The tests therefore check the set before they rely on it.
    const QDir dir(QLibraryInfo::path(QLibraryInfo::HeadersPath) + "/QtWidgets");
    // Qt puts an extensionless forwarding header beside the real one, QWidget beside qwidget.h.
    // Keeping the names without a dot yields the class names as an include spells them.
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
    // Counts the line breaks before an offset, starting at 1. The numbers fit the source only as
    // long as blanking comments and texts leaves its line breaks in place.
    const auto lineOf = [](const QString& text, qsizetype at) { return int(text.left(at).count('\n')) + 1; };

    // String literals are kept in this pass, because the path of a quoted include looks like one
    // and would be blanked along with them.
    const QString code = withoutComments(src, false);
    // The multiline option lets ^ match at the start of each line, not just at the start of the
    // text. Blanks are accepted before and after the '#', so "#  include <QtWidgets/QWidget>" is
    // found too.
    static const QRegularExpression include(QStringLiteral("^[ \\t]*#[ \\t]*include[ \\t]*([<\"])([^>\"]+)[>\"]"),
                                            QRegularExpression::MultilineOption);
    for (auto m = include.globalMatch(code); m.hasNext();) {
        const auto hit = m.next();
        const QString header = hit.captured(2).trimmed();
        const bool angled = hit.captured(1) == "<";
        // Three spellings count as a widget header: the module header itself, a path below
        // QtWidgets/, and a bare class header such as <QLineEdit>, which only the set taken from
        // the installation can tell from <QString>.
        const bool widget = angled && (header == "QtWidgets" || header.startsWith("QtWidgets/") ||
                                       widgets.contains(header));
        if (widget || kKitHeaders.contains(header))
            found.append({lineOf(code, hit.capturedStart()), "includes " + hit.captured(1) + header +
                                                                  (angled ? ">" : "\"")});
    }

    // This time literals are blanked as well, so a text such as "showWarning(" is not taken for a
    // call.
    const QString bare = withoutComments(src, true);
    // Two alternatives. A name qualified with shell:: counts even without parentheses, so storing
    // shell::askYesNo in a hook is a finding. A bare name needs an opening parenthesis after it
    // and no word character, ':', '.' or '>' before it, which leaves out obj.showWarning(x),
    // p->askYesNo(q) and myShowWarning(x).
    static const QRegularExpression call(
        QStringLiteral("(?:\\bshell::(%1)\\b|(?<![\\w:.>])(%1)\\s*\\()").arg(kMessageFunctions.join('|')));
    for (auto m = call.globalMatch(bare); m.hasNext();) {
        const auto hit = m.next();
        // Only one of the two groups takes part in a match, and the other comes back empty.
        const QString function = hit.captured(1).isEmpty() ? hit.captured(2) : hit.captured(1);
        found.append({lineOf(bare, hit.capturedStart()), "calls " + function});
    }
    return found;
}

// --- classes judged by where they live ---

struct ClassDeclaration {
    QString name;         // the last part of a qualified name
    QStringList bases;    // each base's last name, without template arguments
};

// The classes and structs declared with a body in `code` (comments and texts blanked).
QList<ClassDeclaration> classDeclarations(const QString& code)
{
    // The opening brace at the end is required, so forward declarations do not match. The
    // lookbehind drops "enum class", and (?!:) keeps a scope operator from being read as the colon
    // before the bases.
    static const QRegularExpression declaration(QStringLiteral(
        "(?<!enum )\\b(?:class|struct)\\s+(\\w+(?:::\\w+)*)\\s*(?:final\\s*)?(?::(?!:)\\s*([^{;]*))?\\{"));
    static const QRegularExpression access(QStringLiteral("\\b(?:public|private|protected|virtual)\\b"));
    QList<ClassDeclaration> found;
    for (auto m = declaration.globalMatch(code); m.hasNext();) {
        const auto hit = m.next();
        ClassDeclaration d;
        d.name = hit.captured(1).split(QStringLiteral("::")).last();
        // Template arguments may hold commas: only what stands before a '<' of each base counts.
        QString bases = hit.captured(2);
        // Cuts from the first '<' to the '>' that brings the depth back to zero. For "public
        // std::vector<std::pair<int, int>>" the depth goes 1, 2, 1, 0, and "public std::vector" is
        // left, without the comma that would have split it into two bases.
        for (qsizetype open = bases.indexOf('<'); open >= 0; open = bases.indexOf('<')) {
            int depth = 0;
            qsizetype k = open;
            for (; k < bases.size(); ++k) {
                if (bases[k] == '<') ++depth;
                if (bases[k] == '>' && --depth == 0) break;
            }
            // If a '<' is never closed, k stops at the end of the text and the whole rest is
            // removed, so the outer loop still comes to an end.
            bases.remove(open, k - open + 1);
        }
        // A class without bases gives one empty entry here, which the emptiness check skips.
        // Otherwise "public shell::ZForm" loses its access word and then its qualifier, leaving
        // "ZForm".
        for (QString base : bases.split(',')) {
            base = base.remove(access).trimmed();
            if (!base.isEmpty()) d.bases << base.split(QStringLiteral("::")).last();
        }
        found.append(d);
    }
    return found;
}

struct MethodDefinition {
    QStringList owners;   // the qualifiers before the name: {"FastQuery", "State"}
    QString name;
    // The line of the body's opening brace, not of the name. Lines inside the body are counted on
    // from it.
    int line = 0;
    // Offsets into the blanked text of the opening brace and of its matching closing brace.
    qsizetype bodyStart = 0;
    qsizetype bodyEnd = 0;
};

// Expects `open` to stand on a '{' and the text to be blanked, since a brace inside a literal
// would upset the depth. An unclosed brace gives the last offset of the text, so a caller that
// jumps there still moves forward and ends.
qsizetype matchingBrace(const QString& code, qsizetype open)
{
    int depth = 0;
    for (qsizetype k = open; k < code.size(); ++k) {
        if (code[k] == '{') ++depth;
        if (code[k] == '}' && --depth == 0) return k;
    }
    return code.size() - 1;
}

// The functions defined in `code` (comments and texts blanked) under a qualified name, outside
// any class body: namespaces are looked into, other bodies passed over whole. A constructor's
// braced member initializers are no body.
QList<MethodDefinition> methodDefinitions(const QString& code)
{
    static const QRegularExpression namespaceHead(QStringLiteral("(?:\\bnamespace\\b[\\w\\s:]*|\\bextern\\s*)$"));
    // Anchored at the end of the text before the first parenthesis, so only the function's own
    // name is read. In "const QHash<int, Run::Row>& Run::rowsOf" the Run::Row of the return type
    // is ignored and "Run::" with "rowsOf" is captured.
    static const QRegularExpression qualified(QStringLiteral("((?:\\w+::)+)(~?\\w+|operator\\s*\\S+)\\s*$"));
    // Applied to what follows the parameter list's closing parenthesis: a single colon there,
    // perhaps after noexcept, starts a constructor's member initializers.
    static const QRegularExpression initializers(QStringLiteral("^\\s*(?:noexcept\\s*)?:(?!:)"));
    QList<MethodDefinition> found;
    // `head` is where the current declaration starts; the text from there to an opening brace
    // decides what the brace opens. `parens` keeps braces inside parentheses out of it, such as
    // the {1, 2} in m_(std::vector<int>{1, 2}).
    qsizetype head = 0;
    int parens = 0;
    const qsizetype n = code.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = code[i];
        // A '#' counts only as the first thing of a declaration. Its line is skipped whole, so
        // parentheses or braces in it cannot disturb the counts.
        if (c == '#' && code.mid(head, i - head).trimmed().isEmpty()) {
            // A preprocessor line.
            const qsizetype end = code.indexOf('\n', i);
            i = end < 0 ? n : end;
            head = i;
            continue;
        }
        if (c == '(') ++parens;
        if (c == ')') --parens;
        if ((c == ';' || c == '}') && parens == 0) head = i + 1;
        if (c != '{' || parens != 0) continue;
        const QString h = code.mid(head, i - head);
        // Moving only the head steps into the namespace. Its closing brace is later met as an
        // ordinary '}' and starts a new head.
        if (namespaceHead.match(h).hasMatch()) {
            head = i + 1;
            continue;
        }
        const qsizetype open = h.indexOf('(');
        bool inInitializers = false;
        // Walks to the parenthesis that closes the parameter list, counting nested ones, and looks
        // at what stands right behind it.
        if (open >= 0) {
            int depth = 0;
            for (qsizetype k = open; k < h.size(); ++k) {
                if (h[k] == '(') ++depth;
                if (h[k] == ')' && --depth == 0) {
                    inInitializers = initializers.match(h.mid(k + 1)).hasMatch();
                    break;
                }
            }
        }
        const QString before = h.trimmed();
        const QChar last = before.isEmpty() ? QChar() : before.back();
        // In "Reader::Reader(int n) : n_{n}, m_(...)" the first brace follows the name n_, so it
        // initializes a member. The body's brace follows a ')' or, after a braced initializer, a
        // '}', and so gets past this test. The '>' covers a templated base initialized with
        // braces.
        if (inInitializers && (last.isLetterOrNumber() || last == '_' || last == '>')) {
            // A member initialized with braces: the head goes on after it.
            i = matchingBrace(code, i);
            continue;
        }
        const qsizetype end = matchingBrace(code, i);
        if (open >= 0) {
            // A free function has no qualifier before its name and gives no entry, but its body is
            // still passed over below.
            if (const auto m = qualified.match(h.left(open)); m.hasMatch()) {
                MethodDefinition d;
                d.owners = m.captured(1).split(QStringLiteral("::"), Qt::SkipEmptyParts);
                d.name = m.captured(2);
                d.line = int(code.left(i).count('\n')) + 1;
                d.bodyStart = i;
                d.bodyEnd = end;
                found.append(d);
            }
        }
        // Jumping to the closing brace keeps anything nested out of the list, such as methods
        // written inside a class body or lambdas inside a function.
        i = end;
        head = end + 1;
    }
    return found;
}

// What the engine classes break, over the sources given (path under src/ → text): a method of an
// engine class that shows a message, and a window-side file holding methods of engine classes
// only that includes a widget or kit header.
QStringList engineClassFindings(const QMap<QString, QString>& sources, const QSet<QString>& widgets)
{
    const auto engineFile = [](const QString& rel) { return !windowSideByName(rel) && !kScreenKit.contains(rel); };
    // Keyed by the last part of the name, so classes of the same name in different namespaces or
    // files share an entry. One of them being a window makes the name count as a window.
    QMap<QString, QList<ClassDeclaration>> classes;
    QMap<QString, QSet<QString>> homes;     // class → the files declaring it or holding its methods
    QMap<QString, QList<MethodDefinition>> definitions;
    QMap<QString, QString> bare;
    // The classes of all sources have to be known before the second pass: ownerOf looks them up,
    // and a method may stand in a file that comes before the one declaring its class.
    for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
        bare[it.key()] = withoutComments(it.value(), true);
        for (const ClassDeclaration& d : classDeclarations(bare[it.key()])) {
            classes[d.name].append(d);
            homes[d.name].insert(it.key());
        }
    }
    // Tries the innermost qualifier first: Reader::State::go belongs to State, while in
    // x::Run::check the namespace x is never reached because Run is already known. The result is
    // empty when no qualifier names a class declared in the sources.
    const auto ownerOf = [&](const MethodDefinition& d) {
        for (auto o = d.owners.crbegin(); o != d.owners.crend(); ++o)
            if (classes.contains(*o)) return *o;
        return QString();
    };
    for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
        definitions[it.key()] = methodDefinitions(bare[it.key()]);
        for (const MethodDefinition& d : definitions[it.key()])
            if (const QString owner = ownerOf(d); !owner.isEmpty()) homes[owner].insert(it.key());
    }
    // Item models such as QAbstractTableModel come from other Qt modules than QtWidgets, so the
    // header set does not hold them and they are recognized by name.
    static const QRegularExpression modelOrDelegate(QStringLiteral("^Q\\w*(?:Model|Delegate)$"));
    // Follows the bases upwards until one is a widget, ZForm, a model or a delegate: TFRMRUN leads
    // to Base and Base to ZForm. `seen` ends the walk should names lead back to themselves, and a
    // base not declared in the sources counts as no window.
    std::function<bool(const QString&, QSet<QString>)> window = [&](const QString& name, QSet<QString> seen) {
        if (widgets.contains(name) || name == "ZForm" || modelOrDelegate.match(name).hasMatch()) return true;
        if (seen.contains(name) || !classes.contains(name)) return false;
        seen.insert(name);
        for (const ClassDeclaration& d : classes.value(name))
            for (const QString& base : d.bases)
                if (window(base, seen)) return true;
        return false;
    };
    // One home in an engine file is enough. A class whose declaration and methods are all in
    // window-side files, such as run_api.h and run_api.cpp, is no engine class and may show
    // messages.
    const auto engineClass = [&](const QString& name) {
        if (name.isEmpty() || window(name, {})) return false;
        const QSet<QString> at = homes.value(name);
        // The kit's classes are window-side by their job.
        if (std::any_of(at.cbegin(), at.cend(), [](const QString& f) { return kScreenKit.contains(f); })) return false;
        return std::any_of(at.cbegin(), at.cend(), engineFile);
    };

    // The same pattern as in engineFindings. The two have to change together, or the file check
    // and the class check would disagree on what a call is.
    static const QRegularExpression call(
        QStringLiteral("(?:\\bshell::(%1)\\b|(?<![\\w:.>])(%1)\\s*\\()").arg(kMessageFunctions.join('|')));
    QStringList found;
    for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
        const QString& rel = it.key();
        QSet<QString> owners;
        // Turns false at the first method of a class that is no engine class. Methods without a
        // known owner neither clear it nor enter `owners`.
        bool onlyEngine = true;
        for (const MethodDefinition& d : definitions.value(rel)) {
            const QString owner = ownerOf(d);
            if (owner.isEmpty()) continue;
            owners.insert(owner);
            if (!engineClass(owner)) {
                onlyEngine = false;
                continue;
            }
            const QString body = bare[rel].mid(d.bodyStart, d.bodyEnd - d.bodyStart);
            for (auto m = call.globalMatch(body); m.hasNext();) {
                const auto hit = m.next();
                found << QStringLiteral("%1:%2: %3::%4 calls %5")
                             .arg(rel)
                             .arg(d.line + body.left(hit.capturedStart()).count('\n'))
                             .arg(owner, d.name, hit.captured(1).isEmpty() ? hit.captured(2) : hit.captured(1));
            }
        }
        // Engine files are left out because NoEngineFileIncludesWidgetsOrShowsMessages checks
        // their includes. A file without any method of a known class is left alone too, as a
        // commands file with only free functions is.
        if (!onlyEngine || owners.isEmpty() || engineFile(rel) || kScreenKit.contains(rel)) continue;
        QStringList names(owners.cbegin(), owners.cend());
        // A QSet has no fixed order, so the names are sorted to keep the message the same from run
        // to run.
        names.sort();
        // Only the includes are taken over, since calls made by the methods have been reported
        // above.
        for (const Finding& f : engineFindings(it.value(), widgets))
            if (f.what.startsWith(QLatin1String("includes")))
                found << QStringLiteral("%1:%2: only methods of engine classes (%3), yet %4")
                             .arg(rel)
                             .arg(f.line)
                             .arg(names.join(QStringLiteral(", ")), f.what);
    }
    return found;
}

TEST(EngineFiles, TheWalkTellsWindowSideNamesAndFindsWidgetsAndMessages)
{
    const QSet<QString> widgets = widgetHeaders();
    // With an empty set no class header would be recognized as a widget's, and the checks below
    // would prove nothing.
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

TEST(EngineFiles, AClassIsJudgedByWhereItLivesNotByTheNameOfEachFile)
{
    const QSet<QString> widgets = widgetHeaders();
    struct Case {
        const char* name;
        QMap<QString, QString> sources;
        QStringList found;
    };
    const QString run = QStringLiteral(
        "#pragma once\nnamespace x {\nclass Run {\npublic:\n    void start();\n    bool check() const;\n};\n}\n");
    // Defines start() in a file with an engine name, which is what makes Run an engine class in
    // the cases that use it.
    const QString engine = QStringLiteral("#include \"x/run.h\"\nnamespace x {\nvoid Run::start() { f(); }\n}\n");
    const Case cases[] = {
        {"an engine class's method in a grid file shows a message",
         {{"x/run.h", run}, {"x/run.cpp", engine},
          {"x/run_grid.cpp", "#include \"shell/messages.h\"\nnamespace x {\n\nbool Run::check() const\n{\n"
                             "    if (bad) {\n        shell::showWarning(t);\n        return false;\n    }\n"
                             "    return true;\n}\n}\n"}},
         {"x/run_grid.cpp:7: Run::check calls showWarning",
          "x/run_grid.cpp:1: only methods of engine classes (Run), yet includes \"shell/messages.h\""}},
        {"the same method in the engine file and a free function of the commands file",
         {{"x/run.h", run},
          {"x/run.cpp", engine + "bool x::Run::check() const { return true; }\n"},
          {"x/run_commands.cpp", "#include \"shell/messages.h\"\nvoid warn() { shell::showWarning(t); }\n"}},
         {}},
        {"an engine class whose every method is in an api file",
         {{"x/run_api.h", run},
          {"x/run_api.cpp", "#include <QLineEdit>\nnamespace x {\nvoid Run::start() {}\n}\n"}},
         {}},
        {"a window class, through another window class, may talk",
         {{"x/tfrmrun.h", "class Base : public shell::ZForm {};\nclass TFRMRUN final : public Base {\n};\n"},
          {"x/run.cpp", "void TFRMRUN::save()\n{\n    askYesNo(q);\n}\n"}},
         {}},
        {"a braced member initializer is no body; nested owners; templates among the bases",
         {{"x/state.h", "class Reader : public std::vector<std::pair<int, int>> {\n    struct State {};\n};\n"},
          {"x/reader.cpp", "Reader::Reader(int n) : n_{n}, m_(std::vector<int>{1, 2})\n{\n    start();\n}\n"
                           "void Reader::State::stop()\n{\n}\n"},
          {"x/reader_view.cpp", "void Reader::State::go()\n{\n\n    showInformation(t);\n}\n"}},
         {"x/reader_view.cpp:4: State::go calls showInformation"}},
    };
    for (const Case& k : cases) EXPECT_EQ(engineClassFindings(k.sources, widgets), k.found) << k.name;

    // Found by the scanner: the method, its owners and the line of its body's opening.
    const QList<MethodDefinition> defs = methodDefinitions(withoutComments(
        QStringLiteral("namespace a {\nnamespace {\nint helper() { return 1; }\n}\n"
                       "const QHash<int, Run::Row>& Run::rowsOf(int y)\n{\n    return rows_;\n}\n"
                       "Run::Run() : a_{1}\n{\n}\n}\n"),
        true));
    // helper() has no qualifier and is left out, so two definitions remain. The check is fatal
    // because both are indexed below.
    ASSERT_EQ(defs.size(), 2);
    EXPECT_EQ(defs[0].owners, QStringList{"Run"});
    EXPECT_EQ(defs[0].name, "rowsOf");
    EXPECT_EQ(defs[0].line, 6);
    EXPECT_EQ(defs[1].name, "Run");
    EXPECT_EQ(defs[1].line, 10);
}

TEST(EngineFiles, NoEngineClassShowsMessagesWhereverItsMethodsLive)
{
    const QSet<QString> widgets = widgetHeaders();
    ASSERT_TRUE(widgets.contains("QWidget"));
    QMap<QString, QString> sources;
    for (const auto& [path, text] : testing_support::programSources()) sources.insert(path, text);
    // Guards against a walk that finds few or no sources, which would let the test pass without
    // having judged anything.
    ASSERT_GT(sources.size(), 500);
    const QStringList found = engineClassFindings(sources, widgets);
    EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
}

// An exemption is tied to a path. After a file is renamed or removed its entry would match
// nothing, and this test names the entry that has gone stale.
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
    for (const auto& [rel, text] : testing_support::programSources()) {
        // The same two exemptions as engineFile in engineClassFindings. This test looks at the
        // whole text of a file, so calls in free functions count here, while the class check sees
        // only bodies of methods.
        if (windowSideByName(rel) || kScreenKit.contains(rel)) continue;
        // One line a file: what it does, where.
        QStringList what;
        for (const Finding& finding : engineFindings(text, widgets))
            what << finding.what + " (" + QString::number(finding.line) + ")";
        if (!what.isEmpty()) lines << rel + ": " + what.join(", ");
    }
    EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();
}

} // namespace
