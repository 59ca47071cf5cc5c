// The database check's long repairs on a city's ledger: the two-decimal formatting of the ledger
// lines and the totals of the accrual and collection vouchers, each run twice (the first run
// mends the planted faults, the second finds nothing to do and shows the cost of looking). Each
// run prints its time, the rows it changed, and the longest pause between two signs of progress
// (what the window's progress bar would show).
//
// Usage: bench_database_check_bench [ledger lines] [batch span] [page buffers]
//        (defaults 5000000, 50000, the engine's default page cache)
// ZERPA_BENCH_DIR names the folder for the city's database file (default: a temporary folder,
// removed at the end).

#include "city/bench_support.h"
#include "city/city.h"

#include "platform/db/connection.h"
#include "office/database_check.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

struct Run {
    double seconds = 0;
    double longestPause = 0;
    int signs = 0;
};

Run timed(const std::function<shell::RepairCount(shell::DatabaseCheck&)>& repair, db::Connection& c, qint64 span,
          shell::RepairCount& count)
{
    Run run;
    QElapsedTimer total;
    QElapsedTimer sinceSign;
    shell::CheckHooks hooks;
    hooks.progress = [&](qint64, qint64) {
        run.longestPause = std::max(run.longestPause, sinceSign.nsecsElapsed() / 1e9);
        ++run.signs;
        sinceSign.restart();
    };
    shell::DatabaseCheck check(c, hooks);
    check.setBatchSpan(span);
    total.start();
    sinceSign.start();
    count = repair(check);
    run.seconds = total.nsecsElapsed() / 1e9;
    return run;
}

void row(const char* name, const Run& run, const shell::RepairCount& count, qint64 expected)
{
    std::printf("%-28s %8.2f s  changed %9lld (expected %9lld)  failed %lld  longest pause %6.2f s  %4d progress signs\n",
                name, run.seconds, static_cast<long long>(count.changed), static_cast<long long>(expected),
                static_cast<long long>(count.failed), run.longestPause, run.signs);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    city::Shape shape;
    if (argc > 1) shape.ledgerLines = std::max<qint64>(1, std::atoll(argv[1]));
    const qint64 span = argc > 2 ? std::max<qint64>(1, std::atoll(argv[2])) : 50000;
    shape.pageBuffers = argc > 3 ? std::max(0, std::atoi(argv[3])) : 0;
    // Persons and properties grow with the ledger, as in a city (20 lines per taxpayer).
    shape.persons = int(std::clamp<qint64>(shape.ledgerLines / 20, 100, 250000));
    shape.properties = int(std::clamp<qint64>(shape.ledgerLines / 12, 100, 400000));

    const city::BenchFile file(QStringLiteral("ZUV2026.GDB"));
    const QString& path = file.path();

    std::printf("database check bench: %lld ledger lines, batches of %lld keys, page cache %s, file %s\n",
                static_cast<long long>(shape.ledgerLines), static_cast<long long>(span),
                shape.pageBuffers > 0 ? qPrintable(QString::number(shape.pageBuffers) + " pages") : "default",
                qPrintable(path));
    QElapsedTimer timer;
    timer.start();
    QElapsedTimer step;
    step.start();
    const city::Counts counts = city::build(path, shape, [&](const QString& what) {
        std::printf("  %7.1f s  %s\n", timer.nsecsElapsed() / 1e9, qPrintable(what));
        std::fflush(stdout);
    });
    const double buildSeconds = timer.nsecsElapsed() / 1e9;
    std::printf("city built in %.1f s (%.0f ledger lines/s overall): %lld persons, %lld properties, %lld vouchers, "
                "%lld lines, %lld collection vouchers; file %.0f MB\n",
                buildSeconds, counts.lines / buildSeconds, static_cast<long long>(counts.persons),
                static_cast<long long>(counts.properties), static_cast<long long>(counts.vouchers),
                static_cast<long long>(counts.lines), static_cast<long long>(counts.collections),
                QFileInfo(path).size() / 1e6);

    db::ConnectionParams params;
    params.database = path;
    db::Connection c(params);
    c.open();
    std::printf("page cache in use: %d pages\n", c.scalar("SELECT MON$PAGE_BUFFERS FROM MON$DATABASE").toInt());

    shell::RepairCount count;
    Run run = timed([](shell::DatabaseCheck& d) { return d.formatLedgerAmounts(); }, c, span, count);
    row("formatting, first run", run, count, counts.linesToFormat);
    run = timed([](shell::DatabaseCheck& d) { return d.formatLedgerAmounts(); }, c, span, count);
    row("formatting, second run", run, count, 0);
    run = timed([](shell::DatabaseCheck& d) { return d.repairAccrualTotals(); }, c, span, count);
    row("accrual totals, first run", run, count, counts.wrongAccrualTotals);
    run = timed([](shell::DatabaseCheck& d) { return d.repairAccrualTotals(); }, c, span, count);
    row("accrual totals, second run", run, count, 0);
    run = timed([](shell::DatabaseCheck& d) { return d.repairCollectionTotals(); }, c, span, count);
    row("collection totals, first", run, count, counts.wrongCollectionTotals);
    run = timed([](shell::DatabaseCheck& d) { return d.repairCollectionTotals(); }, c, span, count);
    row("collection totals, second", run, count, 0);
    c.close();
    QFile::remove(path);
    return 0;
}
