// The accrual list layouts on a city: layout 0's first page of a month (by voucher number and by
// name), layout 1's first page of taxpayers, a lookup, the refresh of a taxpayer with 50 vouchers,
// layout 2's charges over 500 open lines, and the consistency check of a month and its "Detay
// Yok" pass over every voucher.
//
// Usage: bench_accrual_layouts_bench [persons] [ledger lines] [repeats]
//        (defaults 400000, 4000000, 10: 500,000 vouchers of 8 lines; dated on 15 January of twelve
//        years, so one month holds about 42,000 of them)
// ZERPA_BENCH_DIR names the folder for the database file (default: a temporary folder);
// ZERPA_BENCH_REUSE set keeps using a city an earlier run left there.
// The goals (ms, the slowest run): page by number 300, by name 1000, a year's or every year's
// first page in any order 300 (the window's first rows: the page alone; with the count after it), taxpayer page 300,
// lookup 50, refresh 100, charges 100, month check 3000, "Detay Yok" 5000.

#include "city/bench_support.h"
#include "city/city.h"
#include "city/ledgers.h"

#include "accruals/accrual_check.h"
#include "accruals/accrual_layouts.h"
#include "platform/db/connection.h"
#include "shell/calculations.h"
#include "office/schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

using city::Timing;
using city::row;
using city::time;

int main(int argc, char** argv)
{
    city::setRowStyle({52, 2});
    QCoreApplication app(argc, argv);
    const int persons = argc > 1 ? std::atoi(argv[1]) : 400000;
    const qint64 lines = argc > 2 ? std::atoll(argv[2]) : 4000000;
    const int repeats = argc > 3 ? std::atoi(argv[3]) : 10;

    const city::BenchFile file(QStringLiteral("accrual_layouts_bench.fdb"), city::BenchFile::Reuse::Asked);
    const QString& path = file.path();
    const bool reuse = file.reused();

    city::Shape shape;
    shape.persons = persons;
    shape.properties = 0;
    shape.ledgerLines = lines;
    shape.linesPerVoucher = 8;
    shape.firstYear = 2013;
    shape.years = 12;
    db::ConnectionParams params;
    params.database = path;
    QElapsedTimer building;
    building.start();
    // ZERPA_BENCH_REUSE: the city of an earlier run with the same arguments is kept and reused.
    if (!reuse) shell::createWorkingYearDatabase(params);
    db::Connection c(params);
    c.open();
    city::HolderLedger fifty;
    fifty.holder = persons + 1;
    fifty.firstVoucher = shape.vouchers() + 1;
    fifty.firstLine = lines + 1;
    fifty.vouchers = 50;
    city::HolderLedger open;
    open.holder = persons + 2;
    open.firstVoucher = fifty.firstVoucher + fifty.vouchers;
    open.firstLine = fifty.firstLine + qint64(fifty.vouchers) * fifty.linesPerVoucher;
    open.vouchers = 125;
    open.paidPercent = 0;
    if (!reuse) {
        city::Counts counts;
        city::addPersons(c, shape, counts);
        city::addLedger(c, shape, counts);
        // A taxpayer with 50 vouchers, and one with 500 open lines.
        city::addHolderLedger(c, fifty);
        city::addHolderLedger(c, open);
        c.exec("INSERT INTO FAIZ (TAR, ORAN) VALUES ('2010-01-01', 2.5)");
    }
    std::printf("city: %d taxpayers, %lld vouchers, %lld lines (built in %.1f s)\n", persons,
                static_cast<long long>(shape.vouchers()), static_cast<long long>(lines), building.elapsed() / 1000.0);

    const accruals::Layout0Filter month{-1, "", "2024", 1};
    const QDateTime now(QDate(2024, 6, 10), QTime(10, 0));
    const shell::RateCache rates(c);
    const shell::CalculationSettings calc;
    std::printf("%-52s %9s %9s %9s\n", "ms", "first", "median", "slowest");
    // The month's last row in voucher order: the list's pages go on by key, so its pages are walked
    // to the end (not timed).
    qint64 searched = 0;
    for (std::optional<accruals::Layout0Row> after;;) {
        const QList<accruals::Layout0Row> page = accruals::layout0Page(c, month, accruals::Layout0Order::VoucherNo, after, 5000);
        if (page.isEmpty()) break;
        after = page.last();
        searched = page.last().MUKNO;
    }
    // The window reads the count of rows and the first page.
    row("layout 0: first page of a month, by voucher no.", time(repeats, [&] {
            accruals::layout0Count(c, month);
            accruals::layout0Page(c, month, accruals::Layout0Order::VoucherNo, std::nullopt, 200);
        }),
        300);
    row("layout 0: first page of a month, by name", time(repeats, [&] {
            accruals::layout0Count(c, month);
            accruals::layout0Page(c, month, accruals::Layout0Order::Name, std::nullopt, 200);
        }),
        1000);
    // The first page of a year and of every year in each order the window offers ("Sıralama"):
    // the window reads them aside, but the clerk waits for them all the same.
    const char* const orderNames[] = {"voucher no.", "taxpayer no.", "name", "registry no."};
    for (const bool everyYear : {false, true}) {
        const accruals::Layout0Filter filter{-1, "", everyYear ? QString() : QStringLiteral("2024"), 0};
        for (int o = 0; o < 4; ++o)
            row(QStringLiteral("layout 0: first page of %1, by %2")
                    .arg(everyYear ? QStringLiteral("every year") : QStringLiteral("a year"), QLatin1String(orderNames[o]))
                    .toStdString()
                    .c_str(),
                time(repeats, [&] {
                    accruals::layout0Count(c, filter);
                    accruals::layout0Page(c, filter, accruals::Layout0Order(o), std::nullopt, 200);
                }),
                300);
    }
    // The window shows the first page as soon as it is read and reads the count after it, in the
    // same unit: its first rows wait for the page alone.
    for (const bool everyYear : {false, true}) {
        const accruals::Layout0Filter filter{-1, "", everyYear ? QString() : QStringLiteral("2024"), 0};
        for (int o = 0; o < 4; ++o)
            row(QStringLiteral("layout 0: first rows of %1, by %2")
                    .arg(everyYear ? QStringLiteral("every year") : QStringLiteral("a year"), QLatin1String(orderNames[o]))
                    .toStdString()
                    .c_str(),
                time(repeats, [&] { accruals::layout0Page(c, filter, accruals::Layout0Order(o), std::nullopt, 200); }),
                300);
    }
    // By name the page walks the persons' name index; the one statement it stands for sorts every
    // voucher of the filter (the way the page was read before), timed beside it.
    for (const bool everyYear : {false, true}) {
        const accruals::Layout0Filter filter{-1, "", everyYear ? QString() : QStringLiteral("2024"), 0};
        row(QStringLiteral("layout 0: %1 by name, the one statement")
                .arg(everyYear ? QStringLiteral("every year") : QStringLiteral("a year"))
                .toStdString()
                .c_str(),
            time(repeats, [&] {
                accruals::layout0Count(c, filter);
                db::Params params;
                auto q = c.prepare(accruals::layout0PageStatement(c, filter, accruals::Layout0Order::Name, std::nullopt,
                                                                  200, params));
                q.bind(params).exec();
                while (q.next()) {
                }
            }),
            300);
    }
    // Where the first page's time goes: the count of the filter's vouchers alone, and the page
    // by name alone.
    for (const bool everyYear : {false, true}) {
        const accruals::Layout0Filter filter{-1, "", everyYear ? QString() : QStringLiteral("2024"), 0};
        const QString what = everyYear ? QStringLiteral("every year") : QStringLiteral("a year");
        row(QStringLiteral("layout 0: %1, the count alone").arg(what).toStdString().c_str(),
            time(repeats, [&] { accruals::layout0Count(c, filter); }), 300);
        row(QStringLiteral("layout 0: %1, the page by name alone").arg(what).toStdString().c_str(),
            time(repeats, [&] { accruals::layout0Page(c, filter, accruals::Layout0Order::Name, std::nullopt, 200); }),
            300);
    }
    row("layout 0: search a taxpayer in a month, by name", time(repeats, [&] {
            // A taxpayer of the month's last page.
            accruals::layout0TaxpayerPosition(c, month, accruals::Layout0Order::Name, searched);
        }),
        1000);
    row("layout 1: first page of taxpayers",
        time(repeats, [&] { accruals::taxpayerPageAfter(c, accruals::TaxpayerOrder::TaxpayerNo, std::nullopt, 200); }), 300);
    row("layout 1: lookup by registry number, its page read", time(repeats, [&] {
            const auto found = accruals::lookupTaxpayer(c, accruals::LookupKind::RegistryNo, QString::number(persons / 2));
            accruals::TaxpayerListRow from;
            from.MUKNO = found.taxpayer->MUKNO;
            from.TEKSICNO = found.taxpayer->TEKSICNO;
            accruals::taxpayerPageAfter(c, accruals::TaxpayerOrder::TaxpayerNo, from, 200, true);
        }),
        50);
    row("layout 1: a deep page (after row 300,000)", time(repeats, [&] {
            accruals::TaxpayerListRow after;
            after.MUKNO = 300000;
            accruals::taxpayerPageAfter(c, accruals::TaxpayerOrder::TaxpayerNo, after, 200);
        }),
        300);
    row("layout 1: refresh a taxpayer of 50 vouchers", time(repeats, [&] {
            accruals::taxpayerVouchers(c, fifty.holder, fifty.holder, "2024", accruals::VoucherAmounts::Lines, now);
            accruals::taxpayerTotals(c, fifty.holder, fifty.holder);
        }),
        100);
    row("layout 2: charges over 500 open lines",
        time(repeats, [&] { accruals::lateChargeTotal(c, rates, calc, open.holder, open.holder, now); }), 100);
    row("check: \"Tutar Hatalı\" over a month", time(repeats, [&] { accruals::amountFindings(c, month); }), 3000);
    row("check: \"Detay Yok\" over every voucher", time(repeats, [&] { accruals::noLineFindings(c); }), 5000);
    // The city numbers its persons without a gap; a real registry has gaps (deleted persons). One
    // person in ten is taken out, inside a unit rolled back after the rows (the city is kept as
    // built): those without a voucher leave a gap alone, those with one leave vouchers without a
    // person, which the page by name shows first.
    {
        db::Transaction unit(c);
        c.exec("DELETE FROM SICIL WHERE MOD(TEKSICNO,10)=7 AND NOT EXISTS(SELECT 1 FROM TAHAK T WHERE T.TEKSICNO=SICIL.TEKSICNO)");
        c.exec("DELETE FROM SICIL WHERE MOD(TEKSICNO,100)=3");
        const accruals::Layout0Filter every{-1, "", QString(), 0};
        std::printf("with gaps: %d persons left, %d gaps\n", c.scalar("SELECT COUNT(*) FROM SICIL").toInt(),
                    c.scalar("SELECT COUNT(*) FROM (SELECT TEKSICNO N, LEAD(TEKSICNO) OVER (ORDER BY TEKSICNO) M FROM SICIL)"
                             " WHERE M>N+1").toInt());
        row("layout 0: first rows of every year, by name, gaps",
            time(repeats, [&] { accruals::layout0Page(c, every, accruals::Layout0Order::Name, std::nullopt, 200); }), 300);
        row("layout 0: the numbers of the vouchers without a person, gaps",
            time(repeats, [&] { accruals::personlessVoucherNumbers(c); }), 300);
        row("layout 0: every year by name, the one statement, gaps", time(repeats, [&] {
                db::Params params;
                auto q = c.prepare(accruals::layout0PageStatement(c, every, accruals::Layout0Order::Name, std::nullopt,
                                                                  200, params));
                q.bind(params).exec();
                while (q.next()) {
                }
            }),
            300);
        unit.rollback();
    }
    std::printf("month rows: %d\n", accruals::layout0Count(c, month));
    c.close();
    return 0;
}
