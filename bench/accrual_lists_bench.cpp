// The accrual lists on a city's year: the dispatch list of one day (list, total and summary
// together) and of the whole year (first page, total, summary), the lists by taxpayer and by
// voucher for the year, and the monthly and per-account accrual and collection summaries; then
// the plan of every statement they ran, read with isql after the program's connection closed.
// A slice of the persons carries every name shape (city/data_shapes.h), each more than a page,
// and the name orders' pages are counted against their one statement.
//
// Usage: bench_accrual_lists_bench [ledger lines of the year] [repeats]   (defaults 4000000, 3)
// ZERPA_BENCH_DIR names the folder for the database file (default: a temporary folder, removed
// at the end); with ZERPA_BENCH_KEEP set the file is kept and a kept file of the same name is
// used again instead of building a new city; ZERPA_BENCH_BUILD_ONLY stops after building. The year's vouchers are spread over its days (about 1,400 a day at 4 million
// lines), its collections over the year, and every fifth line is of the year before.
// Goals: a day under 1 s; the year's first page and total each under 1 s, its summary under
// 12 s; each list under 15 s, its first row under 300 ms in every order its window offers (the
// one statement's first row is shown beside it), and read aside the window asked at least every
// 100 ms; the monthly summary under 10 s, the per-account one under 15 s.
// The year's dispatch list and list by taxpayer printed directly, each page to PDF as soon as
// it is laid out, the rows fed as they are read: memory flat (each print's own peak under
// 300 MB) and at least 50 pages a second, the debt lists' rate.

#include "city/bench_support.h"
#include "city/city.h"
#include "city/data_shapes.h"

#include "accruals/accrual_dispatch.h"
#include "accruals/accrual_lists.h"
#include "accruals/accrual_lists_collections.h"
#include "accruals/tqrthklist1.h"
#include "accruals/tqrthklist2.h"
#include "platform/db/background_read.h"
#include "platform/db/connection.h"
#include "platform/report/page_stream.h"
#include "platform/report/renderer.h"
#include "office/schema.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <vector>

#include <sys/resource.h>

using city::Timing;
using city::highWaterMegabytes;
using city::resetPeak;
using city::row;
using city::time;
using city::verdict;

namespace {

// One list printed directly to PDF: the layout, then `feed` hands every row's values to `add`.
void streamedPrint(const char* what, const report::Layout& layout, const QString& pdf,
                   const std::function<void(const std::function<void(const QVariantList&)>& add)>& feed)
{
    resetPeak();
    QElapsedTimer clock;
    clock.start();
    qint64 rows = 0;
    int pages = 0;
    {
        report::PageStream out(pdf);
        report::Renderer renderer(layout);
        if (!renderer.streamPagesTo(out.sink())) std::abort();
        feed([&](const QVariantList& values) {
            renderer.addRow(values);
            ++rows;
        });
        renderer.finish();
        out.end();
        pages = out.pagesPainted();
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    const double peak = highWaterMegabytes();
    QFile::remove(pdf);
    if (rows == 0 || pages == 0) std::abort();
    std::printf("%s printed directly to PDF: %lld rows, %d pages, %.1f s\n", what, static_cast<long long>(rows), pages,
                seconds);
    std::printf("%-58s %12.0f\n", "  rows per second", rows / seconds);
    verdict("  pages per second", pages / seconds, 50, true);
    verdict("  peak memory of the print alone, MB", peak, 300, false);
}

} // namespace

int main(int argc, char** argv)
{
    city::setRowStyle({58, 1, 58});
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 lines = argc > 1 ? std::atoll(argv[1]) : 4000000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 3;

    const city::BenchFile file(QStringLiteral("accrual_lists_bench.fdb"), city::BenchFile::Reuse::Kept);
    const QString& folder = file.folder();
    const QString& path = file.path();
    const bool keep = file.kept();
    const bool reuse = file.reused();

    QElapsedTimer building;
    building.start();
    city::Shape shape;
    shape.persons = 250000;
    shape.properties = 0;
    shape.ledgerLines = lines;
    shape.firstYear = 2024;
    shape.years = 1;
    db::ConnectionParams params;
    params.database = path;
    if (!reuse) {
        shell::createWorkingYearDatabase(params);
        db::Connection c(params);
        c.open();
        city::Counts counts;
        city::addPersons(c, shape, counts);
        city::addLedger(c, shape, counts);
        // The year's days, and a fifth of the lines of the year before.
        db::Transaction unit(c);
        c.exec("UPDATE TAHAK SET TARIH = DATEADD(MOD(THKFISNO, 350) DAY TO DATE '2024-01-02')");
        c.exec("UPDATE TAHSIL SET TARIH = DATEADD(MOD(THSFISNO * 7, 360) DAY TO DATE '2024-01-03')");
        c.exec("UPDATE THKTHS SET YIL='2023' WHERE MOD(HARNO, 5)=0");
        unit.commit();
        for (const char* index : {"XTHK5", "XTHS5", "XTHKTHS17", "XTHKTHS4", "XTHKTHS2", "XTHKTHS9"})
            c.exec(QString("SET STATISTICS INDEX %1").arg(index));
        c.close();
        // The old versions the updates left behind are swept now, as an office's database is kept,
        // not collected during the timed runs.
        QProcess::execute(QStringLiteral("gfix"), {QStringLiteral("-sweep"), path});
        std::printf("city year: %lld vouchers, %lld lines, %lld collections (built in %.1f s)\n",
                    static_cast<long long>(counts.vouchers), static_cast<long long>(counts.lines),
                    static_cast<long long>(counts.collections), building.elapsed() / 1000.0);
    }

    if (qEnvironmentVariableIsSet("ZERPA_BENCH_BUILD_ONLY")) return 0;

    db::Connection c(params);
    c.open();
    // Every name shape registers hold (city/data_shapes.h: NULL and '' in either column, blanks,
    // case variants, Turkish letters) on a slice of the persons, each shape more than a page.
    const int renamed = city::reshapeNames(c);
    for (const char* index : {"XSIC1", "XSIC2", "XSIC5"}) c.exec(QString("SET STATISTICS INDEX %1").arg(index));
    std::printf("persons given one of the %lld name shapes: %d\n", static_cast<long long>(city::nameShapes().size()),
                renamed);
    QStringList statements;
    accruals::setListStatementLog([&statements](const QString& sql) {
        if (!statements.contains(sql)) statements << sql;
    });

    const auto filterOf = [](int type, const QString& t1, const QString& t2) {
        accruals::DispatchInputs in;
        in.reportType = type;
        in.text1 = t1;
        in.text2 = t2;
        in.workingYear = "2024";
        return *accruals::dispatchFilterFrom(in).filter;
    };
    const accruals::DispatchFilter day = filterOf(0, "15.05.2024", "");
    const accruals::DispatchFilter year = filterOf(1, "01.01.2024", "31.12.2024");

    std::printf("%-58s %9s %9s %9s\n", "ms", "first", "median", "slowest");
    qint64 dayRows = 0;
    row("a day's dispatch: list, total and summary", time(repeats, [&] {
            dayRows = 0;
            accruals::forEachDispatchRow(c, day, accruals::DispatchSort::TaxpayerNo, [&](const accruals::DispatchRow&) {
                ++dayRows;
                return true;
            });
            const Money total = accruals::dispatchTotal(c, day);
            const accruals::DispatchSummary s = accruals::dispatchSummary(c, day);
            if (s.ThkSummaryTotal != total) std::printf("  (the day's summary and list differ)\n");
        }),
        1000);
    std::printf("  the day has %lld vouchers\n", static_cast<long long>(dayRows));
    row("the year's dispatch: first page (200 vouchers)", time(repeats, [&] {
            // The print's reading, stopped after its first 200 vouchers.
            int taken = 0;
            accruals::forEachDispatchRow(c, year, accruals::DispatchSort::VoucherNo,
                                         [&](const accruals::DispatchRow&) { return ++taken < 200; });
        }),
        1000);
    row("the year's dispatch: total", time(repeats, [&] { accruals::dispatchTotal(c, year); }), 1000);
    row("the year's dispatch: summary", time(repeats, [&] { accruals::dispatchSummary(c, year); }), 12000);
    row("list by taxpayer, tax year 2024", time(repeats, [&] {
            accruals::taxpayerList(c, {0, 0, 2024}, accruals::TaxpayerSort::TaxpayerNo);
        }),
        15000);
    row("list by voucher, voucher year 2024", time(repeats, [&] {
            accruals::voucherList(c, {0, 2024}, accruals::VoucherSort::TaxpayerNo);
        }),
        15000);
    // The two lists as their windows read them, in every order the windows offer: the first row
    // (read in pages, and of the one statement for comparison), then rows and total together on
    // a connection of their own while the window's thread is asked every few milliseconds (the
    // longest wait between two looks is how long the window could not answer).
    const accruals::TaxpayerListFilter taxpayers{0, 0, 2024};
    const accruals::VoucherListFilter vouchers{0, 2024};
    accruals::ListReading oneStatement;
    oneStatement.paged = false;
    qint64 longestWait = 0;
    const auto asideRead = [&](const std::function<void(db::Connection&)>& read) {
        QElapsedTimer between;
        between.start();
        db::runInBackground(params, read, [&](qint64, qint64) {
            longestWait = std::max(longestWait, between.restart());
            return true;
        });
    };
    const std::pair<const char*, accruals::TaxpayerSort> taxpayerSorts[] = {
        {"Mükellef No", accruals::TaxpayerSort::TaxpayerNo},
        {"Sicil No", accruals::TaxpayerSort::RegistryNo},
        {"Adı,Soyadı", accruals::TaxpayerSort::Name}};
    for (const auto& [caption, sort] : taxpayerSorts) {
        const QString what = QStringLiteral("list by taxpayer, \"%1\"").arg(QString::fromUtf8(caption));
        row(qPrintable(what + ": first row"), time(repeats, [&, sort = sort] {
                accruals::forEachTaxpayerRow(c, taxpayers, sort, [](const accruals::TaxpayerAccrualRow&) { return false; });
            }),
            300);
        row(what + ": first row, one statement", time(repeats, [&, sort = sort] {
                accruals::forEachTaxpayerRow(
                    c, taxpayers, sort, [](const accruals::TaxpayerAccrualRow&) { return false; }, oneStatement);
            }),
            QStringLiteral("(as before)"));
        row(qPrintable(what + ": rows and total read aside"), time(repeats, [&, sort = sort] {
                asideRead([&](db::Connection& own) {
                    accruals::forEachTaxpayerRow(own, taxpayers, sort,
                                                 [](const accruals::TaxpayerAccrualRow&) { return true; });
                    accruals::taxpayerListTotal(own, taxpayers);
                });
            }),
            15000);
    }
    const std::pair<const char*, accruals::VoucherSort> voucherSorts[] = {
        {"Mükellef No", accruals::VoucherSort::TaxpayerNo},
        {"Adı,Soyadı", accruals::VoucherSort::Name},
        {"Sicil No", accruals::VoucherSort::RegistryNo},
        {"Fiş Numarası", accruals::VoucherSort::VoucherNo}};
    for (const auto& [caption, sort] : voucherSorts) {
        const QString what = QStringLiteral("list by voucher, \"%1\"").arg(QString::fromUtf8(caption));
        row(qPrintable(what + ": first row"), time(repeats, [&, sort = sort] {
                accruals::forEachVoucherRow(c, vouchers, sort, [](const accruals::VoucherAccrualRow&) { return false; });
            }),
            300);
        row(what + ": first row, one statement", time(repeats, [&, sort = sort] {
                accruals::forEachVoucherRow(
                    c, vouchers, sort, [](const accruals::VoucherAccrualRow&) { return false; }, oneStatement);
            }),
            QStringLiteral("(as before)"));
        row(qPrintable(what + ": rows and total read aside"), time(repeats, [&, sort = sort] {
                asideRead([&](db::Connection& own) {
                    accruals::forEachVoucherRow(own, vouchers, sort,
                                                [](const accruals::VoucherAccrualRow&) { return true; });
                    accruals::voucherListTotal(own, vouchers);
                });
            }),
            15000);
    }
    verdict("  the window's longest wait between two looks, ms", double(longestWait), 100, false);
    // In name order, over every name shape: the rows and the total read in pages, as the window
    // reads them and in pages of the name index to the end, against those of the one statement.
    {
        accruals::ListReading toTheEnd;
        toTheEnd.firstScreen = std::numeric_limits<int>::max();
        toTheEnd.mostPages = std::numeric_limits<int>::max();
        const std::pair<const char*, accruals::ListReading> readings[] = {{"as the window reads", {}},
                                                                          {"in pages to the end", toTheEnd}};
        struct Tally {
            qint64 rows = 0;
            Money total;
        };
        const auto taxpayerTally = [&](const accruals::ListReading& reading) {
            Tally t;
            accruals::forEachTaxpayerRow(
                c, taxpayers, accruals::TaxpayerSort::Name,
                [&t](const accruals::TaxpayerAccrualRow& r) {
                    ++t.rows;
                    t.total = t.total + r.TOPTHK;
                    return true;
                },
                reading);
            return t;
        };
        const auto voucherTally = [&](const accruals::ListReading& reading) {
            Tally t;
            accruals::forEachVoucherRow(
                c, vouchers, accruals::VoucherSort::Name,
                [&t](const accruals::VoucherAccrualRow& r) {
                    ++t.rows;
                    t.total = t.total + r.TOPTHK;
                    return true;
                },
                reading);
            return t;
        };
        for (const auto& [list, tally] : {std::pair{"list by taxpayer", std::function<Tally(const accruals::ListReading&)>(taxpayerTally)},
                                          std::pair{"list by voucher", std::function<Tally(const accruals::ListReading&)>(voucherTally)}}) {
            const Tally whole = tally(oneStatement);
            for (const auto& [how, reading] : readings) {
                const Tally paged = tally(reading);
                std::printf("%s, \"Adı,Soyadı\", %s: rows %lld of the one statement's %lld; total %s of %s\n", list,
                            how, static_cast<long long>(paged.rows), static_cast<long long>(whole.rows),
                            qPrintable(paged.total.toDisplay()), qPrintable(whole.total.toDisplay()));
                verdict("  rows the pages missed or doubled", double(std::llabs(paged.rows - whole.rows)), 0, false);
                verdict("  lira the pages' total is off", std::abs((paged.total - whole.total).toDouble()), 0, false);
            }
        }
    }
    row("monthly accrual and collection summary, 2024", time(repeats, [&] {
            accruals::monthlySummary(c, "2", accruals::YearChoice::of(2024));
        }),
        10000);
    row("per-account accrual and collection summary, 2024", time(repeats, [&] {
            accruals::accountCollectionSummary(c, "2", accruals::YearChoice::of(2024), false);
        }),
        15000);
    accruals::setListStatementLog({});

    const report::HeaderInfo header{"BENCH BELEDİYESİ", "TAHAKKUK", QImage(), QDate(2025, 1, 2)};
    streamedPrint("the year's dispatch list", accruals::TQRTHKLIST2(header).layout(year, "2024"),
                  folder + "/accrual_lists_bench.pdf", [&](const auto& add) {
                      accruals::forEachDispatchRow(c, year, accruals::DispatchSort::VoucherNo,
                                                   [&](const accruals::DispatchRow& r) {
                                                       add(accruals::TQRTHKLIST2::values(r));
                                                       return true;
                                                   });
                  });
    streamedPrint("the list by taxpayer, tax year 2024", accruals::TQRTHKLIST1(header).layout("TÜMÜ", "2024"),
                  folder + "/accrual_lists_bench.pdf", [&](const auto& add) {
                      accruals::forEachTaxpayerRow(c, {0, 0, 2024}, accruals::TaxpayerSort::TaxpayerNo,
                                                   [&](const accruals::TaxpayerAccrualRow& r) {
                                                       add(accruals::TQRTHKLIST1::values(r));
                                                       return true;
                                                   });
                  });
    c.close();

    // The plans, with the parameters as placeholders.
    const QString script = folder + "/accrual_lists_plans.sql";
    {
        QFile f(script);
        if (f.open(QIODevice::WriteOnly | QIODevice::Text)) {
            QTextStream out(&f);
            out << "SET PLANONLY ON;\n";
            static const QRegularExpression named(QStringLiteral(":[A-Z][A-Z0-9_]*"));
            for (QString sql : statements) out << sql.replace(named, QStringLiteral("?")) << ";\n";
        }
    }
    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-i"), script, path});
    if (isql.waitForFinished(120000)) {
        std::printf("\nplans:\n%s\n", isql.readAll().constData());
    } else {
        std::printf("\n(isql-fb could not show the plans)\n");
    }
    if (!keep) QFile::remove(path);
    return 0;
}
