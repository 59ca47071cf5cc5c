// A deposit left by one desk and spent by another, walked across every subsystem it reaches, on
// one server database (the private Firebird server on loopback) with two desks on their own
// connections and the accounting database beside it on the same server.
//
// Desk A takes a bank payment of taxpayer 1 above his debt: the rest stays on deposit. Desk B
// spends that deposit on another open line. Desk A's undo of the first voucher is refused
// (DepositSpent) and changes nothing: not the ledger, not the deposit, not the accounting
// database. Desk B's voucher is undone, then desk A's goes through, desk B pays every open line
// again, and the day goes to accounting. The deposit is never below zero after any step; after
// every transfer accounting holds per account what the live vouchers collected (the transfers
// less the reversals of the cancelled ones), and at the end the ledger's own check finds nothing.
//
// Two roads, as the functions allow them: a cancellation, whose first voucher went to accounting
// before desk B spent its deposit and whose second was transferred before its cancellation (the
// next transfer reverses both); and a deletion, which only a voucher not yet transferred allows
// (a transferred one is refused as Transferred before its deposit is looked at), so that road
// reaches accounting once, at its end.
//
// The walk lives beside the transfer tests: the collections' test executable does not link the
// accounting library that sits above it.

#include "accounting/collection_journal.h"
#include "accounting/transfer_frame.h"
#include "accounting/transfer_rows.h"
#include "accounting_fixture.h"
#include "collection_transfer_fixture.h"
#include "collections/collection_codes.h"
#include "collections/collection_deletion.h"
#include "collections/collection_deposits.h"
#include "collections/collection_dispatch.h"
#include "collections/collection_save_fixture.h"
#include "office/schema.h"
#include "support/ledger_findings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using namespace accounting;
using accounting_fixture::lira;
using namespace transfer_fixture;
using save_fixture::draftOf;
using save_fixture::pickedLine;
using save_fixture::tableRows;

const QDateTime kNow(kDay, QTime(11, 0));

// One road of the walk. Steps: A desk A pays line 5001 by bank leaving 150.00 on deposit; B desk
// B pays line 5003 by bank from that deposit; x desk A tries to undo A's voucher (refused,
// nothing changed); T the day goes to accounting; b desk B's voucher undone; a desk A's voucher
// undone; P desk B pays every open line in cash.
struct Road {
    const char* name;
    bool cancelling;
    const char* steps;
    int reversals;   // reversals posted at the end
};

const QList<Road> kRoads = {
    {"cancellation", true, "ATBxTxbaPT", 2},
    {"deletion", false, "ABxbaPT", 0},
};

const Money kLeft = lira("150");

class TwoDesksDepositWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = testing_support::testServer();
        if (!server.available()) GTEST_SKIP() << "no test server (run through ./dev test)";
        ensureQApplication();
        settings.ETANIM.IZL = "E";
        settings.ETANIM.MAKDUR = "E";
        settings.registry.YIL = "2024";
    }
    void TearDown() override { drop(); }

    // A fresh working-year database and accounting database on the server; taxpayer 1 owes a past
    // year's 100.00 on "01", 200.00 + 40.00 VAT on "05" and 35.00 on "01".
    void make()
    {
        static int made = 0;
        const QString name = QString("depwalk%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
        params = server.params(name + ".fdb");
        QFile::remove(params.database);
        shell::createWorkingYearDatabase(params);
        a = std::make_unique<db::Connection>(params);
        b = std::make_unique<db::Connection>(params);
        a->open();
        b->open();
        db::Connection& c = *a;
        buildLedger(c);
        c.exec(c.dialect().setGeneratorStatement("EMKAYNO", 10));
        before = save_fixture::untouchable(c);

        accFile = server.folder + "/" + name + "acc/QUENTOR.GDB";
        QDir().mkpath(QFileInfo(accFile).path());
        QFile::remove(accFile);
        db::ConnectionParams ap = params;
        ap.database = accFile;
        db::createFirebirdDatabase(ap);
        acc = std::make_unique<db::Connection>(ap);
        acc->open();
        for (const QString& statement : shell::schemaStatements("accounting/accounting_database.sql"))
            acc->exec(statement);
        acc->exec("INSERT INTO BIRIM(YIL,BKOD,BIRIM) VALUES ('2024','46.01','Mali Hizmetler')");
        acc->exec("INSERT INTO TANIM(TMDUR,SAY,SUNV) VALUES ('E','Ali Saymaz','Muhasebe Müdürü')");
    }
    void drop()
    {
        if (!a) return;
        a->close();
        b->close();
        acc->close();
        a.reset();
        b.reset();
        acc.reset();
        QFile::remove(params.database);
        QFile::remove(accFile);
    }

    // A bank voucher of the line paid from the deposit, as the deposit dialog reads it at this
    // desk, with `sent` put on deposit now.
    qint64 payByBank(db::Connection& c, qint64 HARNO, const char* charge, Money sent)
    {
        collections::CollectionDraft d = draftOf({pickedLine(c, HARNO, charge)}, 1, QString::number(20 + HARNO % 10));
        d.depositSent = sent;
        d.deposit = collections::previousDeposits(c, 1) + sent;
        const collections::SaveResult r = collections::KAYITISLEMI(c, settings, d, kNow);
        EXPECT_EQ(r.outcome, collections::SaveOutcome::Saved) << collections::saveMessage(r).toStdString();
        return r.THSFISNO;
    }
    // Every open line of the taxpayer paid in cash at the desk.
    qint64 payOpenLines(db::Connection& c)
    {
        QList<collections::PickedRow> picked;
        auto q = c.prepare("SELECT HARNO FROM THKTHS WHERE TUR='2' AND COALESCE(THSFISNO,0)=0 ORDER BY HARNO");
        q.exec();
        while (q.next()) picked << pickedLine(c, q.value(0).toLongLong(), "1.25");
        EXPECT_FALSE(picked.isEmpty());
        const collections::SaveResult r = collections::KAYITISLEMI(c, settings, draftOf(picked, 0), kNow);
        EXPECT_EQ(r.outcome, collections::SaveOutcome::Saved) << collections::saveMessage(r).toStdString();
        return r.THSFISNO;
    }
    Money voucherTotal(qint64 THSFISNO)
    {
        return Money::fromVariant(a->scalar("SELECT TUTAR FROM TAHSIL WHERE THSFISNO=:F", {{"F", THSFISNO}}));
    }

    // The voucher as the list holds it, undone at the desk as its command does: the check before
    // the question (a transferred voucher's cancellation is acknowledged), then the undo.
    collections::UndoResult undo(db::Connection& c, qint64 THSFISNO, bool cancelling)
    {
        auto q = c.prepare("SELECT TEKSICNO, MUKNO, MAKNO, TARIH, TUTAR, VEZ, THSTUR FROM TAHSIL WHERE TUR='2' AND"
                           " THSFISNO=:F");
        q.bind("F", THSFISNO).exec();
        EXPECT_TRUE(q.next());
        collections::UndoRequest u;
        u.TEKSICNO = q.value(0).toLongLong();
        u.MUKNO = q.value(1).toLongLong();
        u.THSFISNO = THSFISNO;
        u.MAKNO = q.value(2).toLongLong();
        u.TARIH = q.value(3).toDate();
        u.TUTAR = Money::fromVariant(q.value(4));
        u.VEZ = q.value(5).toString();
        u.THSTUR = q.value(6).toString();
        if (!cancelling) {
            const collections::UndoCheck check = collections::checkDeletion(c, settings, u);
            if (!check.mayGoOn()) return {check.outcome, check.message};
            const collections::DeletionResult d = collections::runDeletion(c, settings, u, kNow);
            return {d.outcome, d.message};
        }
        bool transferred = false;
        const collections::UndoCheck check = collections::checkCancellation(c, settings, u, &transferred);
        if (!check.mayGoOn()) return {check.outcome, check.message};
        u.transferredAcknowledged = transferred;
        return collections::runCancellation(c, settings, u, kNow);
    }

    // Everything an undo could touch, read at the other desk: the ledger, the vouchers, the
    // deposit movements, the cancellation log, the reversals due, the audit, and accounting.
    QStringList everything()
    {
        QStringList rows;
        for (const auto& [table, order] :
             {std::pair{"THKTHS", "HARNO"}, std::pair{"TAHSIL", "THSFISNO"}, std::pair{"EMANET", "HARNO"},
              std::pair{"IPTAL", "THSFISNO, HARNO"}, std::pair{"TERSKAYIT", "THSFISNO, SIRA"},
              std::pair{"IZLEM", "TARIH, SAAT, ACIK, KAYNO2"}})
            rows << QString(table) + ": " + tableRows(*b, table, "1=1", order).join(" / ");
        for (const auto& [table, order] : {std::pair{"YEVMIYE", "KAYNO"}, std::pair{"MUHHAR", "KAYNO, HARNO"}})
            rows << QString(table) + ": " + tableRows(*acc, table, "1=1", order).join(" / ");
        return rows;
    }

    // What the accounting database holds per account (debit less credit), over every voucher.
    Nets posted() { return postedNets(*acc); }
    // What the live vouchers of the day collected, posted at once.
    Nets kept() { return netsOf(prepare(*a, CollectionLayout::PerRow, {}, false).writer->voucher().lines); }
    Money cashKept()
    {
        return Money::fromVariant(a->scalar("SELECT SUM(TUTAR) FROM TAHSIL WHERE TUR='2' AND THSTUR='N'"));
    }
    int reversalsPosted()
    {
        return acc->scalar("SELECT COUNT(*) FROM YEVMIYE WHERE ACIK STARTING WITH 'İPTAL TERS KAYDI'").toInt();
    }
    // After a transfer every live voucher is in accounting: it holds per account what they
    // collected (the cancelled ones reversed), and on the bank and cash accounts what the desks kept.
    void expectAccountingHoldsTheLiveVouchers()
    {
        const Nets n = posted();
        EXPECT_FALSE(text(n).isEmpty());
        EXPECT_EQ(text(n).toStdString(), text(kept()).toStdString());
        const Money taken = (n.count("102.01") ? n.at("102.01") : Money()) + (n.count("108.02") ? n.at("108.02") : Money());
        EXPECT_EQ(taken.toPlain(2).toStdString(), cashKept().toPlain(2).toStdString());
    }

    testing_support::TestServer server;
    db::ConnectionParams params;
    QString accFile;
    std::unique_ptr<db::Connection> a;
    std::unique_ptr<db::Connection> b;
    std::unique_ptr<db::Connection> acc;
    shell::GlobalSettings settings;
    QStringList before;
};

} // namespace

TEST_F(TwoDesksDepositWalk, ASpentDepositHoldsItsVoucherUntilTheSpendingOneIsUndone)
{
    for (const Road& road : kRoads) {
        SCOPED_TRACE(road.name);
        make();
        qint64 left = 0, spending = 0;
        Money deposit;   // what the taxpayer should have on deposit after each step
        int transfers = 0;
        for (const char step : QByteArray(road.steps)) {
            SCOPED_TRACE(QString("step %1").arg(QChar(step)).toStdString());
            switch (step) {
            case 'A': {
                // A payment of 100.00 + 2.50 with 150.00 more than it needs, by bank.
                const Money total = lira("102.50");
                left = payByBank(*a, 5001, "2.50", total + kLeft);
                ASSERT_GT(left, 0);
                EXPECT_EQ(voucherTotal(left).toPlain(2).toStdString(), total.toPlain(2).toStdString());
                deposit += kLeft;
                break;
            }
            case 'B':
                spending = payByBank(*b, 5003, "0", Money());
                ASSERT_GT(spending, 0);
                deposit -= voucherTotal(spending);
                break;
            case 'x': {
                const QStringList stored = everything();
                const collections::UndoResult r = undo(*a, left, road.cancelling);
                EXPECT_EQ(int(r.outcome), int(collections::UndoOutcome::DepositSpent)) << r.message.toStdString();
                EXPECT_EQ(r.message.toStdString(), collections::kDepositSpentMessage.toStdString());
                EXPECT_EQ(everything().join('\n').toStdString(), stored.join('\n').toStdString());
                break;
            }
            case 'T': {
                const TransferOutcome out = transfer(*a, *acc, CollectionLayout::PerRow);
                ASSERT_EQ(out.status, TransferStatus::Posted) << out.message.toStdString() << out.detail.toStdString();
                ++transfers;
                expectAccountingHoldsTheLiveVouchers();
                break;
            }
            case 'b': {
                const Money total = voucherTotal(spending);
                const collections::UndoResult r = undo(*b, spending, road.cancelling);
                EXPECT_EQ(int(r.outcome), int(collections::UndoOutcome::Done)) << r.message.toStdString();
                deposit += total;
                break;
            }
            case 'a': {
                const collections::UndoResult r = undo(*a, left, road.cancelling);
                EXPECT_EQ(int(r.outcome), int(collections::UndoOutcome::Done)) << r.message.toStdString();
                deposit -= kLeft;
                break;
            }
            case 'P':
                EXPECT_GT(payOpenLines(*b), 0);
                break;
            }
            // Both desks read the same balance, never below zero.
            const Money atA = collections::previousDeposits(*a, 1);
            const Money atB = collections::previousDeposits(*b, 1);
            EXPECT_FALSE(atA < Money()) << atA.toPlain(2).toStdString();
            EXPECT_EQ(atA.toPlain(2).toStdString(), deposit.toPlain(2).toStdString());
            EXPECT_EQ(atB.toPlain(2).toStdString(), deposit.toPlain(2).toStdString());
        }
        EXPECT_GT(transfers, 0);
        EXPECT_EQ(reversalsPosted(), road.reversals);
        EXPECT_TRUE(deposit.isZero());
        EXPECT_EQ(a->scalar("SELECT COUNT(*) FROM EMANET").toInt(), 0);
        // Only the last payment is live: it paid every line.
        EXPECT_EQ(a->scalar("SELECT COUNT(*) FROM TAHSIL WHERE TUR='2' AND THSTUR='N'").toInt(), 1);
        EXPECT_EQ(a->scalar("SELECT COUNT(*) FROM THKTHS WHERE TUR='2' AND COALESCE(THSFISNO,0)=0").toInt(), 0);
        expectAccountingHoldsTheLiveVouchers();
        EXPECT_EQ(save_fixture::collectionProblems(*a, before).join("; ").toStdString(), "");
        EXPECT_EQ(testing_support::ledgerFindings(*a).join('\n').toStdString(), "");
        drop();
    }
}
