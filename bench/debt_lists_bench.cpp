// The remaining-debt list, its debt sheets, the summary by account and the accrued-and-collected
// list on a city's ledger.
//
// Usage: bench_debt_lists_bench [city ledger lines] [city taxpayers] [sheets to PDF]
//        (defaults 8400000 with four in ten vouchers paid, about 5M lines open; 400000; 5000)
// ZERPA_BENCH_DIR names the folder for the database file (default: a temporary folder, removed
// at the end); with ZERPA_BENCH_REUSE=1 a city left there by an earlier run is used again.
// Goals: the list's first page under 1 s by number and under 5 s by name, each next page with
// charges under 100 ms; the whole list with charges within twice the plain read of its lines;
// the sheets to PDF at 1,000 a second or more under 300 MB; the summary and the principal total
// each within the plain read; the accrued-and-collected list's first and next pages under 300 ms.

#include "city/city.h"

#include "debts/remaining_debts.h"
#include "debts/tqrihbaryaz.h"
#include "platform/db/connection.h"
#include "platform/report/page_painter.h"
#include "shell/calculations.h"
#include "shell/schema.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "unexpected result: %s\n", what);
        std::abort();
    }
}

double peakMegabytes()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

void verdict(const char* what, double value, double goal, bool above)
{
    const bool ok = above ? value >= goal : value <= goal;
    std::printf("%-62s %12.1f  (goal %s %.0f) %s\n", what, value, above ? ">=" : "<=", goal,
                ok ? "within goal" : "OVER GOAL");
}

double msSince(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 cityLines = argc > 1 ? std::atoll(argv[1]) : 8400000;
    const int cityTaxpayers = argc > 2 ? std::atoi(argv[2]) : 400000;
    const int pdfSheets = argc > 3 ? std::atoi(argv[3]) : 5000;

    QTemporaryDir tmp;
    const QString folder = qEnvironmentVariableIsSet("ZERPA_BENCH_DIR") ? qEnvironmentVariable("ZERPA_BENCH_DIR") : tmp.path();
    const QString path = folder + "/debt_lists_bench.fdb";
    const bool reuse = qEnvironmentVariable("ZERPA_BENCH_REUSE") == QLatin1String("1") && QFile::exists(path);
    if (!reuse) QFile::remove(path);

    city::Shape shape;
    shape.persons = cityTaxpayers;
    shape.properties = 0;
    shape.ledgerLines = cityLines;
    shape.paidPercent = 40;
    db::ConnectionParams params;
    params.database = path;
    if (!reuse) {
        QElapsedTimer building;
        building.start();
        shell::createWorkingYearDatabase(params);
        db::Connection c(params);
        c.open();
        city::Counts counts;
        city::addStreets(c, shape, counts);
        city::addPersons(c, shape, counts);
        city::addLedger(c, shape, counts);
        db::Transaction unit(c);
        c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('2', '01', 'BİNA VERGİSİ', 'H', 0, 'E')");
        c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('2', '02', 'ARSA VERGİSİ', 'E', 20, 'E')");
        c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('2', '03', 'ÇEVRE VERGİSİ', 'H', 0, 'E')");
        c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('2', '04', 'HARÇ', 'H', 0, 'H')");
        c.exec("INSERT INTO FAIZ (TAR, ORAN) VALUES ('2006-03-01', 2.5)");
        c.exec("INSERT INTO FAIZ (TAR, ORAN) VALUES ('2023-11-16', 4.5)");
        unit.commit();
        c.close();
        std::printf("city: %lld ledger lines, %d taxpayers (built in %.1f s)\n", static_cast<long long>(cityLines),
                    cityTaxpayers, building.elapsed() / 1000.0);
    }

    db::Connection c(params);
    c.open();
    const shell::RateCache rates(c);
    const shell::CalculationSettings calc;
    const QDateTime now(QDate(2024, 6, 10), QTime(10, 0));
    constexpr int kPage = 200;

    debts::DebtListFilter byNumber;
    byNumber.withCharges = true;
    debts::DebtListFilter byName = byNumber;
    byName.order = debts::DebtListOrder::ByName;

    // By number the window reads on from the last taxpayer number.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    bool atEnd = false;
    QList<debts::RemainingDebtRow> page = debts::readRemainingDebtsAfter(c, byNumber, 0, kPage, last, atEnd);
    debts::computeCharges(c, byNumber, rates, calc, now, page);
    const double firstByNumberMs = msSince(clock);
    check(!page.isEmpty(), "a first page");
    clock.restart();
    QList<debts::RemainingDebtRow> byNamePage = debts::readRemainingDebts(c, byName, 0, kPage);
    debts::computeCharges(c, byName, rates, calc, now, byNamePage);
    const double firstByNameMs = msSince(clock);
    double worstNextMs = 0;
    for (int p = 1; p <= 10; ++p) {
        clock.restart();
        page = debts::readRemainingDebtsAfter(c, byNumber, last, kPage, last, atEnd);
        debts::computeCharges(c, byNumber, rates, calc, now, page);
        worstNextMs = std::max(worstNextMs, msSince(clock));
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
    debts::forEachRemainingDebt(c, byNumber, rates, calc, now, [&](const debts::RemainingDebtRow& r) {
        ++rows;
        total += r.TOPLAM();
        if (sheetRows.size() < pdfSheets) sheetRows << r;
        return true;
    });
    const double wholeMs = msSince(clock);

    // Debt sheets to PDF.
    clock.restart();
    debts::TQRIHBARYAZ sheets("BENCH BELEDİYESİ");
    sheets.begin();
    int made = 0;
    debts::forEachDebtSheet(c, sheetRows, [&](const debts::RemainingDebtRow& r, const QList<debts::DebtSheetLine>& l) {
        sheets.addSheet(r, l);
        ++made;
        return true;
    });
    const QString pdf = folder + "/debt_lists_bench.pdf";
    report::writePdf(sheets.finish(), pdf);
    const double pdfMs = msSince(clock);
    QFile::remove(pdf);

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
    double accruedNextMs = 0;
    for (int p = 1; p <= 10; ++p) {
        clock.restart();
        debts::readAccruedCollected(c, {}, p * kPage, kPage);
        accruedNextMs = std::max(accruedNextMs, msSince(clock));
    }

    std::printf("%lld open lines, %lld list rows, total with charges %s\n", static_cast<long long>(plainLines),
                static_cast<long long>(rows), qPrintable(total.toDisplay()));
    verdict("list's first page by number, with charges, ms", firstByNumberMs, 1000, false);
    verdict("list's first page by name, with charges, ms", firstByNameMs, 5000, false);
    verdict("list's slowest next page with charges, ms", worstNextMs, 100, false);
    std::printf("%-62s %12.1f\n", "plain read of the list's lines, ms", plainMs);
    verdict("whole list with charges / plain read", wholeMs / plainMs, 2, false);
    verdict("debt sheets to PDF per second", made / (pdfMs / 1000.0), 1000, true);
    verdict("summary by account / plain read", summaryMs / plainMs, 1, false);
    verdict("principal total / plain read", principalMs / plainMs, 1, false);
    verdict("accrued-and-collected first page, ms", accruedFirstMs, 300, false);
    verdict("accrued-and-collected slowest next page, ms", accruedNextMs, 300, false);
    verdict("peak memory of the process, MB", peakMegabytes(), 300, false);
    return 0;
}
