// The collection dispatch list and summary on a year of 600,000 collection vouchers and about
// 2,000,000 paid ledger lines: a busy day's list with its total and per-type totals, the whole
// year's totals and receipt run, and the summary of a month and of the year (rows per account
// with their past-year principal, instalment total, the list's total it is checked against).
//
// Usage: bench_collection_dispatch_bench [vouchers] [repeats]   (defaults 600000, 5)
// ZERPA_BENCH_DIR names the folder for the database file (default: a temporary folder, removed
// at the end); with ZERPA_BENCH_KEEP set the file is kept there and a kept file is used again
// instead of building the year anew. The goals: the busy day's list with its totals under
// 500 ms, the year's totals and receipt run under 3 s, a month's summary under 3 s and the
// year's under 20 s.

#include "city/city.h"
#include "city/collection_year.h"

#include "collections/collection_dispatch.h"
#include "platform/db/connection.h"
#include "shell/schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

struct Timing {
    double first = 0;
    double median = 0;
    double slowest = 0;
};

// Runs `run` repeats + 1 times; the first run is reported on its own, the others give the median
// and the slowest.
Timing time(int repeats, const std::function<void()>& run)
{
    Timing t;
    std::vector<double> runs;
    for (int i = 0; i <= repeats; ++i) {
        QElapsedTimer clock;
        clock.start();
        run();
        const double ms = clock.nsecsElapsed() / 1e6;
        if (i == 0) t.first = ms;
        else runs.push_back(ms);
    }
    std::sort(runs.begin(), runs.end());
    t.median = runs.empty() ? t.first : runs[runs.size() / 2];
    t.slowest = runs.empty() ? t.first : runs.back();
    return t;
}

void row(const char* what, const Timing& t, double goal)
{
    std::printf("%-60s %9.1f %9.1f %9.1f  %s\n", what, t.first, t.median, t.slowest,
                goal <= 0 ? "" : (t.slowest < goal ? "within goal" : "OVER GOAL"));
}

collections::DispatchSelection range(const QString& from, const QString& to)
{
    collections::DispatchSelection s;
    s.mode = collections::DispatchMode::DateRange;
    s.startText = from;
    s.endText = to;
    s.openOnly = false;   // every voucher of the range, dispatched or not: the larger work
    s.workYear = "2024";
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    city::CollectionYear year;
    if (argc > 1) year.vouchers = std::atoll(argv[1]);
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 5;
    year.peakVouchers = std::min<qint64>(year.peakVouchers, year.vouchers / 10);

    QTemporaryDir tmp;
    const QString folder = qEnvironmentVariableIsSet("ZERPA_BENCH_DIR") ? qEnvironmentVariable("ZERPA_BENCH_DIR") : tmp.path();
    const QString path = folder + "/collection_dispatch_bench.fdb";
    const bool keep = qEnvironmentVariableIsSet("ZERPA_BENCH_DIR") && qEnvironmentVariableIsSet("ZERPA_BENCH_KEEP");
    const bool reuse = keep && QFile::exists(path);
    if (!reuse) QFile::remove(path);
    db::ConnectionParams params;
    params.database = path;

    if (!reuse) {
        QElapsedTimer building;
        building.start();
        shell::createWorkingYearDatabase(params);
        db::Connection c(params);
        c.open();
        city::Shape shape;
        shape.persons = year.persons;
        city::Counts counts;
        city::addPersons(c, shape, counts);
        const city::CollectionYearCounts made = city::addCollectionYear(c, year);
        c.close();
        std::printf("year: %lld vouchers (%lld normal), %lld paid lines, %lld on the busy day (built in %.1f s)\n",
                    static_cast<long long>(made.vouchers), static_cast<long long>(made.normalVouchers),
                    static_cast<long long>(made.lines), static_cast<long long>(year.peakVouchers),
                    building.elapsed() / 1000.0);
    } else {
        std::printf("year: the kept file %s\n", qPrintable(path));
    }

    db::Connection c(params);
    c.open();
    collections::DispatchSelection day;
    day.mode = collections::DispatchMode::Daily;
    day.startText = year.peakDay.toString("dd/MM/yyyy");
    day.openOnly = false;
    day.workYear = "2024";
    const auto wholeYear = range("01/01/2024", "31/12/2024");
    const auto month = range("01/05/2024", "31/05/2024");

    std::printf("%-60s %9s %9s %9s\n", "ms", "first", "median", "slowest");
    qint64 listed = 0;
    row("busy day: list, total, totals by payment type", time(repeats, [&] {
            const auto rows = collections::dispatchList(c, day, collections::DispatchOrder::ReceiptNo);
            const Money total = collections::dispatchTotal(c, day);
            const auto types = collections::dispatchTypeTotals(c, day);
            if (rows.isEmpty() || total.isZero() || types.isEmpty()) std::abort();
            listed = rows.size();
        }),
        500);
    std::printf("  (%lld vouchers listed)\n", static_cast<long long>(listed));
    row("  of which the list", time(repeats, [&] {
            if (collections::dispatchList(c, day, collections::DispatchOrder::ReceiptNo).isEmpty()) std::abort();
        }),
        0);
    row("year: total with totals by payment type, receipt run", time(repeats, [&] {
            const auto totals = collections::dispatchTotals(c, wholeYear);
            const auto receipts = collections::MAKNOBUL(c, wholeYear);
            if (totals.total.isZero() || totals.byType.isEmpty() || receipts.QRMAKNO1.isEmpty()) std::abort();
        }),
        3000);
    row("  of which the receipt run", time(repeats, [&] {
            if (collections::MAKNOBUL(c, wholeYear).QRMAKNO1.isEmpty()) std::abort();
        }),
        0);
    row("month: summary (rows, past years, instalments, check)", time(repeats, [&] {
            const auto d = collections::collectionSummary(c, month);
            if (d.rows.isEmpty() || d.mismatch()) std::abort();
        }),
        3000);
    row("year: summary (rows, past years, instalments, check)", time(std::max(1, repeats / 2), [&] {
            const auto d = collections::collectionSummary(c, wholeYear);
            if (d.rows.isEmpty() || d.mismatch()) std::abort();
        }),
        20000);
    c.close();
    if (!keep) QFile::remove(path);
    return 0;
}
