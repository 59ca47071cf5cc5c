// The collection list views on a city: TFRMTHSLST1's first page of taxpayers and its move to a
// typed number (with the panels of the taxpayer found), the day list of a busy day with its
// total and the position of its last voucher, and the panels of a taxpayer with 200 accrual
// vouchers and 200 collection vouchers.
//
// Usage: bench_collection_list_bench [persons] [collection vouchers of the year] [repeats]
//        (defaults 500000, 120000, 10; 40,000 of the year's vouchers fall on one busy day)
// ZERPA_BENCH_DIR names the folder for the database file (default: a temporary folder);
// ZERPA_BENCH_REUSE set keeps using a city an earlier run left there.
// The goals (ms, the slowest run): first page 300, move to a number 300, day list with its total
// 300 (by name, which joins and sorts every voucher of the day with its person, 1000), panels 50.

#include "city/bench_support.h"
#include "city/city.h"
#include "city/collection_year.h"
#include "city/ledgers.h"

#include "accruals/accrual_layouts.h"
#include "collections/collection_check.h"
#include "collections/collection_list_views.h"
#include "collections/tfrmthslst.h"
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

// What the taxpayer views read for the current taxpayer.
void panels(db::Connection& c, qint64 TEKSICNO, qint64 MUKNO, const QDateTime& now)
{
    collections::readPersonPanel(c, MUKNO);
    collections::unpaidVouchers(c, TEKSICNO, MUKNO, true, now);
    collections::taxpayerCollections(c, TEKSICNO, MUKNO, 2024, true);
    collections::openAccrualTotal(c, TEKSICNO, MUKNO);
    collections::collectedTotal(c, TEKSICNO, MUKNO, 2024);
    collections::collectedOn(c, TEKSICNO, MUKNO, now.date());
}

} // namespace

int main(int argc, char** argv)
{
    city::setRowStyle({56, 2});
    QCoreApplication app(argc, argv);
    const int persons = argc > 1 ? std::atoi(argv[1]) : 500000;
    city::CollectionYear year;
    year.vouchers = argc > 2 ? std::atoll(argv[2]) : 120000;
    year.peakVouchers = std::min<qint64>(40000, year.vouchers / 2);
    year.persons = persons;
    const int repeats = argc > 3 ? std::atoi(argv[3]) : 10;

    const city::BenchFile file(QStringLiteral("collection_list_bench.fdb"), city::BenchFile::Reuse::Asked);
    const QString& path = file.path();
    const bool reuse = file.reused();
    db::ConnectionParams params;
    params.database = path;
    if (!reuse) shell::createWorkingYearDatabase(params);
    db::Connection c(params);
    c.open();

    // One taxpayer above the city's persons with 200 accrual vouchers (four lines each, four in
    // ten paid) and 200 collection vouchers over the years.
    city::HolderLedger holder;
    holder.holder = persons + 1;
    holder.firstVoucher = 900000001;
    holder.firstLine = 900000001;
    holder.vouchers = 200;
    if (!reuse) {
        QElapsedTimer building;
        building.start();
        city::Shape shape;
        shape.persons = persons;
        city::Counts counts;
        city::addPersons(c, shape, counts);
        const city::CollectionYearCounts made = city::addCollectionYear(c, year);
        city::addHolderLedger(c, holder);
        db::Transaction unit(c);
        c.exec("EXECUTE BLOCK AS DECLARE I INTEGER; BEGIN I = 0; WHILE (I < 200) DO BEGIN"
               " INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO, TARIH, ODTUR, DUZ, ACIK, VEZNO, SERI, USRNO, TUTAR,"
               " MAKNO, BELGENO, THSTUR, VEZ, IRSNO) VALUES ('2', 800000000 + :I, " +
               QString::number(holder.holder) + ", " + QString::number(holder.holder) +
               ", DATEADD(-:I * 17 DAY TO CAST('2024-06-10' AS DATE)), 'N', 'VEZNEDAR', 'EMLAK', 3, 'A', 1,"
               " 10 + MOD(:I * 7, 300), 800000000 + :I, 0, 'N', '', 0); I = I + 1; END END");
        unit.commit();
        std::printf("city: %d taxpayers, %lld collection vouchers, %lld on the busy day (built in %.1f s)\n", persons,
                    static_cast<long long>(made.vouchers), static_cast<long long>(year.peakVouchers),
                    building.elapsed() / 1000.0);
    }

    const QDateTime now(QDate(2024, 6, 10), QTime(10, 0));
    std::printf("%-56s %9s %9s %9s\n", "ms", "first", "median", "slowest");

    // TFRMTHSLST1: the first page and the panels of its first taxpayer; then a typed number.
    row("TFRMTHSLST1: first page of taxpayers, its panels", time(repeats, [&] {
            const auto rows = accruals::taxpayerPageAfter(c, accruals::TaxpayerOrder::TaxpayerNo, std::nullopt, 200);
            panels(c, rows.value(0).TEKSICNO, rows.value(0).MUKNO, now);
        }),
        300);
    int k = 0;
    row("TFRMTHSLST1: move to a typed number, its page and panels", time(repeats, [&] {
            const QString typed = QString::number(persons / 3 + 7919 * ++k);
            const auto found = accruals::lookupTaxpayer(c, accruals::LookupKind::TaxpayerNo, typed);
            accruals::TaxpayerListRow from;
            from.MUKNO = found.taxpayer ? found.taxpayer->MUKNO : 0;
            from.TEKSICNO = found.taxpayer ? found.taxpayer->TEKSICNO : 0;
            accruals::taxpayerPageAfter(c, accruals::TaxpayerOrder::TaxpayerNo, from, 200, true);
            panels(c, from.TEKSICNO, from.MUKNO, now);
        }),
        300);

    // TFRMTHSLST: the busy day, its count and total and the first page, in each order.
    collections::DayListFilter day;
    day.date = year.peakDay;
    const collections::DayListSize size = collections::dayListSize(c, day);
    const qint64 last = collections::dayListCheckRows(c, day).value(size.count - 1).THSFISNO;
    std::printf("busy day: %d vouchers, total %s\n", size.count, qPrintable(size.total.toPlain(2)));
    row("TFRMTHSLST: busy day with its total, by voucher no.", time(repeats, [&] {
            collections::dayListSize(c, day);
            collections::dayListPage(c, day, std::nullopt, 200);
        }),
        300);
    for (const auto& [name, order] : {std::pair{"TFRMTHSLST: busy day with its total, by taxpayer no.",
                                                collections::DayListOrder::TaxpayerNo},
                                      std::pair{"TFRMTHSLST: busy day with its total, by receipt no.",
                                                collections::DayListOrder::ReceiptNo},
                                      std::pair{"TFRMTHSLST: busy day with its total, by name", collections::DayListOrder::Name}}) {
        collections::DayListFilter f = day;
        f.order = order;
        row(name, time(repeats, [&] {
                collections::dayListSize(c, f);
                collections::dayListPage(c, f, std::nullopt, 200);
            }),
            order == collections::DayListOrder::Name ? 1000 : 300);
    }
    row("  as it was: every row above it read", time(repeats, [&] {
            const auto at = collections::dayListVoucherPosition(c, day, last);
            collections::dayListPage(c, day, std::nullopt, (at.value_or(0) / 200 + 1) * 200);
        }),
        0);
    row("TFRMTHSLST: stand on the day's last voucher (after a save)", time(repeats, [&] {
            // As the window does after a save: the list queried again, its first page shown, then
            // the saved voucher stood on and the rows the grid shows around it.
            collections::DayListModel model(c);
            model.query(day);
            model.row(0);
            const auto at = model.locate(last);
            if (!at) std::abort();
            for (int i = std::max(0, *at - 30); i <= *at; ++i)
                if (!model.row(i)) std::abort();
        }),
        300);

    // The panels of the taxpayer with 200 vouchers of each kind.
    row("panels of a taxpayer with 200 vouchers", time(repeats, [&] { panels(c, holder.holder, holder.holder, now); }), 50);
    std::printf("holder: %lld unpaid accrual vouchers, %lld collection vouchers\n",
                static_cast<long long>(collections::unpaidVouchers(c, holder.holder, holder.holder, true, now).size()),
                static_cast<long long>(collections::taxpayerCollections(c, holder.holder, holder.holder, 0, true).size()));
    c.close();
    return 0;
}
