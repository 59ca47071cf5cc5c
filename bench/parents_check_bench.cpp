// The check "no row whose parent is gone" (registry/rows_without_parent.h) on a city: the whole
// check over every row once, and the scoped check the simulated year runs each ordinary day over
// the day's taxpayers and their persons. A few taxpayers and persons of the scope lose their row
// first, so both readings have something to find, and the scoped findings must be the whole
// check's findings under the scope's numbers.
//
// Usage: bench_parents_check_bench [taxpayers] [ledger lines] [scoped taxpayers] [repeats]
//        (defaults 400000, 2000000, 300, 5)
// ZERPA_BENCH_DIR names the folder for the database file (default: a temporary folder, removed
// at the end); with ZERPA_BENCH_KEEP set the city is kept and used again by the next run. The
// goal: the scoped check in under 0.5 s.

#include "city/bench_support.h"
#include "city/city.h"
#include "city/taxpayer_history.h"

#include "platform/db/connection.h"
#include "registry/rows_without_parent.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kScopedGoalMs = 500.0;
// Every so many of the scope's taxpayers loses his taxpayer row, and as many persons theirs.
constexpr int kGoneEvery = 50;

} // namespace

int main(int argc, char** argv)
{
    city::setRowStyle({52, 1});
    QCoreApplication app(argc, argv);
    const int taxpayers = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 400000;
    const qint64 lines = argc > 2 ? std::max<qint64>(1000, std::atoll(argv[2])) : 2000000;
    const int scoped = argc > 3 ? std::clamp(std::atoi(argv[3]), 1, taxpayers / 4) : 300;
    const int repeats = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;

    const city::BenchFile file(QStringLiteral("ZUV2026.GDB"), city::BenchFile::Reuse::Kept);
    db::ConnectionParams params;
    params.database = file.path();

    // The scope: taxpayers spread over the whole registry, and their persons (a city's person
    // has the number of his taxpayer); every kGoneEvery-th of them is gone.
    const int step = taxpayers / scoped;
    registry::ParentScope scope;
    QSet<qint64> goneTaxpayers, gonePersons;
    for (int i = 0; i < scoped; ++i) {
        const qint64 n = 1 + qint64(i) * step + i % step;
        scope.taxpayers << n;
        scope.persons << n;
        if (i % kGoneEvery == 0) goneTaxpayers.insert(n);
        if (i % kGoneEvery == kGoneEvery / 2) gonePersons.insert(n);
    }

    if (!file.reused()) {
        QElapsedTimer made;
        made.start();
        city::Shape shape;
        shape.persons = taxpayers;
        shape.properties = taxpayers * 3;
        shape.ledgerLines = lines;
        city::build(params.database, shape, [](const QString& s) { std::printf("  %s\n", qPrintable(s)); });
        db::Connection c(params);
        c.open();
        city::HistoryShape history;
        history.retiredEvery = 0;
        city::addTaxpayerHistory(c, history);
        // The parents the scope's rows lose: without the taxpayer row his ledger, properties and
        // history are left under a number nobody has; without the person his taxpayer is too.
        for (qint64 n : goneTaxpayers) c.exec("DELETE FROM MUKELLEF WHERE MUKNO=:N", {{"N", n}});
        for (qint64 n : gonePersons) c.exec("DELETE FROM SICIL WHERE TEKSICNO=:N", {{"N", n}});
        std::printf("city: %d taxpayers, %d properties, %lld ledger lines, made in %.0f s; file %s\n", taxpayers,
                    shape.properties, static_cast<long long>(lines), city::seconds(made),
                    qPrintable(params.database));
    } else {
        std::printf("city used again: %s\n", qPrintable(params.database));
    }

    db::Connection c(params);
    c.open();
    std::printf("scope: %d taxpayers and their persons; %d taxpayers and %d persons of them gone\n", scoped,
                int(goneTaxpayers.size()), int(gonePersons.size()));
    std::printf("times in ms: first run, median and slowest of %d repeats\n\n", repeats);

    QList<registry::RowsWithoutParent> whole, some;
    QElapsedTimer t;
    t.start();
    whole = registry::rowsWithoutParent(c);
    const double wholeMs = city::msSince(t);
    std::printf("%-52s %9.1f  (%lld findings)\n", "the whole check, once", wholeMs, static_cast<long long>(whole.size()));

    const city::Timing scopedTiming = city::time(repeats, [&] { some = registry::rowsWithoutParent(c, scope); });
    city::row("the scoped check", scopedTiming, kScopedGoalMs);

    // The same findings: the whole check's under the scope's numbers, in any order.
    QSet<qint64> taxpayerScope(scope.taxpayers.begin(), scope.taxpayers.end());
    QSet<qint64> personScope(scope.persons.begin(), scope.persons.end());
    QStringList expected, got;
    for (const registry::RowsWithoutParent& f : whole)
        if ((f.parent == registry::MissingParent::Person ? personScope : taxpayerScope).contains(f.number))
            expected << registry::describe(f);
    for (const registry::RowsWithoutParent& f : some) got << registry::describe(f);
    expected.sort();
    got.sort();
    city::check(!got.isEmpty(), "the scoped check found the rows of the scope's gone parents");
    city::check(got == expected, "the scoped check finds what the whole check finds under its numbers");
    std::printf("\n%lld scoped findings, the same as the whole check's under the scope\n",
                static_cast<long long>(got.size()));
    city::verdict("the scoped check, slowest run (ms)", std::max(scopedTiming.median, scopedTiming.slowest),
                  kScopedGoalMs, false);
    std::printf("peak memory %.0f MB\n", city::peakMegabytes());
    return 0;
}
