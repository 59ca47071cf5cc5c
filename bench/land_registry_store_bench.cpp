// Storing a land-registry answer: how long the import screen takes to check and store an answer
// of 2,000, 10,000 and 20,000 immovables into its working rows (one unit, one prepared insert per
// record), as "Tapu Getir" does it after the client answered.
//
// Usage: bench_land_registry_store_bench [largest]   (default 20000)
// ZERPA_BENCH_DIR names the folder for the database file (default: a temporary folder, removed
// at the end). The goal: 20,000 records stored in under 5 s.

#include "city/bench_support.h"
#include "common/cp1254.h"
#include "platform/db/connection.h"
#include "property/land_registry_scratch.h"
#include "office/schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kGoalSeconds = 5.0;
const QString kNationalNo = QStringLiteral("12345678901");

// An answer of mode 1 with `records` immovables: mains and their sections, every value valid.
QByteArray answer(int records)
{
    QByteArray bytes = toCp1254(kNationalNo) + "\r\n";
    for (int i = 1; i <= records; ++i) {
        const bool section = i % 5 != 1;
        const int main = section ? i - (i - 1) % 5 : 0;
        const QStringList f = {section ? "2" : "1", "GÜZELYALI", "ŞEHİTLER CADDESİ", "ARSA", QString::number(i % 90),
                               QString::number(i % 300), "F21C", QString::number(100 + i / 50), QString::number(i),
                               "1", "4", section ? "0" : "812.5", "2", QString::number(90000 + i),
                               QString::number(section ? 90000 + main : 0), "15.01.2019", section ? "12" : "0",
                               section ? "480" : "0", "A", QString::number(i % 9), QString::number(i % 40),
                               QString::number(i % 12), "7001"};
        bytes += toCp1254(f.join('|') + '|') + "\r\n";
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int largest = argc > 1 ? std::max(2000, std::atoi(argv[1])) : 20000;
    const city::BenchFile file(QStringLiteral("ZUV2024_TAPU.GDB"));
    db::ConnectionParams params;
    params.database = file.path();
    shell::createWorkingYearDatabase(params);
    db::Connection c(params);
    c.open();

    std::printf("land-registry store bench: records, seconds, records per second (goal: %d in under %.0f s)\n",
                largest, kGoalSeconds);
    double atLargest = 0;
    qint64 KAYNO = 1;
    for (int records : {2000, 10000, largest}) {
        const QByteArray bytes = answer(records);
        QElapsedTimer clock;
        clock.start();
        const property::ScratchRead read = property::storePersonImmovables(c, KAYNO++, bytes, kNationalNo);
        const double seconds = clock.nsecsElapsed() / 1e9;
        if (read.outcome != property::ScratchRead::Outcome::Stored || read.stored != records) {
            std::printf("store of %d records failed: outcome %d, %d stored, %lld faults\n", records,
                        int(read.outcome), read.stored, static_cast<long long>(read.faults.size()));
            return 2;
        }
        std::printf("%8d %8.2f %10.0f\n", records, seconds, records / std::max(seconds, 1e-9));
        if (records == largest) atLargest = seconds;
    }
    std::printf("\n%s: %d records in %.2f s (goal < %.0f s)\n", atLargest < kGoalSeconds ? "HOLDS" : "MISSES", largest,
                atLargest, kGoalSeconds);
    c.close();
    QFile::remove(params.database);
    return atLargest < kGoalSeconds ? 0 : 1;
}
