// The detailed dispatch list and its summary on the dispatch benchmark's year of collections
// (600,000 vouchers, about 2,000,000 paid lines of revenue type "2"), with a busy day of about
// 80,000 paid lines and, for the summary, a third of the vouchers copied as collections of the
// other revenue programs ("3".."7") with their lines.
//
// Usage: bench_collection_detailed_bench [vouchers] [repeats]   (defaults 600000, 5)
// ZERPA_BENCH_DIR names the folder for the database file (default: a temporary folder, removed
// at the end); with ZERPA_BENCH_KEEP set the file is kept there and used again. The goals: the
// busy day's detailed list with its total under 500 ms, a month's detailed summary under 3 s.

#include "city/bench_support.h"
#include "city/city.h"
#include "city/collection_year.h"

#include "collections/detailed_dispatch.h"
#include "platform/db/connection.h"
#include "office/schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using city::Timing;
using city::row;
using city::time;

namespace {

// A third of the year's vouchers again as collections of the other revenue programs, the engine
// copying the rows; the copied lines get line numbers above the year's.
void addOtherRevenueTypes(db::Connection& c, qint64 vouchers)
{
    const QString tur = QStringLiteral("CAST(3 + MOD(THSFISNO, 5) AS VARCHAR(1))");
    db::Transaction unit(c);
    for (const char* code : {"01", "02", "03", "04"})
        for (int t = 3; t <= 7; ++t)
            c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES (:T, :Y, :A, 'H', 0, 'E')",
                   {{"T", QString::number(t)}, {"Y", code}, {"A", QStringLiteral("GELİR %1/%2").arg(t).arg(code)}});
    c.exec("INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO, TARIH, ODTUR, ACIK, VEZNO, SERI, USRNO, TUTAR, MAKNO,"
           " BELGENO, THSTUR, VEZ, IRSNO) SELECT " + tur + ", THSFISNO, TEKSICNO, MUKNO, TARIH, ODTUR, ACIK, VEZNO,"
           " SERI, USRNO, TUTAR, MAKNO, BELGENO, THSTUR, VEZ, IRSNO FROM TAHSIL WHERE TUR='2' AND MOD(THSFISNO, 3)=0");
    c.exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, GEC,"
           " THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO) SELECT " + tur + ", THKFISNO,"
           " TEKSICNO, MUKNO, HARNO + " + QString::number(vouchers * 4 + 10) + ", YHKOD, YIL, DONEM, VTAR, TUTAR, KDV,"
           " GEC, THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO FROM THKTHS"
           " WHERE TUR='2' AND THSFISNO>0 AND MOD(THSFISNO, 3)=0");
    unit.commit();
}

collections::DetailedSelection range(const QString& from, const QString& to)
{
    collections::DetailedSelection s;
    s.mode = collections::DetailedMode::DateRange;
    s.startText = from;
    s.endText = to;
    s.workYear = "2024";
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    city::setRowStyle({60, 1});
    QCoreApplication app(argc, argv);
    city::CollectionYear year;
    if (argc > 1) year.vouchers = std::atoll(argv[1]);
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 5;
    // About 3.4 paid lines per voucher: a busy day of about 80,000 lines.
    year.peakVouchers = std::min<qint64>(24000, year.vouchers / 10);

    const city::BenchFile file(QStringLiteral("collection_detailed_bench.fdb"), city::BenchFile::Reuse::Kept);
    const QString& path = file.path();
    const bool keep = file.kept();
    const bool reuse = file.reused();
    db::ConnectionParams params;
    params.database = path;

    if (!reuse) {
        QElapsedTimer building;
        building.start();
        const city::CollectionYearCounts made = city::buildCollectionYear(
            path, year, [&](db::Connection& c) { addOtherRevenueTypes(c, year.vouchers); });
        std::printf("year: %lld vouchers (%lld normal), %lld paid lines, %lld vouchers on the busy day (built in %.1f s)\n",
                    static_cast<long long>(made.vouchers), static_cast<long long>(made.normalVouchers),
                    static_cast<long long>(made.lines), static_cast<long long>(year.peakVouchers),
                    building.elapsed() / 1000.0);
    } else {
        std::printf("year: the kept file %s\n", qPrintable(path));
    }

    db::Connection c(params);
    c.open();
    collections::DetailedSelection day;
    day.mode = collections::DetailedMode::Daily;
    day.startText = year.peakDay.toString("dd/MM/yyyy");
    day.workYear = "2024";
    const auto month = range("01/05/2024", "31/05/2024");

    std::printf("%-60s %9s %9s %9s\n", "ms", "first", "median", "slowest");
    qint64 listed = 0;
    row("busy day: detailed list with its total", time(repeats, [&] {
            const auto rows = collections::detailedList(c, day, collections::DetailedOrder::ReceiptNo);
            const Money total = collections::detailedListTotal(rows);
            if (rows.isEmpty() || total.isZero()) std::abort();
            listed = rows.size();
        }),
        500);
    std::printf("  (%lld paid lines listed)\n", static_cast<long long>(listed));
    row("  the total alone (ALTTOPLAM, on a double click)", time(repeats, [&] {
            if (collections::detailedTotal(c, day).isZero()) std::abort();
        }),
        0);
    qint64 rows = 0;
    row("month: detailed summary (rows with their past years)", time(repeats, [&] {
            const auto d = collections::detailedSummary(c, month);
            if (d.rows.isEmpty()) std::abort();
            rows = d.rows.size();
        }),
        3000);
    std::printf("  (%lld summary rows)\n", static_cast<long long>(rows));
    c.close();
    if (!keep) QFile::remove(path);
    return 0;
}
