// Every refusal says why. A place that catches a failure of the database (a db::DbError, or any
// std::exception, which a database failure is too) and goes on must carry the failure on: name
// what it caught and use it (db::withReason, shell::showDatabaseError, the failure's own text or
// kind), or hand it on with `throw;`. A catch that drops the failure is one of the few places
// listed below, each saying why it shows nothing. The walk reads the program's sources as text;
// comments and string literals do not count.

#include "support/source_text.h"

#include <QDir>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

using testing_support::srcRoot;
using testing_support::withoutComments;

namespace {

// The catches that drop what they caught, by file and how many such catches it holds, each with
// why: a fallback value, a telling left to the caller, or an opening whose own message stands.
const QMap<QString, std::pair<int, QString>> kSilentCatches = {
    {"office/login.cpp", {1, "asks whether the users table has a column; a refusal means it has not"}},
    {"office/database_check.cpp", {1, "counts a row that could not be changed; the range's own error is kept"}},
    {"shell/global_settings.cpp", {1, "a file from before the land-registry exchange has no TOKEN column"}},
    {"office/working_year.cpp", {1, "a connection type the settings name that the program does not know; said so"}},
    {"definitions/general_settings.cpp", {1, "a file from before the land-registry exchange has no TOKEN column"}},
    {"ledger/archive.cpp", {1, "asks whether the archive has a column; a refusal means it has not"}},
    {"collections/collection_save.cpp",
     {1, "names the lines of a save already refused, lines it cannot read all named"}},
    {"registry/taxpayer.cpp", {1, "a file number that is no whole number: the proposal gives up, as the office knows it"}},
    {"property/land_registry_import.cpp", {1, "a file without the mapping column: the name decides"}},
    {"property/property_list_statement.cpp", {1, "an amount Money cannot hold is printed as it stands"}},
    {"declarations/declaration_repricing.cpp", {1, "the audit record of a failure the user is told of already"}},
    {"accounting/transfer_window.cpp", {1, "scratch rows of the window; the next opening draws a new number"}},
    {"accounting/transfer_frame.cpp",
     {3, "whether the accounting database holds a voucher is then unknown, and the settlement that "
         "failed stays for the recovery; the transfer says it is unresolved; a transfer that met another "
         "desk tries its stamp again to tell what that desk did, and one that cannot is told the desk is at work"}},
};

struct CatchSite {
    int line = 0;
    QString caught;   // the exception's name; empty when unnamed
    bool dropped = false;
};

// The catches of a database failure in a source and whether each drops what it caught.
QList<CatchSite> catchSites(const QString& source)
{
    const QString code = withoutComments(source, true);
    static const QRegularExpression clause(QStringLiteral(
        "\\bcatch\\s*\\(\\s*(?:const\\s+)?(?:db::DbError|DbError|std::exception)\\s*&\\s*(\\w*)\\s*\\)\\s*\\{"));
    QList<CatchSite> sites;
    for (auto m = clause.globalMatch(code); m.hasNext();) {
        const auto hit = m.next();
        CatchSite site;
        site.line = int(code.left(hit.capturedStart()).count('\n')) + 1;
        site.caught = hit.captured(1);
        // The block, up to its closing brace.
        qsizetype depth = 1;
        qsizetype i = hit.capturedEnd();
        const qsizetype begin = i;
        while (i < code.size() && depth > 0) {
            if (code[i] == '{') ++depth;
            if (code[i] == '}') --depth;
            ++i;
        }
        const QString body = code.mid(begin, i - begin - 1);
        static const QRegularExpression rethrow(QStringLiteral("\\bthrow\\s*;"));
        const bool handedOn = rethrow.match(body).hasMatch();
        // What goes to the log only is not said to the user: a catch that logs the failure and
        // shows a fixed text drops it as much as one that logs nothing.
        static const QRegularExpression logged(QStringLiteral(
            "\\b(?:qWarning|qDebug|qInfo|qCritical)\\s*\\(\\s*\\)[^;]*;|\\b(?:db::)?writeLog\\s*\\([^;]*;"));
        const QString said = QString(body).remove(logged);
        const bool used = !site.caught.isEmpty() &&
                          QRegularExpression("\\b" + QRegularExpression::escape(site.caught) + "\\b").match(said).hasMatch();
        site.dropped = !handedOn && !used;
        sites << site;
    }
    return sites;
}

} // namespace

TEST(FailureReasons, TheWalkTellsACatchThatDropsTheFailure)
{
    struct Case {
        const char* name;
        const char* source;
        QList<int> droppedLines;
    };
    const Case cases[] = {
        {"shown with its reason",
         "try { f(); } catch (const db::DbError& e) {\n    shell::showWarning(db::withReason(kFailed, e));\n}\n", {}},
        {"an unnamed catch that shows a fixed text",
         "try { f(); } catch (const db::DbError&) {\n    shell::showWarning(kFailed);\n}\n", {1}},
        {"a named catch that never uses it", "try {\n f();\n} catch (const std::exception& e) {\n return {Failed};\n}\n", {3}},
        {"handed on", "try { f(); } catch (const db::DbError&) {\n    clear();\n    throw;\n}\n", {}},
        {"its kind asked", "try { f(); } catch (const DbError& error) { if (isLockConflict(error)) return; }\n", {}},
        {"inner braces and a text with a brace",
         "try { f(); } catch (const std::exception&) {\n if (x) { y(); }\n log(\"}\");\n return 0;\n}\n", {1}},
        {"comments and texts do not count", "// catch (const db::DbError&) {\nauto t = \"catch (const DbError&) {\";\n",
         {}},
        {"other exceptions are not walked", "try { f(); } catch (const Stop& s) { return s.outcome; }\n", {}},
        {"a catch that only logs",
         "try { f(); } catch (const std::exception& e) {\n    qWarning().noquote() << db::engineWords(e);\n"
         "    shell::showWarning(kFailed);\n}\n",
         {1}},
        {"logged and said", "try { f(); } catch (const db::DbError& e) {\n    db::writeLog(e.detail());\n"
                            "    shell::showWarning(db::withReason(kFailed, e));\n}\n",
         {}},
    };
    for (const Case& k : cases) {
        QList<int> dropped;
        for (const CatchSite& s : catchSites(QString::fromUtf8(k.source)))
            if (s.dropped) dropped << s.line;
        EXPECT_EQ(dropped, k.droppedLines) << k.name;
    }
}

TEST(FailureReasons, EveryCatchOfADatabaseFailureCarriesItOnOrIsListedWithWhyItSaysNothing)
{
    ASSERT_TRUE(QDir(srcRoot() + "/shell").exists()) << srcRoot().toStdString();
    QStringList findings;
    QMap<QString, int> silent;
    int walked = 0;
    for (const auto& [rel, text] : testing_support::programSources()) {
        // The database layer makes the failures; what it catches it turns into one.
        if (rel.startsWith("platform/")) continue;
        QStringList lines;
        for (const CatchSite& s : catchSites(text)) {
            ++walked;
            if (!s.dropped) continue;
            lines << QString::number(s.line);
            silent[rel]++;
        }
        const int listed = kSilentCatches.value(rel).first;
        if (lines.size() != listed)
            findings << rel + ": " + QString::number(lines.size()) + " catch(es) drop the failure (lines " +
                            lines.join(", ") + "), " + QString::number(listed) + " listed";
    }
    for (auto l = kSilentCatches.cbegin(); l != kSilentCatches.cend(); ++l)
        if (!silent.contains(l.key())) findings << l.key() + ": listed, but drops nothing: " + l.value().second;
    EXPECT_GT(walked, 50);
    EXPECT_TRUE(findings.isEmpty()) << findings.join('\n').toStdString();
}
