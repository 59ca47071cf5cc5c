// The collection dispatch list and summary on a year of 600,000 collection vouchers and about
// 2,000,000 paid ledger lines: a busy day's list with its total and per-type totals, the whole
// year's totals and receipt run, and the summary of a month and of the year (rows per account
// with their past-year principal, instalment total, the list's total it is checked against). The
// summary's statement reads a row per voucher and account (each voucher's share rounded on its
// own): its cost on the year and on each of the year's days, against the same sums grouped per
// account.
//
// Usage: bench_collection_dispatch_bench [vouchers] [repeats]   (defaults 600000, 5)
// ZERPA_BENCH_DIR names the folder for the database file (default: a temporary folder, removed
// at the end); with ZERPA_BENCH_KEEP set the file is kept there and a kept file is used again
// instead of building the year anew. The goals: the busy day's list with its totals under
// 500 ms, the year's totals and receipt run under 3 s, a month's summary under 3 s and the
// year's under 20 s. The year's list printed directly, each page to PDF as soon as it is laid
// out: memory flat (its own peak under 300 MB) and at least 50 pages a second, the debt lists'
// rate; ZERPA_BENCH_WHOLE=1 also builds the whole document first, as the print did before, for
// comparison.

#include "city/bench_support.h"
#include "city/city.h"
#include "city/collection_year.h"

#include "collections/collection_dispatch.h"
#include "collections/tqrthslist2.h"
#include "platform/db/connection.h"
#include "platform/report/page_painter.h"
#include "platform/report/page_stream.h"
#include "platform/report/renderer.h"
#include "office/schema.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <sys/resource.h>

using city::Timing;
using city::highWaterMegabytes;
using city::resetPeak;
using city::residentMegabytes;
using city::row;
using city::time;
using city::verdict;

namespace {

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
    city::setRowStyle({60, 1, 60});
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    city::CollectionYear year;
    if (argc > 1) year.vouchers = std::atoll(argv[1]);
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 5;
    year.peakVouchers = std::min<qint64>(year.peakVouchers, year.vouchers / 10);

    const city::BenchFile file(QStringLiteral("collection_dispatch_bench.fdb"), city::BenchFile::Reuse::Kept);
    const QString& folder = file.folder();
    const QString& path = file.path();
    const bool keep = file.kept();
    const bool reuse = file.reused();
    db::ConnectionParams params;
    params.database = path;

    if (!reuse) {
        QElapsedTimer building;
        building.start();
        const city::CollectionYearCounts made = city::buildCollectionYear(path, year);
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

    // The summary's statement reads one row per voucher and account, so that each voucher's share
    // of the transfer is rounded on its own before the account's row adds it up. What that costs
    // over the year: the statement alone against the same sums grouped per account (one row each,
    // the form it had before), on the year at once and on each of its days one by one, as the
    // daily transfer reads them; and the whole summary of every day.
    const auto grouped = [](collections::DispatchSql s) {
        // The voucher's keys and payment type leave the select list and the grouping;
        // the sums keep their places, so the same reading adds them up.
        const QString perVoucherSelect = QStringLiteral(",HK.ODTUR,HK.THSFISNO,HK.MUKNO FROM TAHSIL HK");
        const QString perVoucherGroup = QStringLiteral("GROUP BY HK.MUKNO,HK.THSFISNO,TH.TUR,TH.YHKOD,H.YHADI,HK.ODTUR");
        city::check(s.sql.count(perVoucherSelect) == 1 && s.sql.count(perVoucherGroup) == 1,
                    "the summary statement has the form the comparison expects");
        s.sql.replace(perVoucherSelect, QStringLiteral(" FROM TAHSIL HK"));
        s.sql.replace(perVoucherGroup, QStringLiteral("GROUP BY TH.TUR,TH.YHKOD,H.YHADI"));
        return s;
    };
    const auto readAll = [&c](const collections::DispatchSql& s) {
        auto q = c.prepare(s.sql);
        q.bind(s.params).exec();
        qint64 n = 0;
        Money sum;
        while (q.next()) {
            sum += Money::fromVariant(q.value(4));
            ++n;
        }
        city::check(n > 0 && !sum.isZero(), "the summary statement read rows");
        return n;
    };
    qint64 voucherRows = 0;
    qint64 accountRows = 0;
    row("year: the summary's statement, a row per voucher and account", time(std::max(1, repeats / 2), [&] {
            voucherRows = readAll(collections::summaryStatement(wholeYear));
        }),
        0);
    row("year: the same sums grouped per account", time(std::max(1, repeats / 2), [&] {
            accountRows = readAll(grouped(collections::summaryStatement(wholeYear)));
        }),
        0);
    std::printf("  (%lld rows per voucher and account, %lld per account)\n", static_cast<long long>(voucherRows),
                static_cast<long long>(accountRows));
    {
        QList<collections::DispatchSelection> days;
        for (QDate d(2024, 1, 1); d.year() == 2024; d = d.addDays(1)) {
            collections::DispatchSelection one;
            one.mode = collections::DispatchMode::Daily;
            one.startText = d.toString("dd/MM/yyyy");
            one.openOnly = false;
            one.workYear = "2024";
            days << one;
        }
        // One pass over the days to warm the cache, then each form timed over every day.
        for (const auto& one : days) readAll(collections::summaryStatement(one));
        QElapsedTimer dayClock;
        double perVoucherMs = 0;
        double perAccountMs = 0;
        double summaryMs = 0;
        double slowestSummaryMs = 0;
        qint64 dayRows = 0;
        for (const auto& one : days) {
            dayClock.restart();
            dayRows += readAll(collections::summaryStatement(one));
            perVoucherMs += dayClock.nsecsElapsed() / 1e6;
            dayClock.restart();
            readAll(grouped(collections::summaryStatement(one)));
            perAccountMs += dayClock.nsecsElapsed() / 1e6;
            dayClock.restart();
            if (collections::collectionSummary(c, one).mismatch()) std::abort();
            const double ms = dayClock.nsecsElapsed() / 1e6;
            summaryMs += ms;
            slowestSummaryMs = std::max(slowestSummaryMs, ms);
        }
        std::printf("the year's %lld days one by one (%lld rows per voucher and account):\n",
                    static_cast<long long>(days.size()), static_cast<long long>(dayRows));
        std::printf("%-60s %12.0f\n", "  the statement a row per voucher and account, ms in all", perVoucherMs);
        std::printf("%-60s %12.0f\n", "  the same sums grouped per account, ms in all", perAccountMs);
        std::printf("%-60s %12.0f\n", "  the whole summary of each day, ms in all", summaryMs);
        std::printf("%-60s %12.0f\n", "  the whole summary of the busiest day, ms", slowestSummaryMs);
    }

    // The year's list printed directly: the heads, then each page to PDF as soon as it is laid
    // out, the rows fed as they are read.
    const report::HeaderInfo header{"BENCH BELEDİYESİ", "VEZNEDAR", QImage(), QDate(2025, 1, 2)};
    const collections::TQRTHSLIST2 layout(header);
    const QString pdf = folder + "/collection_dispatch_bench.pdf";
    resetPeak();
    const double streamStart = residentMegabytes();
    QElapsedTimer clock;
    clock.start();
    qint64 printed = 0;
    int pages = 0;
    {
        report::PageStream out(pdf);
        report::Renderer renderer(layout.layout(collections::dispatchListHeads(c, wholeYear, "", "", "BENCH")));
        if (!renderer.streamPagesTo(out.sink())) std::abort();
        collections::forEachDispatchRow(c, wholeYear, collections::DispatchOrder::ReceiptNo,
                                        [&](const collections::DispatchListRow& r) {
                                            collections::TQRTHSLIST2::addRow(renderer, r);
                                            ++printed;
                                            return true;
                                        });
        renderer.finish();
        out.end();
        pages = out.pagesPainted();
    }
    const double streamSeconds = clock.nsecsElapsed() / 1e9;
    const double streamPeak = highWaterMegabytes();
    QFile::remove(pdf);
    if (printed == 0 || pages == 0) std::abort();
    std::printf("year's list printed directly to PDF: %lld rows, %d pages, %.1f s\n", static_cast<long long>(printed),
                pages, streamSeconds);
    std::printf("%-60s %12.0f\n", "  rows per second", printed / streamSeconds);
    verdict("  pages per second", pages / streamSeconds, 50, true);
    verdict("  peak memory of the print alone, MB", streamPeak, 300, false);
    std::printf("%-60s %12.1f\n", "    of which held at its start (the connection, the program), MB", streamStart);

    if (qEnvironmentVariable("ZERPA_BENCH_WHOLE") == QLatin1String("1")) {
        // As it was printed before: every row read, the whole document laid out, then painted.
        resetPeak();
        clock.restart();
        const report::PageModel whole =
            layout.render(collections::dispatchListPrint(c, wholeYear, collections::DispatchOrder::ReceiptNo, "", "", "BENCH"));
        const double laidOut = clock.nsecsElapsed() / 1e9;
        report::writePdf(whole, pdf);
        const double wholeSeconds = clock.nsecsElapsed() / 1e9;
        QFile::remove(pdf);
        std::printf("whole document first: %lld pages, laid out in %.1f s, to PDF in %.1f s, peak %.0f MB\n",
                    static_cast<long long>(whole.pages.size()), laidOut, wholeSeconds, highWaterMegabytes());
    }
    c.close();
    if (!keep) QFile::remove(path);
    return 0;
}
