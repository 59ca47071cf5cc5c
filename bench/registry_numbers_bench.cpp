// The registry's numbers at city scale: the free taxpayer-number list on a city where every
// table that keeps a taxpayer's history is filled (the ledger, its archive, properties,
// declarations and their archive, sales, older instalments, cancellations, write-offs,
// enforcement, deposits) and nine in ten retired numbers still carry history; then a new
// person's save (its registry number looked up in every table that keeps a person) beside a
// million meter readings in the water program's table, in a database not shared with the
// sibling programs and in one shared with them.
//
// Usage: bench_registry_numbers_bench [persons] [repeats]   (defaults 100000, 15)
// ZERPA_BENCH_DIR names the folder for the database file (default: a temporary folder, removed
// at the end); with ZERPA_BENCH_KEEP set the city is kept there and used again by the next run
// (its saved persons stay). The goals: the free-number list in under 300 ms; a new person's save in under 50 ms.

#include "city/bench_support.h"
#include "city/city.h"
#include "city/engine_blocks.h"
#include "city/taxpayer_history.h"

#include "platform/db/connection.h"
#include "registry/person.h"
#include "registry/taxpayer.h"
#include "shell/global_settings.h"
#include "office/schema.h"

#include <QCoreApplication>

#include <sys/resource.h>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using city::Timing;
using city::row;
using city::time;

namespace {

constexpr double kFreeListGoalMs = 300.0;
constexpr double kSaveGoalMs = 50.0;
constexpr qint64 kMeterReadings = 1000000;

// A million meter readings, spread over the persons' registry numbers.
void addMeterReadings(db::Connection& c, qint64 persons)
{
    city::setIndexesActive(c, QStringLiteral("ENDEKS"), false);
    constexpr qint64 kChunk = 200000;
    for (qint64 from = 0; from < kMeterReadings; from += kChunk) {
        db::Transaction unit(c);
        city::runBlock(c, "EXECUTE BLOCK AS DECLARE I INTEGER; BEGIN I = " + city::n(from) + "; WHILE (I < " +
                              city::n(std::min(kMeterReadings, from + kChunk)) +
                              ") DO BEGIN INSERT INTO ENDEKS (TEKSICNO) VALUES (MOD(:I, " + city::n(persons) +
                              ") + 1); I = I + 1; END END");
        unit.commit();
    }
    city::setIndexesActive(c, QStringLiteral("ENDEKS"), true);
}

// The process's processor time so far, ms: what the runs cost here, whatever else the machine
// runs meanwhile (the embedded engine works on the calling thread).
double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// The pages this attachment's engine has read from the file, fetched from its cache and written so far.
struct PageCounts {
    qint64 reads = 0;
    qint64 fetches = 0;
    qint64 writes = 0;
};
PageCounts pageCounts(db::Connection& c)
{
    auto q = c.prepare("SELECT S.MON$PAGE_READS, S.MON$PAGE_FETCHES, S.MON$PAGE_WRITES FROM MON$ATTACHMENTS A JOIN MON$IO_STATS S"
                       " ON S.MON$STAT_ID=A.MON$STAT_ID WHERE A.MON$ATTACHMENT_ID=CURRENT_CONNECTION");
    q.exec();
    return q.next() ? PageCounts{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong()} : PageCounts{};
}

registry::PersonRecord newPerson(int i)
{
    registry::PersonRecord p;
    p.set(QStringLiteral("TUR"), QStringLiteral("G"));
    p.set(QStringLiteral("ADI"), QStringLiteral("YENİ"));
    p.set(QStringLiteral("SOYADI"), QStringLiteral("KİŞİ %1").arg(i));
    return p;
}

} // namespace

int main(int argc, char** argv)
{
    city::setRowStyle({48, 2});
    QCoreApplication app(argc, argv);
    city::Shape shape;
    shape.persons = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 100000;
    shape.properties = shape.persons * 4 / 3;
    shape.ledgerLines = qint64(shape.persons) * 10;
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;

    const city::BenchFile file(QStringLiteral("ZUV2026.GDB"), city::BenchFile::Reuse::Kept);
    db::ConnectionParams params;
    params.database = file.path();

    QElapsedTimer made;
    made.start();
    if (!file.reused()) {
        const city::Counts counts = city::build(params.database, shape);
        db::Connection c(params);
        c.open();
        city::HistoryShape history;
        history.retiredEvery = 20;
        history.freedEvery = 10;   // nine in ten retired numbers keep their history
        history.everyHistoryTable = true;
        const city::HistoryCounts h = city::addTaxpayerHistory(c, history);
        addMeterReadings(c, counts.persons);
        std::printf("registry numbers bench: %lld persons, %lld taxpayers, %lld properties, %lld ledger lines;"
                    " %lld numbers retired, %lld of them still carried by history; %lld meter readings;"
                    " made in %.1f s\n",
                    static_cast<long long>(counts.persons), static_cast<long long>(counts.taxpayers),
                    static_cast<long long>(counts.properties), static_cast<long long>(counts.lines),
                    static_cast<long long>(h.retired), static_cast<long long>(h.retiredWithHistory),
                    static_cast<long long>(kMeterReadings), made.nsecsElapsed() / 1e9);
        c.close();
    }

    db::Connection c(params);
    c.open();
    shell::GlobalSettings settings;
    std::printf("times in ms: first run, median and slowest of %d repeats\n\n", repeats);
    std::printf("%-48s %9s %9s %9s\n", "", "first", "median", "slowest");

    qint64 free = 0;
    double cpu = cpuMs();
    const PageCounts before = pageCounts(c);
    const Timing list = time(repeats, [&] { free = registry::freeTaxpayerNumbers(c).count(); });
    const PageCounts after = pageCounts(c);
    const double listCpu = (cpuMs() - cpu) / (repeats + 1);
    row("free numbers (history on 9 in 10 retired)", list, QStringLiteral("%1 free").arg(free));
    // The engine's cache is empty at the first run: what it read then is what a cold first run waits for.
    std::printf("free numbers, pages the engine read from the file over all runs: %lld (fetched: %lld a run)\n",
                static_cast<long long>(after.reads - before.reads),
                static_cast<long long>((after.fetches - before.fetches) / (repeats + 1)));
    cpu = cpuMs();
    row("proposed number", time(repeats, [&] { registry::proposedTaxpayerNo(c); }));
    const double proposalCpu = (cpuMs() - cpu) / (repeats + 1);
    std::printf("processor ms a run (mean of all runs): free numbers %.1f, proposed number %.1f\n", listCpu,
                proposalCpu);

    // The city's persons were numbered without the generator: it moves past them, as the
    // registry's own saves leave it.
    c.exec(c.dialect().setGeneratorStatement(QStringLiteral("TEKSICNO"),
                                             c.scalar("SELECT MAX(TEKSICNO) FROM SICIL").toLongLong()));
    double slowestSave = 0;
    int saved = 0;
    for (const bool shared : {false, true}) {
        registry::PersonSaveOptions options;
        options.nationalNoRequired = false;
        options.sharedWithSiblings = shared;
        const QDateTime at = QDateTime::currentDateTime();
        cpu = cpuMs();
        const PageCounts before = pageCounts(c);
        const Timing t = time(repeats, [&] {
            registry::PersonRecord p = newPerson(++saved);
            registry::savePerson(c, p, options, settings, at);
        });
        const PageCounts after = pageCounts(c);
        // Each page written at the commit waits for the disk (the file's writes are synchronous).
        std::printf("processor ms a save (mean of all runs, %s): %.1f; pages written a save: %.1f\n",
                    shared ? "shared" : "not shared", (cpuMs() - cpu) / (repeats + 1),
                    double(after.writes - before.writes) / (repeats + 1));
        slowestSave = std::max(slowestSave, t.median);
        row(shared ? "new person saved (shared with the siblings)" : "new person saved (not shared)", t);
    }

    const bool ok = list.median < kFreeListGoalMs && slowestSave < kSaveGoalMs;
    std::printf("\nfree-number list, median: %.2f ms (goal: under %.0f ms) %s\n", list.median, kFreeListGoalMs,
                list.median < kFreeListGoalMs ? "ok" : "MISSED");
    std::printf("new person's save, slower median: %.2f ms (goal: under %.0f ms) %s\n", slowestSave, kSaveGoalMs,
                slowestSave < kSaveGoalMs ? "ok" : "MISSED");
    c.close();
    return ok ? 0 : 1;
}
