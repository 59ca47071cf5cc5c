// Desk A reads an accrual summary, another desk acts on the same day's vouchers, then desk A
// presses "F5-Aktar": it is told "sent" exactly when another desk has sent some of its vouchers
// since, and writes nothing either way. Two connections on one database, as two desks.

#include "accounting/accounting_connection.h"
#include "accounting/transfer_frame.h"
#include "accounting_fixture.h"
#include "accruals/accrual_dispatch.h"
#include "platform/db/connection.h"
#include "ledger/transfer_stamps.h"

#include "support/test_paths.h"

#include <gtest/gtest.h>

namespace {

using namespace accounting;
using accounting_fixture::lira;

class WriterStub : public VoucherWriter {
public:
    void writeVoucher(db::Connection& acc, const VoucherKey& key) override
    {
        acc.exec("INSERT INTO " + key.headerTable() + "(KAYNO,YEVTAR,FISTUR,ACIK,YIL) VALUES (:K,:T,'T','TEST','2024')",
                 {{"K", key.KAYNO}, {"T", QDate(2024, 3, 4)}});
        acc.exec("INSERT INTO " + key.lineTable() + "(KAYNO,HARNO,HKOD,ALACAK,YIL) VALUES (:K,1,'600.05.01',1,'2024')",
                 {{"K", key.KAYNO}});
    }
};

accruals::DispatchFilter daysFilter(QDate first, QDate last)
{
    accruals::DispatchFilter f;
    f.revenueType = "2";
    f.reportType = accruals::DispatchReportType::DateRange;
    f.firstDate = first;
    f.lastDate = last;
    f.workingYear = 2024;
    f.openOnly = true;
    return f;
}

TransferPlan accrualPlan(const accruals::DispatchFilter& f, const AccrualHandOver& handed)
{
    TransferPlan p;
    p.row = accrualDispatchRow(f, handed.total, "2024", 6, "Ayşe Çelik");
    p.stamp = [f, handed](db::Connection& m, qint64 IRSNO) { return TAHAKYAZ(m, f, handed, IRSNO); };
    return p;
}

class AccrualSentElsewhere : public ::testing::Test {
protected:
    void SetUp() override
    {
        mainFile = testing_support::freshDatabaseFile();
        deskA = testing_support::openDatabase(mainFile);
        deskB = testing_support::openDatabase(mainFile);
        folder = accounting_fixture::makeAccountingFolder();
        accA = accounting_fixture::openAccounting(folder);
        accB = accounting_fixture::openAccounting(folder);
        // One open voucher a day, 1 to 3 March.
        addAccrual(801, QDate(2024, 3, 1), "100", "18");
        addAccrual(802, QDate(2024, 3, 2), "10", "0");
        addAccrual(803, QDate(2024, 3, 3), "55", "0");
    }
    void addAccrual(int fis, QDate day, const char* amount, const char* vat)
    {
        deskA->exec("INSERT INTO TAHAK(TUR,THKFISNO,TEKSICNO,MUKNO,TARIH,TUTAR,USRNO) VALUES ('2',:F,1,:F,:T,:A,5)",
                    {{"F", fis}, {"T", day}, {"A", (lira(amount) + lira(vat)).toVariant()}});
        deskA->exec("INSERT INTO THKTHS(TUR,THKFISNO,TEKSICNO,MUKNO,HARNO,YHKOD,YIL,TUTAR,KDV)"
                    " VALUES ('2',:F,1,:F,:F,'01','2024',:A,:V)",
                    {{"F", fis}, {"A", lira(amount).toVariant()}, {"V", lira(vat).toVariant()}});
    }
    // A desk reads the summary of `f` and sends it, as its window does.
    TransferOutcome send(db::Connection& m, db::Connection& a, const accruals::DispatchFilter& f)
    {
        WriterStub w;
        return runTransfer(m, a, accrualPlan(f, handOverOf(accruals::dispatchSummary(m, f))), w);
    }
    int count(const QString& sql, const db::Params& p = {}) { return deskA->scalar(sql, p).toInt(); }
    // Desk A's refused transfer wrote nothing: no list row, no pending record, no stamp, no voucher.
    void expectNothingWritten(const TransferOutcome& out, int journalBefore)
    {
        EXPECT_EQ(out.status, TransferStatus::Refused);
        EXPECT_EQ(count("SELECT COUNT(*) FROM IRSALIYE WHERE IRSNO=:I", {{"I", out.IRSNO}}), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM TAHAK WHERE IRSNO=:I", {{"I", out.IRSNO}}), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM IRSBEKLE"), 0);
        EXPECT_EQ(accA->scalar("SELECT COUNT(*) FROM YEVMIYE").toInt(), journalBefore);
    }
    QString mainFile, folder;
    std::unique_ptr<db::Connection> deskA, deskB, accA, accB;
};

const QDate kFirst(2024, 3, 1), kLast(2024, 3, 3);

// (a) Desk B sends the same three days between desk A's summary and desk A's transfer.
TEST_F(AccrualSentElsewhere, DeskBSendingTheSameVouchersReadsSent)
{
    const auto f = daysFilter(kFirst, kLast);
    const AccrualHandOver shownA = handOverOf(accruals::dispatchSummary(*deskA, f));
    ASSERT_EQ(shownA.total, lira("183"));
    const TransferOutcome b = send(*deskB, *accB, f);
    ASSERT_EQ(b.status, TransferStatus::Posted) << b.message.toStdString();
    const int journal = accA->scalar("SELECT COUNT(*) FROM YEVMIYE").toInt();
    WriterStub w;
    const TransferOutcome a = runTransfer(*deskA, *accA, accrualPlan(f, shownA), w);
    EXPECT_EQ(a.message.toStdString(), kSentElsewhereMessage.toStdString());
    expectNothingWritten(a, journal);
}

// (b) Desk B sends only 1 March of desk A's three days.
TEST_F(AccrualSentElsewhere, DeskBSendingSomeOfTheVouchersReadsSentAndLeavesTheRestOpen)
{
    const auto f = daysFilter(kFirst, kLast);
    const AccrualHandOver shownA = handOverOf(accruals::dispatchSummary(*deskA, f));
    const TransferOutcome b = send(*deskB, *accB, daysFilter(kFirst, kFirst));
    ASSERT_EQ(b.status, TransferStatus::Posted) << b.message.toStdString();
    const int journal = accA->scalar("SELECT COUNT(*) FROM YEVMIYE").toInt();
    WriterStub w;
    const TransferOutcome a = runTransfer(*deskA, *accA, accrualPlan(f, shownA), w);
    EXPECT_EQ(a.message.toStdString(), kSentElsewhereMessage.toStdString());
    expectNothingWritten(a, journal);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TAHAK WHERE THKFISNO IN (802,803) AND IRSNO IS NULL"), 2);
}

// (c) 3 March went out earlier. Desk B takes that transfer back (its stamps reopened) and sends 1
// March: as many of the filter's vouchers carry a list as when desk A read its summary, yet
// another desk has just sent one of desk A's vouchers.
TEST_F(AccrualSentElsewhere, DeskBTakingBackOneTransferAndSendingAnotherReadsSent)
{
    const TransferOutcome earlier = send(*deskA, *accA, daysFilter(kLast, kLast));
    ASSERT_EQ(earlier.status, TransferStatus::Posted) << earlier.message.toStdString();
    const auto f = daysFilter(kFirst, kLast);
    const AccrualHandOver shownA = handOverOf(accruals::dispatchSummary(*deskA, f));
    ASSERT_EQ(shownA.total, lira("128"));   // 1 and 2 March
    {
        db::Transaction unit(*deskB);
        ASSERT_EQ(ledger::removeStamps(*deskB, ledger::StampedVouchers::Accrual, {earlier.IRSNO}), 1);
        deskB->exec("DELETE FROM IRSALIYE WHERE IRSNO=:I", {{"I", earlier.IRSNO}});
        unit.commit();
    }
    const TransferOutcome b = send(*deskB, *accB, daysFilter(kFirst, kFirst));
    ASSERT_EQ(b.status, TransferStatus::Posted) << b.message.toStdString();
    ASSERT_EQ(count("SELECT IRSNO FROM TAHAK WHERE THKFISNO=801"), b.IRSNO);
    const int journal = accA->scalar("SELECT COUNT(*) FROM YEVMIYE").toInt();
    WriterStub w;
    const TransferOutcome a = runTransfer(*deskA, *accA, accrualPlan(f, shownA), w);
    EXPECT_EQ(a.message.toStdString(), kSentElsewhereMessage.toStdString());
    expectNothingWritten(a, journal);
}

// (d) 3 March went out earlier; desk B's plan then takes 1 March's voucher. Nobody sent anything
// since desk A's summary: desk A must not be told "sent" (it would not look for the plan).
TEST_F(AccrualSentElsewhere, APlanSavedAfterAnEarlierTransferDoesNotReadSent)
{
    const TransferOutcome earlier = send(*deskA, *accA, daysFilter(kLast, kLast));
    ASSERT_EQ(earlier.status, TransferStatus::Posted) << earlier.message.toStdString();
    const auto f = daysFilter(kFirst, kLast);
    const AccrualHandOver shownA = handOverOf(accruals::dispatchSummary(*deskA, f));
    ASSERT_EQ(shownA.total, lira("128"));
    {
        // What a saved plan leaves on the voucher it takes: its plan number on the voucher and lines.
        db::Transaction unit(*deskB);
        deskB->exec("UPDATE TAHAK SET TAKFISNO=44 WHERE THKFISNO=801");
        deskB->exec("UPDATE THKTHS SET TAKFISNO=44 WHERE THKFISNO=801");
        unit.commit();
    }
    ASSERT_EQ(handOverOf(accruals::dispatchSummary(*deskB, f)).total, lira("10"));
    const int journal = accA->scalar("SELECT COUNT(*) FROM YEVMIYE").toInt();
    WriterStub w;
    const TransferOutcome a = runTransfer(*deskA, *accA, accrualPlan(f, shownA), w);
    EXPECT_NE(a.message.toStdString(), kSentElsewhereMessage.toStdString());
    EXPECT_EQ(a.message.toStdString(), kTransferMismatchMessage.toStdString());
    expectNothingWritten(a, journal);
}

} // namespace
