// The transfer to accounting: stamping a month of 60,000 collection vouchers through the whole
// two-database protocol (numbers, stamps with their totals check, the dispatch-list row and the
// pending record, the voucher, the settlement), and the recovery over 10,000 dispatch lists of
// which some transfers were left unsettled (half with their voucher written, half without).
//
// Usage: bench_accounting_transfer_bench [vouchers] [lists] [pending]   (defaults 60000, 10000, 200)
// The goals: the month's transfer under 10 s, the recovery under 1 s.

#include "accounting/transfer_frame.h"
#include "collections/collection_dispatch.h"
#include "platform/db/connection.h"
#include "platform/db/firebird_database.h"
#include "office/schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

class HeaderWriter : public accounting::VoucherWriter {
public:
    void writeVoucher(db::Connection& acc, const accounting::VoucherKey& key) override
    {
        acc.exec("INSERT INTO " + key.headerTable() + "(KAYNO,YIL) VALUES (:K,'2024')", {{"K", key.KAYNO}});
    }
};

void report(const char* what, double ms, double goalMs)
{
    std::printf("%-58s %10.1f ms  goal %8.0f ms  %s\n", what, ms, goalMs, ms <= goalMs ? "MET" : "MISSED");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int vouchers = argc > 1 ? std::atoi(argv[1]) : 60000;
    const int lists = argc > 2 ? std::atoi(argv[2]) : 10000;
    const int pending = argc > 3 ? std::atoi(argv[3]) : 200;
    QTemporaryDir dir;
    db::ConnectionParams mp;
    mp.database = dir.path() + "/main.fdb";
    shell::createWorkingYearDatabase(mp);
    db::ConnectionParams ap;
    ap.database = dir.path() + "/QUENTOR.GDB";
    db::createFirebirdDatabase(ap);
    db::Connection main(mp);
    main.open();
    db::Connection acc(ap);
    acc.open();
    for (const QString& s : shell::schemaStatements("accounting/accounting_database.sql")) acc.exec(s);

    // A month of desk vouchers: 60,000 in March, a few in other months around it.
    Money normal;
    {
        db::Transaction unit(main);
        auto q = main.prepare("INSERT INTO TAHSIL(TUR,THSFISNO,TEKSICNO,MUKNO,TARIH,ODTUR,VEZNO,USRNO,TUTAR,MAKNO,"
                              "THSTUR,VEZ) VALUES ('2',:F,1,1,:T,'N',1,1,:A,:F,'N','E')");
        for (int i = 1; i <= vouchers + 2000; ++i) {
            const QDate day = i <= vouchers ? QDate(2024, 3, 1 + i % 31) : QDate(2024, 4, 1 + i % 30);
            const Money amount = Money::fromUnits(qint64(1000 + i % 9000) * 100);
            if (i <= vouchers) normal += amount;
            q.bind({{"F", i}, {"T", day}, {"A", amount.toVariant()}});
            q.exec();
        }
        unit.commit();
    }
    collections::CollectionDispatch d;
    d.selection.mode = collections::DispatchMode::DateRange;
    d.selection.startText = "01/03/2024";
    d.selection.endText = "31/03/2024";
    d.selection.workYear = "2024";
    d.TOPTHS = d.listTotal = d.linesStored = d.ThsSummaryTotal = normal;
    accounting::TransferPlan plan;
    plan.row = accounting::collectionDispatchRow(d, 1, "BENCH");
    plan.stamp = [d](db::Connection& m, qint64 IRSNO) { return accounting::TAHSILYAZ(m, d, IRSNO); };
    HeaderWriter writer;
    QElapsedTimer clock;
    clock.start();
    const accounting::TransferOutcome out = accounting::runTransfer(main, acc, plan, writer);
    const double transferMs = clock.nsecsElapsed() / 1e6;
    if (out.status != accounting::TransferStatus::Posted || out.stamped != vouchers) {
        std::fprintf(stderr, "transfer did not post the month (%d stamped)\n", out.stamped);
        return 1;
    }
    report("transfer of a month (60,000 vouchers), whole protocol", transferMs, 10000);

    // 10,000 dispatch lists; the last `pending` of them left unsettled by dead transfers.
    {
        db::Transaction unit(main);
        auto row = main.prepare("INSERT INTO IRSALIYE(IRSNO,YIL,TUR,IRTUR,AKPAR,TUTAR) VALUES (:I,'2024','2','2','1',1)");
        auto rec = main.prepare("INSERT INTO IRSBEKLE(IRSNO,IRTUR,KAYNO,FISTAB,BAGNO) VALUES (:I,'2',:K,'Y',-1)");
        for (int i = 0; i < lists; ++i) {
            const qint64 IRSNO = 100000 + i;
            row.bind("I", IRSNO);
            row.exec();
            if (i >= lists - pending) {
                rec.bind({{"I", IRSNO}, {"K", 500000 + i}});
                rec.exec();
            }
        }
        unit.commit();
    }
    for (int i = lists - pending; i < lists; i += 2) acc.exec("INSERT INTO YEVMIYE(KAYNO) VALUES (:K)", {{"K", 500000 + i}});
    clock.restart();
    const accounting::RecoveryResult r = accounting::recoverTransfers(main, acc);
    const double recoveryMs = clock.nsecsElapsed() / 1e6;
    if (r.completed + r.undone != pending) {
        std::fprintf(stderr, "recovery settled %d of %d\n", r.completed + r.undone, pending);
        return 1;
    }
    report("recovery over 10,000 dispatch lists (200 unsettled)", recoveryMs, 1000);
    return 0;
}
