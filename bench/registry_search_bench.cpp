// The search dialogs on a city's registry: the first page of a name search (what a live search
// reads at each pause in the typing) for common and rare surnames and first names, with and
// without a blank, in both families and every layout; the next page; and the other criteria and
// the listings, for comparison. Each statement runs once cold and then repeatedly; the table
// shows the first run, the median and the slowest repeat.
//
// Usage: bench_registry_search_bench [persons] [repeats]   (defaults 500000, 25)
// ZERPA_BENCH_DIR names the folder for the database file (default: a temporary folder, removed
// at the end). The goal: a name-prefix search answers in under 50 ms.

#include "city/bench_support.h"
#include "city/persons.h"

#include "platform/db/connection.h"
#include "registry/search.h"
#include "office/schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

namespace {

using registry::SearchFamily;
using registry::SearchLayout;
using registry::SearchRequest;

constexpr int kPageRows = 30;      // about what the grid of a search dialog shows
constexpr double kGoalMs = 50.0;

struct Timing {
    double first = 0;
    double median = 0;
    double slowest = 0;
    int rows = 0;
};

// `repeats` + 1 runs of `read`, which returns the rows it read.
Timing timed(int repeats, const std::function<int()>& read)
{
    Timing t;
    const city::Timing runs = city::time(repeats, [&] { t.rows = read(); });
    t.first = runs.first;
    t.median = runs.median;
    t.slowest = runs.slowest;
    return t;
}

// The page after the first `offset` rows (read first, untimed), as the grid reads on after its
// last row.
Timing time(db::Connection& c, const registry::SearchStatement& s, int offset, int rows, int repeats)
{
    std::optional<registry::SearchRow> after;
    if (offset > 0) {
        const QList<registry::SearchRow> before = registry::searchRows(c, s, std::nullopt, offset);
        if (!before.isEmpty()) after = before.last();
    }
    return timed(repeats, [&] { return int(registry::searchRows(c, s, after, rows).size()); });
}

// The first page of the one statement the list stands for, the whole range found sorted before the
// page is taken: how a taxpayer search read its page before it was led by the person index.
Timing timeSorted(db::Connection& c, const registry::SearchStatement& s, int rows, int repeats)
{
    return timed(repeats, [&] {
        auto q = c.prepare(s.sql + QStringLiteral(" ROWS %1").arg(rows));
        q.bind(s.params).exec();
        int read = 0;
        while (q.next()) ++read;
        return read;
    });
}

const char* familyName(SearchFamily f)
{
    return f == SearchFamily::Person ? "person" : "taxpayer";
}

const char* layoutName(SearchLayout l)
{
    switch (l) {
    case SearchLayout::Full: return "full";
    case SearchLayout::Short: return "short";
    case SearchLayout::NoList: return "no list";
    }
    return "";
}

void row(const char* what, const SearchRequest& r, const Timing& t)
{
    std::printf("%-26s %-8s %-7s %d %-24s %9.2f %9.2f %9.2f %5d\n", what, familyName(r.family), layoutName(r.layout),
                r.criterion, ("'" + r.text + "'").toUtf8().constData(), t.first, t.median, t.slowest, t.rows);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    city::RegistryShape shape;
    if (argc > 1) shape.persons = std::max(1000, std::atoi(argv[1]));
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 25;

    const city::BenchFile file(QStringLiteral("ZUV2026.GDB"));
    const QString& path = file.path();
    db::ConnectionParams params;
    params.database = path;
    shell::createWorkingYearDatabase(params);
    db::Connection c(params);
    c.open();

    QElapsedTimer made;
    made.start();
    const city::RegistryCounts counts = city::addRegistry(c, shape);
    std::printf("registry search bench: %lld persons, %lld taxpayer numbers, made in %.1f s; file %s\n",
                static_cast<long long>(counts.persons), static_cast<long long>(counts.taxpayers),
                made.nsecsElapsed() / 1e9, path.toUtf8().constData());
    std::printf("pages of %d rows; times in ms: first run, median and slowest of %d repeats\n\n", kPageRows, repeats);
    std::printf("%-26s %-8s %-7s %s %-24s %9s %9s %9s %5s\n", "statement", "family", "layout", "c", "text", "first",
                "median", "slowest", "rows");

    const db::DbType type = c.type();
    double slowestNameSearch = 0;

    // Name prefixes as a clerk types them: a few letters, a whole common or rare surname, a
    // surname, a blank and the start of the first name, a first name and a blank.
    const QString common = city::commonSurname(0);
    const QString rare = city::rareSurname(123);
    const QList<QPair<int, QString>> names = {
        {1, common.left(1)},
        {1, common.left(3)},
        {1, common},
        {1, common + " " + city::firstName(0).left(1)},
        {1, common + " " + city::firstName(0)},
        {1, common + " " + city::firstName(48).left(2)},   // a first name late in the order
        {1, common + " "},
        {1, rare.left(4)},
        {1, rare},
        {1, rare + " " + city::firstName(7).left(2)},
        {1, QStringLiteral("ÖZT")},
        {1, QStringLiteral("XQ")},
        {2, city::firstName(0).left(2)},
        {2, city::firstName(0)},
        {2, city::firstName(0) + " " + common.left(2)},
        {2, city::firstName(0) + " " + city::commonSurname(3).left(1)},
        {2, city::firstName(0) + " "},
        {2, city::firstName(33) + " " + rare.left(3)},
    };
    for (SearchFamily family : {SearchFamily::Person, SearchFamily::Taxpayer}) {
        for (SearchLayout layout : {SearchLayout::Full, SearchLayout::Short, SearchLayout::NoList}) {
            for (const auto& [criterion, text] : names) {
                SearchRequest r{family, layout, criterion, text, false};
                // A layout without list reads only the first hit.
                const int rows = layout == SearchLayout::NoList ? 1 : kPageRows;
                const Timing t = time(c, registry::searchStatement(type, r), 0, rows, repeats);
                slowestNameSearch = std::max({slowestNameSearch, t.median, t.slowest});
                row("name prefix", r, t);
            }
        }
    }
    std::printf("\n");

    // The same first pages of the taxpayer family read as one sorted statement, for comparison
    // (not under the goal).
    for (const auto& [criterion, text] : names) {
        SearchRequest r{SearchFamily::Taxpayer, SearchLayout::Full, criterion, text, false};
        row("one statement, sorted", r, timeSorted(c, registry::searchStatement(type, r), kPageRows, repeats));
    }
    std::printf("\n");

    // The next page of a long list, and the old registries' name search.
    for (SearchFamily family : {SearchFamily::Person, SearchFamily::Taxpayer}) {
        SearchRequest r{family, SearchLayout::Full, 1, common, false};
        const Timing t = time(c, registry::searchStatement(type, r), kPageRows, kPageRows, repeats);
        slowestNameSearch = std::max({slowestNameSearch, t.median, t.slowest});
        row("name prefix, page 2", r, t);
    }
    {
        SearchRequest r{SearchFamily::Taxpayer, SearchLayout::Full, 1, common.left(3), true};
        const Timing t = time(c, registry::searchStatement(type, r), 0, kPageRows, repeats);
        slowestNameSearch = std::max({slowestNameSearch, t.median, t.slowest});
        row("name prefix, old reg.", r, t);
    }
    std::printf("\n");

    // The other criteria: a number, a national-number beginning, an institution; the opening
    // (empty text) and the listing after a change of criterion, for every criterion.
    for (SearchFamily family : {SearchFamily::Person, SearchFamily::Taxpayer}) {
        const int criteria = registry::criterionCount(family);
        for (int criterion = 0; criterion < criteria; ++criterion) {
            SearchRequest r{family, SearchLayout::Full, criterion, QString(), false};
            row("opening (empty text)", r, time(c, registry::searchStatement(type, r), 0, kPageRows, repeats));
            row("criterion change list", r, time(c, registry::listStatement(type, r), 0, kPageRows, repeats));
        }
        const QList<QPair<int, QString>> others = {
            {0, QStringLiteral("250000")},
            {family == SearchFamily::Person ? 3 : 5, QStringLiteral("1001")},
            {4, QStringLiteral("KOÇ")},
            {3, QStringLiteral("250000")},
        };
        for (const auto& [criterion, text] : others) {
            SearchRequest r{family, SearchLayout::Full, criterion, text, false};
            row("other criterion", r, time(c, registry::searchStatement(type, r), 0, kPageRows, repeats));
        }
    }
    {
        SearchRequest r{SearchFamily::Taxpayer, SearchLayout::Full, 0, QString(), true};
        row("opening, old registries", r, time(c, registry::searchStatement(type, r), 0, kPageRows, repeats));
    }

    std::printf("\nname-prefix search, slowest median or repeat: %.2f ms (goal: under %.0f ms) %s\n", slowestNameSearch,
                kGoalMs, slowestNameSearch < kGoalMs ? "ok" : "MISSED");
    c.close();
    return slowestNameSearch < kGoalMs ? 0 : 1;
}
