// The postings a cancelled transferred voucher keeps for its reversal: what is kept (its lines with
// their amounts, an instalment collection's total; nothing for a voucher never sent), and the
// reversal stamp: taken once, never while the voucher's own transfer is pending, taken off again
// by an undone transfer, and the kept rows forgotten when the voucher's own posting is undone.

#include "ledger/payments.h"
#include "ledger/transfer_stamps.h"
#include "ledger_rows.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

using namespace ledger_rows;

Money lira(const char* text)
{
    return *Money::parse(QString::fromLatin1(text));
}

class ReversalStamps : public ::testing::Test {
protected:
    void SetUp() override
    {
        c = testing_support::openFreshDatabase();
        voucher(*c, {.THKFISNO = 3001});
        // Voucher 700 paid two lines (one of a past year with VAT) and went out in list 41 of 2024.
        line(*c, {.HARNO = 5001, .THKFISNO = 3001, .TUTAR = 100.0, .KDV = 0.0, .GEC = 4.5, .THSFISNO = 700,
                  .YIL = "2023", .MAKNO = 4501});
        line(*c, {.HARNO = 5002, .THKFISNO = 3001, .TUTAR = 200.0, .KDV = 40.0, .GEC = 0.0, .THSFISNO = 700,
                  .YHKOD = "05", .MAKNO = 4501});
        line(*c, {.HARNO = 5003, .THKFISNO = 3001, .TUTAR = 50.0});
        collection(*c, {.THSFISNO = 700, .TUTAR = 344.5, .IRSNO = 41});
        c->exec("UPDATE TAHSIL SET ODTUR='N', MAKNO=4501 WHERE THSFISNO=700");
        c->exec("INSERT INTO IRSALIYE (IRSNO, YIL, IRTUR) VALUES (41, '2024', '2')");
        // Voucher 701, an instalment collection of 80.00 in the same list; 702 never sent.
        collection(*c, {.THSFISNO = 701, .TUTAR = 80, .THSTUR = "T", .IRSNO = 41});
        collection(*c, {.THSFISNO = 702, .TUTAR = 50});
    }
    int kept(const QString& where = "1=1") { return int(count(*c, "SELECT COUNT(*) FROM TERSKAYIT WHERE " + where)); }
    std::unique_ptr<db::Connection> c;
};

} // namespace

TEST_F(ReversalStamps, ACancellationKeepsWhatTheVoucherPosted)
{
    EXPECT_EQ(ledger::recordCancelledPosting(*c, {101, 1, 702}), 0);   // never sent: nothing to reverse
    EXPECT_EQ(ledger::recordCancelledPosting(*c, {101, 1, 700}), 2);
    EXPECT_EQ(ledger::recordCancelledPosting(*c, {101, 1, 701}), 1);
    EXPECT_EQ(kept(), 3);

    ASSERT_EQ(ledger::stampReversals(*c, "2", 55), 3);
    const QList<ledger::CancelledPosting> rows = ledger::stampedReversals(*c, 55);
    ASSERT_EQ(rows.size(), 3);
    const ledger::CancelledPosting& first = rows[0];
    EXPECT_EQ(first.THSFISNO, 700);
    EXPECT_EQ(first.SIRA, 1);
    EXPECT_EQ(first.HARNO, 5001);
    EXPECT_EQ(first.YIL, "2023");
    EXPECT_EQ(first.IRSNO, 41);
    EXPECT_EQ(first.IRSYIL, "2024");
    EXPECT_EQ(first.MAKNO, 4501);
    EXPECT_EQ(first.ODTUR, "N");
    EXPECT_EQ(first.TUTAR, lira("100"));
    EXPECT_EQ(first.GEC, lira("4.5"));
    EXPECT_EQ(rows[1].HARNO, 5002);
    EXPECT_EQ(rows[1].YHKOD, "05");
    EXPECT_EQ(rows[1].KDV, lira("40"));
    EXPECT_EQ(rows[2].THSFISNO, 701);
    EXPECT_EQ(rows[2].THSTUR, "T");
    EXPECT_EQ(rows[2].TUTAR, lira("80"));
    EXPECT_EQ(rows[2].TERSIRS, 55);
}

TEST_F(ReversalStamps, AReversalIsStampedOnceAndOnlyOnceItsOwnTransferIsSettled)
{
    ledger::recordCancelledPosting(*c, {101, 1, 700});
    // List 41 is still pending: its voucher may yet be undone, so nothing is reversed.
    c->exec("INSERT INTO IRSBEKLE (IRSNO, IRTUR, KAYNO, FISTAB) VALUES (41, '2', 9001, 'Y')");
    EXPECT_EQ(ledger::stampReversals(*c, "0", 55), 0);
    c->exec("DELETE FROM IRSBEKLE");
    // Another revenue type's transfer leaves it.
    EXPECT_EQ(ledger::stampReversals(*c, "1", 55), 0);
    EXPECT_EQ(ledger::stampReversals(*c, "0", 55), 2);
    EXPECT_EQ(ledger::stampReversals(*c, "2", 56), 0);   // reversed once
    // The transfer of 55 undone: its reversals are due again, for the next one.
    EXPECT_EQ(ledger::removeReversalStamps(*c, {55}), 2);
    EXPECT_EQ(ledger::stampReversals(*c, "2", 57), 2);
    EXPECT_EQ(kept("TERSIRS=57"), 2);
}

TEST_F(ReversalStamps, TheUndoOfTheVouchersOwnTransferForgetsWhatWasNeverPosted)
{
    ledger::recordCancelledPosting(*c, {101, 1, 700});
    ledger::recordCancelledPosting(*c, {101, 1, 701});
    c->exec("INSERT INTO IRSALIYE (IRSNO, YIL, IRTUR) VALUES (42, '2024', '2')");
    c->exec("UPDATE TERSKAYIT SET IRSNO=42 WHERE THSFISNO=701");
    EXPECT_EQ(ledger::forgetCancelledPostings(*c, {41}), 2);
    EXPECT_EQ(kept(), 1);
    // A row already reversed is history and stays.
    ledger::stampReversals(*c, "2", 60);
    EXPECT_EQ(ledger::forgetCancelledPostings(*c, {42}), 0);
    EXPECT_EQ(kept(), 1);
}
