// The remaining-debt list, its debt sheets, the summary by account and the accrued-and-collected
// list on a city's ledger.
//
// Usage: bench_debt_lists_bench [city ledger lines] [city taxpayers] [sheets to PDF]
//        (defaults 8400000 with four in ten vouchers paid, about 5M lines open; 400000; 5000)
// ZERPA_BENCH_DIR names the folder for the database file (default: a temporary folder, removed
// at the end); with ZERPA_BENCH_REUSE=1 a city left there by an earlier run is used again;
// ZERPA_BENCH_LIST_REPORT=1 also lays the whole list on the list report's pages, for its memory;
// ZERPA_BENCH_PAGES_ONLY=1 stops after the window's pages.
// The pages are read as the window reads them: each from the last row of the page before, by
// number and by name; peak memory is the process's high-water mark after each step, and for
// the sheets and the list report also the step's own peak (the mark reset before it).
// The sheets and the list report go to PDF a page at a time, as direct printing sends them.
// Goals: the list's first page under 1 s by number and under 5 s by name, each next page with
// charges under 100 ms; the whole list with charges within twice the plain read of its lines;
// the sheets to PDF at 1,000 a second or more under 300 MB; the summary and the principal total
// each within the plain read; the accrued-and-collected list's first and next pages under 300 ms.

#include "city/bench_support.h"
#include "city/debt_papers.h"

#include "debts/remaining_debts.h"
#include "debts/tqrbrclist1.h"
#include "debts/tqrihbaryaz.h"
#include "platform/db/connection.h"
#include "platform/report/page_painter.h"
#include "platform/report/page_stream.h"
#include "shell/calculations.h"
#include "office/schema.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

using city::check;
using city::msSince;
using city::peakMegabytes;
using city::verdict;

namespace {

// Starts the high-water mark again from the present size (Linux), so that a step's own peak can
// be read; the process's peak stays in ru_maxrss.
void resetPeak()
{
    QFile clear("/proc/self/clear_refs");
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// The process's high-water mark since the last reset (ru_maxrss follows the same mark).
double maxRssMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

double residentMegabytes()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The page fetches of the connection's attachment so far: what a read costs the engine,
// whatever else the machine runs meanwhile.
double pageFetches(db::Connection& c)
{
    return c
        .scalar(QStringLiteral("SELECT I.MON$PAGE_FETCHES FROM MON$ATTACHMENTS A JOIN MON$IO_STATS I"
                               " ON I.MON$STAT_ID = A.MON$STAT_ID WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
        .toDouble();
}

// The process's processor time so far, ms: what a read costs here, whatever else the machine
// runs meanwhile (the embedded engine works on the reading thread).
double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 cityLines = argc > 1 ? std::atoll(argv[1]) : 8400000;
    const int cityTaxpayers = argc > 2 ? std::atoi(argv[2]) : 400000;
    const int pdfSheets = argc > 3 ? std::atoi(argv[3]) : 5000;
    const bool listReport = qEnvironmentVariable("ZERPA_BENCH_LIST_REPORT") == QLatin1String("1");

    const city::BenchFile file(QStringLiteral("debt_lists_bench.fdb"), true);
    const db::ConnectionParams params = city::debtPaperCity(file, cityLines, cityTaxpayers, 40);

    db::Connection c(params);
    c.open();
    // As the program's start-up does for a database made before the name-order index.
    debts::ensureNameOrderIndex(c);
    const shell::RateCache rates(c);
    const shell::CalculationSettings calc;
    const QDateTime now(QDate(2024, 6, 10), QTime(10, 0));
    const debts::ChargeBasis basis{&rates, calc, now};
    constexpr int kPage = 200;

    debts::DebtListFilter byNumber;
    byNumber.withCharges = true;
    debts::DebtListFilter byName = byNumber;
    byName.order = debts::DebtListOrder::ByName;

    // The window's pages: each goes on from the last row of the one before.
    QElapsedTimer clock;
    clock.start();
    debts::DebtListPage page = debts::readRemainingDebtPage(c, byNumber, {}, kPage, &basis);
    const double firstByNumberMs = msSince(clock);
    check(page.rows.size() == kPage, "a full first page by number");
    clock.restart();
    debts::DebtListPage namePage = debts::readRemainingDebtPage(c, byName, {}, kPage, &basis);
    const double firstByNameMs = msSince(clock);
    check(namePage.rows.size() == kPage, "a full first page by name");
    QList<double> nextByNumber, nextByName, fetchesByNumber, fetchesByName, cpuByNumber, cpuByName;
    for (int p = 1; p <= 20; ++p) {
        double fetches = pageFetches(c);
        double cpu = cpuMs();
        clock.restart();
        page = debts::readRemainingDebtPage(c, byNumber, page.next, kPage, &basis);
        nextByNumber << msSince(clock);
        cpuByNumber << cpuMs() - cpu;
        fetchesByNumber << pageFetches(c) - fetches;
        check(page.rows.size() == kPage, "a full next page by number");
        fetches = pageFetches(c);
        cpu = cpuMs();
        clock.restart();
        namePage = debts::readRemainingDebtPage(c, byName, namePage.next, kPage, &basis);
        nextByName << msSince(clock);
        cpuByName << cpuMs() - cpu;
        fetchesByName << pageFetches(c) - fetches;
        check(namePage.rows.size() == kPage, "a full next page by name");
    }
    const auto printPages = [&] {
        const auto printList = [](const char* what, const QList<double>& values) {
            std::printf("next pages by %s:", what);
            for (double v : values) std::printf(" %.0f", v);
            std::printf("\n");
        };
        printList("name, ms", nextByName);
        printList("number, ms", nextByNumber);
        // Each count holds the monitoring read after the page too (a few fetches).
        printList("name, page fetches", fetchesByName);
        printList("number, page fetches", fetchesByNumber);
        printList("name, processor ms", cpuByName);
        printList("number, processor ms", cpuByNumber);
        std::printf("next page by name, processor ms, median / slowest: %.1f / %.1f\n", median(cpuByName),
                    *std::max_element(cpuByName.begin(), cpuByName.end()));
        std::printf("next page by number, processor ms, median / slowest: %.1f / %.1f\n", median(cpuByNumber),
                    *std::max_element(cpuByNumber.begin(), cpuByNumber.end()));
    };

    if (qEnvironmentVariable("ZERPA_BENCH_PAGES_ONLY") == "1") {
        // Only the window's pages, for profiling them.
        printPages();
        return 0;
    }

    // The plain read of the list's lines.
    clock.restart();
    qint64 plainLines = 0;
    {
        auto q = c.prepare("SELECT T.MUKNO, T.TEKSICNO, T.YHKOD, T.VTAR, T.TUTAR, T.KDV, T.TAKFISNO FROM THKTHS T"
                           " JOIN MUKELLEF M ON M.MUKNO = T.MUKNO JOIN SICIL S ON S.TEKSICNO = T.TEKSICNO"
                           " WHERE T.TUR = '2' AND (T.THSFISNO = 0 OR T.THSFISNO IS NULL)");
        q.exec();
        while (q.next()) {
            for (int i = 0; i < 7; ++i) q.value(i);
            ++plainLines;
        }
    }
    const double plainMs = msSince(clock);

    // The whole list with charges, as "Liste Yazdır" walks it.
    clock.restart();
    qint64 rows = 0;
    Money total;
    QList<debts::RemainingDebtRow> sheetRows;
    debts::forEachRemainingDebt(c, byNumber, basis, [&](const debts::RemainingDebtRow& r) {
        ++rows;
        total += r.TOPLAM();
        if (sheetRows.size() < pdfSheets) sheetRows << r;
        return true;
    });
    const double wholeMs = msSince(clock);
    const double peakAfterWalk = peakMegabytes();

    // Debt sheets to PDF, each page written as soon as it is laid out.
    const double peakBeforeSheets = std::max(peakMegabytes(), maxRssMegabytes());
    resetPeak();
    const double sheetsStart = residentMegabytes();
    clock.restart();
    debts::TQRIHBARYAZ sheets("BENCH BELEDİYESİ");
    const QString pdf = file.sibling(QStringLiteral("debt_lists_bench.pdf"));
    report::PageStream sheetPdf(pdf);
    check(sheets.begin(sheetPdf.sink()), "the sheets stream");
    int made = 0;
    // In runs of 2,000 rows, as the print reads them: one read of a run's open debts.
    constexpr int kRun = 2000;
    for (qsizetype from = 0; from < sheetRows.size(); from += kRun)
        debts::forEachDebtSheet(c, sheetRows.mid(from, kRun),
                                [&](const debts::RemainingDebtRow& r, const QList<debts::DebtSheetLine>& l) {
                                    sheets.addSheet(r, l);
                                    ++made;
                                    return true;
                                });
    sheets.finish();
    sheetPdf.end();
    const double pdfMs = msSince(clock);
    const int sheetPages = sheetPdf.pagesPainted();
    QFile::remove(pdf);
    const double sheetsOwnPeak = std::max(peakMegabytes(), maxRssMegabytes());
    const double peakAfterSheets = std::max(peakBeforeSheets, sheetsOwnPeak);

    clock.restart();
    const debts::DebtSummary summary = debts::readDebtSummary(c, debts::DebtListFilter(), now.date());
    const double summaryMs = msSince(clock);
    check(summary.total.has_value(), "a summary total");
    clock.restart();
    const std::optional<Money> principal = debts::principalTotal(c, debts::DebtListFilter());
    const double principalMs = msSince(clock);
    check(principal.has_value(), "a principal total");

    clock.restart();
    check(!debts::readAccruedCollected(c, {}, 0, kPage).isEmpty(), "an accrued-and-collected page");
    const double accruedFirstMs = msSince(clock);
    QList<double> accruedNext;
    for (int p = 1; p <= 10; ++p) {
        clock.restart();
        debts::readAccruedCollected(c, {}, p * kPage, kPage);
        accruedNext << msSince(clock);
    }

    // "Liste Yazdır" as the report holds it: the whole list on the list report's pages.
    double listPagesMs = 0;
    double peakAfterListPages = 0;
    double listStart = 0;
    int listPages = 0;
    if (listReport) {
        // The rows of the sheets are let go first: the list report does not need them.
        sheetRows = {};
        resetPeak();
        listStart = residentMegabytes();
        clock.restart();
        debts::TQRBRCLIST1 list({"BENCH BELEDİYESİ", "TÜMÜ", "0 - 0", "Tümü", "BENCH"});
        const QString listPdf = file.sibling(QStringLiteral("debt_lists_bench_list.pdf"));
        report::PageStream out(listPdf);
        check(list.begin(out.sink()), "the list report streams");
        debts::forEachRemainingDebt(c, byNumber, basis, [&](const debts::RemainingDebtRow& r) {
            list.addRow(r);
            return true;
        });
        list.finish();
        out.end();
        listPages = out.pagesPainted();
        listPagesMs = msSince(clock);
        QFile::remove(listPdf);
        peakAfterListPages = std::max(peakMegabytes(), maxRssMegabytes());
    }

    std::printf("%lld open lines, %lld list rows, total with charges %s\n", static_cast<long long>(plainLines),
                static_cast<long long>(rows), qPrintable(total.toDisplay()));
    verdict("list's first page by number, with charges, ms", firstByNumberMs, 1000, false);
    verdict("list's first page by name, with charges, ms", firstByNameMs, 5000, false);
    verdict("list's next page by number with charges, median ms", median(nextByNumber), 100, false);
    verdict("list's next page by number with charges, slowest ms", *std::max_element(nextByNumber.begin(), nextByNumber.end()), 100, false);
    verdict("list's next page by name with charges, median ms", median(nextByName), 100, false);
    verdict("list's next page by name with charges, slowest ms", *std::max_element(nextByName.begin(), nextByName.end()), 100, false);
    printPages();
    std::printf("%-62s %12.1f\n", "plain read of the list's lines, ms", plainMs);
    std::printf("%-62s %12.1f\n", "whole list with charges, ms", wholeMs);
    verdict("whole list with charges / plain read", wholeMs / plainMs, 2, false);
    std::printf("%-62s %12.1f\n", "peak memory after the whole list's walk, MB", peakAfterWalk);
    std::printf("%-62s %12d  (%d pages, %.1f s)\n", "debt sheets to PDF", made, sheetPages, pdfMs / 1000.0);
    verdict("debt sheets to PDF per second", made / (pdfMs / 1000.0), 1000, true);
    std::printf("%-62s %12.1f\n", "  pages per second", sheetPages / (pdfMs / 1000.0));
    verdict("peak memory after the sheets, MB", peakAfterSheets, 300, false);
    verdict("peak memory of the sheets to PDF alone, MB", sheetsOwnPeak, 300, false);
    std::printf("%-62s %12.1f\n", "  of which held at its start (the rows, the connection), MB", sheetsStart);
    std::printf("%-62s %12.1f\n", "summary by account, ms", summaryMs);
    verdict("summary by account / plain read", summaryMs / plainMs, 1, false);
    verdict("principal total / plain read", principalMs / plainMs, 1, false);
    verdict("accrued-and-collected first page, ms", accruedFirstMs, 300, false);
    verdict("accrued-and-collected next page, median ms", median(accruedNext), 300, false);
    verdict("accrued-and-collected next page, slowest ms", *std::max_element(accruedNext.begin(), accruedNext.end()), 300, false);
    if (listReport) {
        std::printf("%-62s %12.1f  (%d pages)\n", "whole list on the list report's pages to PDF, ms", listPagesMs,
                    listPages);
        // The rate the other streamed list prints are held to (the dispatch and accrual lists).
        std::printf("%-62s %12.1f\n", "  pages per second", listPages / (listPagesMs / 1000.0));
        verdict("peak memory of the list report to PDF alone, MB", peakAfterListPages, 300, false);
        std::printf("%-62s %12.1f\n", "  of which held at its start, MB", listStart);
    }
    return 0;
}
