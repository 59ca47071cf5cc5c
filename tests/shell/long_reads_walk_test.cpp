// No list freezes its window. The engine functions that read a year's rows (or every number of
// a registry) are named below; a window may call one only inside a reading aside, on the
// connection the kit's reading opened for it: as the first argument, the connection parameter
// of the lambda it is called in (`[..](db::Connection& own) { ... reader(own, ...) ... }`),
// never the window's own connection. The walk reads the program's window-side sources as text,
// lists the windows that call such a reader and fails for every call outside a reading aside.
//
// A print that feeds its rows to the renderer as it reads them steps the progress window after
// each row; such feeds are not readers here (the collection dispatch list's `forEachDispatchRow`,
// the remaining-debt list's `forEachRemainingDebt`). A page of a year's list is a reader: a list
// that read its pages on the window's connection as the grid scrolled held the window for each
// (the accrual list's `layout0Page`, the remaining-debt list's `readRemainingDebtPage`).
// A function that takes the connection as a parameter reads where its caller says.

#include "support/source_text.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

using testing_support::srcRoot;
using testing_support::windowSideByName;
using testing_support::withoutComments;

struct YearReader {
    const char* name;
    const char* header;   // under src/, where it is declared
};

// The engine functions that read a year's rows, a summary over them, or every taxpayer number.
const YearReader kYearReaders[] = {
    {"forEachTaxpayerRow", "accruals/accrual_lists.h"},
    {"taxpayerList", "accruals/accrual_lists.h"},
    {"taxpayerListTotal", "accruals/accrual_lists.h"},
    {"accountSummary", "accruals/accrual_lists.h"},
    {"accountSummaryTotal", "accruals/accrual_lists.h"},
    {"forEachVoucherRow", "accruals/accrual_lists.h"},
    {"voucherList", "accruals/accrual_lists.h"},
    {"voucherListTotal", "accruals/accrual_lists.h"},
    {"forEachDispatchRow", "accruals/accrual_dispatch.h"},
    {"dispatchTotal", "accruals/accrual_dispatch.h"},
    {"dispatchSummary", "accruals/accrual_dispatch.h"},
    {"comparedDispatchSummary", "accruals/accrual_dispatch.h"},
    {"monthlySummary", "accruals/accrual_lists_collections.h"},
    {"accountCollectionSummary", "accruals/accrual_lists_collections.h"},
    {"accrualCheck", "accruals/accrual_check.h"},
    {"layout0Count", "accruals/accrual_layouts.h"},
    {"layout0Page", "accruals/accrual_layouts.h"},
    {"amountFindings", "accruals/accrual_check.h"},
    {"freeTaxpayerNumbers", "registry/taxpayer.h"},
    {"dispatchList", "collections/collection_dispatch.h"},
    {"dispatchReversals", "collections/collection_dispatch.h"},
    {"dispatchTotal", "collections/collection_dispatch.h"},
    {"dispatchTypeTotals", "collections/collection_dispatch.h"},
    {"MAKNOBUL", "collections/collection_dispatch.h"},
    {"collectionSummary", "collections/collection_dispatch.h"},
    {"detailedList", "collections/detailed_dispatch.h"},
    {"detailedTotal", "collections/detailed_dispatch.h"},
    {"detailedSummary", "collections/detailed_dispatch.h"},
    {"readDebtSummary", "debts/remaining_debts.h"},
    {"principalTotal", "debts/remaining_debts.h"},
    {"readRemainingDebtPage", "debts/remaining_debts.h"},
};

// The windows that must be found reading a year (each through a reader above): a walk that
// finds none of them reads nothing.
const char* const kWindowsThatReadAYear[] = {
    "accruals/tfrmthklist1.cpp", "accruals/tfrmthklist2.cpp", "accruals/tfrmthklist3.cpp",
    "accruals/tfrmthkicmal.cpp", "accruals/tfrmthkicm2.cpp",  "accruals/tfrmttlist.cpp",
    "accruals/tfrmttlist1.cpp",  "accruals/tfrmthkkont.cpp",  "accruals/tfrmthklst.cpp", "registry/tfrmbosmuk.cpp",
    "collections/tfrmthslist2.cpp", "collections/tfrmthslist3.cpp", "collections/tfrmthsicm2.cpp",
    "collections/tfrmthsicm3.cpp", "debts/tfrmborcicm1.cpp", "debts/tfrmborclist1.cpp",
};

struct Call {
    int line = 0;
    QString reader;
    bool aside = false;
};

// The first argument of the call whose "(" is at `open`, trimmed; empty when there is none.
QString firstArgument(const QString& code, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open + 1; i < code.size(); ++i) {
        const QChar ch = code[i];
        if (ch == '(' || ch == '[' || ch == '{' || ch == '<') ++depth;
        else if ((ch == ')' || ch == ']' || ch == '}' || ch == '>') && depth > 0) --depth;
        else if ((ch == ',' || ch == ')') && depth == 0) return code.mid(open + 1, i - open - 1).trimmed();
    }
    return {};
}

// Whether `at` lies inside the body of a lambda taking `db::Connection& name` (the reading's
// connection), or of a function taking it: such a function reads on whatever connection its
// caller hands it, and the caller is the one to be walked.
bool insideReadingOf(const QString& code, const QString& name, qsizetype at)
{
    const QRegularExpression lambda(
        QStringLiteral("[\\]\\w]\\s*\\((?:[^(){};]*,)?\\s*(?:const\\s+)?db::Connection\\s*&\\s*%1\\s*[,)][^{;]*\\{")
            .arg(QRegularExpression::escape(name)));
    qsizetype from = 0;
    bool inside = false;
    for (auto m = lambda.globalMatch(code.left(at)); m.hasNext();) {
        const auto hit = m.next();
        from = hit.capturedEnd();
        // Still open at `at`: more braces opened than closed since the lambda's own.
        int depth = 1;
        for (qsizetype i = from; i < at && depth > 0; ++i) {
            if (code[i] == '{') ++depth;
            else if (code[i] == '}') --depth;
        }
        inside = depth > 0;
    }
    return inside;
}

// The folder of a reader, which is also its namespace.
QString folderOf(const YearReader& r)
{
    return QString::fromLatin1(r.header).section('/', 0, 0);
}

// Every call of a year reader in one source of `folder`, and whether it reads aside. A reader
// is called by its bare name in its own folder and by its namespace's name from any other
// (another folder's function of the same name is another function).
QList<Call> yearReads(const QString& src, const QString& folder)
{
    const QString code = withoutComments(src, true);
    QStringList names;
    for (const YearReader& r : kYearReaders) names << QString::fromLatin1(r.name);
    const QRegularExpression call(
        QStringLiteral("(?<![\\w.>:])(?:(\\w+)::)?(%1)\\s*\\(").arg(names.join('|')));
    QList<Call> calls;
    for (auto m = call.globalMatch(code); m.hasNext();) {
        const auto hit = m.next();
        const QString qualifier = hit.captured(1);
        bool ours = false;
        for (const YearReader& r : kYearReaders)
            if (hit.captured(2) == QLatin1String(r.name))
                ours = ours || (qualifier.isEmpty() ? folder == folderOf(r) : qualifier == folderOf(r));
        if (!ours) continue;
        const QString arg = firstArgument(code, hit.capturedEnd() - 1);
        static const QRegularExpression identifier(QStringLiteral("^\\w+$"));
        const bool aside = identifier.match(arg).hasMatch() && insideReadingOf(code, arg, hit.capturedStart());
        calls.append({int(code.left(hit.capturedStart()).count('\n')) + 1, hit.captured(2), aside});
    }
    return calls;
}

QStringList describe(const QList<Call>& calls)
{
    QStringList out;
    for (const Call& c : calls) out << QString::number(c.line) + " " + c.reader + (c.aside ? " aside" : " here");
    return out;
}

TEST(LongReads, TheWalkTellsAReadAsideFromAReadOnTheWindowsThread)
{
    struct Case {
        const char* name;
        const char* folder;
        const char* source;
        QStringList found;
    };
    const Case cases[] = {
        {"on the window's connection", "accruals",
         "void W::SORGULA()\n{\n    rows_ = taxpayerList(dm_.main(), f, s);\n}\n", {"3 taxpayerList here"}},
        {"through a connection the window holds", "accruals",
         "void W::SORGULA()\n{\n    db::Connection& c = dm_.main();\n    total_ = accruals::voucherListTotal(c, f);\n}\n",
         {"4 voucherListTotal here"}},
        {"from another folder by its namespace", "debts", "auto n = registry::freeTaxpayerNumbers(dm_.main());\n",
         {"1 freeTaxpayerNumbers here"}},
        {"another folder's function of the same name", "rescheduling",
         "t = taxpayerList(dm_.main(), s);\nu = schedules::dispatchTotal(dm_.main(), s);\n", {}},
        {"a name two folders have, in one of them", "collections",
         "t = dispatchTotal(dm_.main(), s);\nu = accruals::dispatchTotal(dm_.main(), f);\n",
         {"1 dispatchTotal here", "2 dispatchTotal here"}},
        {"aside", "accruals",
         "shell::readAside<Rows>(this, dm_.main().params(),\n"
         "    {[f](db::Connection& own) { return Rows{taxpayerList(own, f, s), taxpayerListTotal(own, f)}; },\n"
         "     [this](const Rows& r) { show(r); }});\n",
         {"2 taxpayerList aside", "2 taxpayerListTotal aside"}},
        {"a lambda's connection, but called after it closed", "registry",
         "auto read = [f](db::Connection& c) { return 1; };\nfreeTaxpayerNumbers(c);\n", {"2 freeTaxpayerNumbers here"}},
        {"another lambda's connection name", "accruals",
         "run([](db::Connection& own) { return 1; }, [&](db::Connection& c) { g(); });\nmonthlySummary(own, t, y);\n",
         {"2 monthlySummary here"}},
        {"a function handed its connection", "collections",
         "Heads headsOf(db::Connection& connection, const Sel& s)\n{\n    return {MAKNOBUL(connection, s)};\n}\n"
         "void W::print() { headsOf(dm_.main(), sel); MAKNOBUL(connection, sel); }\n",
         {"3 MAKNOBUL aside", "5 MAKNOBUL here"}},
        {"nested braces inside the reading", "accruals",
         "readAside<R>(w, p, {[f](db::Connection& c) {\n    if (f.x) { g(); }\n    for (;;) { h(); }\n"
         "    return accrualCheck(c, f);\n}, show});\n",
         {"4 accrualCheck aside"}},
        {"names that only end the same, comments and texts", "accruals",
         "x.taxpayerList(c);\np->dispatchTotal(c);\nmyaccrualCheck(c);\n// taxpayerList(dm_.main())\n"
         "const char* t = \"dispatchTotal(dm_.main())\";\n",
         {}},
    };
    for (const Case& k : cases) EXPECT_EQ(describe(yearReads(QString::fromUtf8(k.source), k.folder)), k.found) << k.name;
}

TEST(LongReads, EveryReaderIsDeclaredWhereTheWalkSaysIt)
{
    for (const YearReader& r : kYearReaders) {
        QFile f(srcRoot() + "/" + r.header);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << r.header;
        const QString code = withoutComments(QString::fromUtf8(f.readAll()), true);
        const QRegularExpression declared(QStringLiteral("\\b%1\\s*\\(\\s*db::Connection\\s*&").arg(r.name));
        EXPECT_TRUE(declared.match(code).hasMatch()) << r.name << " in " << r.header;
    }
}

TEST(LongReads, NoWindowReadsAYearOnItsOwnThread)
{
    ASSERT_TRUE(QDir(srcRoot() + "/shell").exists()) << srcRoot().toStdString();
    QSet<QString> reading;
    QStringList here;
    for (const auto& [rel, text] : testing_support::programSources()) {
        if (!windowSideByName(rel) || rel.startsWith("platform/")) continue;
        const QList<Call> calls = yearReads(text, rel.section('/', 0, 0));
        if (!calls.isEmpty()) reading.insert(rel);
        for (const Call& c : calls)
            if (!c.aside) here << rel + ":" + QString::number(c.line) + " " + c.reader;
    }
    for (const char* window : kWindowsThatReadAYear)
        EXPECT_TRUE(reading.contains(QString::fromLatin1(window))) << window << " reads no year any more";
    EXPECT_TRUE(here.isEmpty()) << "read on the window's thread:\n" << here.join('\n').toStdString();
}

// The declaration run's valuation pass (a taxpayer's every property, thousands for a large
// holder) is a long piece of work that writes scratch rows: a window runs it aside
// (declarations::passAside), never through the run's own in-line steps. The member calls that
// run it in-line, on a run object (`run`, `run_`) of a window-side source.
QStringList passesOnTheWindowsThread(const QString& src)
{
    const QString code = withoutComments(src, true);
    static const QRegularExpression call(
        QStringLiteral("\\brun_?\\s*(?:->|\\.)\\s*(open|prepareYear|valuationPass)\\s*\\("));
    QStringList found;
    for (auto m = call.globalMatch(code); m.hasNext();) {
        const auto hit = m.next();
        found << QString::number(code.left(hit.capturedStart()).count('\n') + 1) + " " + hit.captured(1);
    }
    return found;
}

TEST(LongReads, NoWindowRunsADeclarationPassOnItsOwnThread)
{
    struct Case {
        const char* source;
        QStringList found;
    };
    const Case cases[] = {
        {"run_->open([&bar](int d, int t) { return bar.step(d, t); });\n", {"1 open"}},
        {"x();\nrun_->prepareYear(year, {}, said);\nrun.valuationPass();\n", {"2 prepareYear", "3 valuationPass"}},
        {"passAside(this, p, *run_, year);\nfile.open(QIODevice::ReadOnly);\nprepareYear(year);\n"
         "// run_->open()\n",
         {}},
    };
    for (const Case& k : cases) EXPECT_EQ(passesOnTheWindowsThread(QString::fromUtf8(k.source)), k.found) << k.source;

    QStringList here;
    bool sawTheRunWindow = false;
    for (const auto& [rel, text] : testing_support::programSources()) {
        if (!windowSideByName(rel) || rel.startsWith("platform/")) continue;
        if (rel == QLatin1String("declarations/tfrmbeyanhes1.cpp")) sawTheRunWindow = true;
        for (const QString& call : passesOnTheWindowsThread(text)) here << rel + ":" + call;
    }
    EXPECT_TRUE(sawTheRunWindow) << "the run window is not window-side by its name";
    EXPECT_TRUE(here.isEmpty()) << "a pass on the window's thread:\n" << here.join('\n').toStdString();
}

} // namespace
