// Points of the journal vouchers that a first reading missed: the card and offset totals cut to
// cents with every other amount of the grouped and merged layouts, the delivery note printing the
// current account's whole text, and the failure messages naming the error's class.

#include "accounting/collection_journal.h"
#include "accounting/delivery_note.h"
#include "accounting/tqrtesmuz.h"
#include "journal_fixture.h"
#include "platform/db/db_error.h"
#include "platform/report/scripted_print_dialogs.h"
#include "shell/global_settings.h"
#include "shell/scripted_messages.h"
#include "support/qt_app.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

using namespace accounting;
using accounting_fixture::lira;

// Checks how collection totals are cut to cents, how a failure names its error's class, and what
// the printed delivery note carries. The first test builds vouchers in memory and compares their
// lines, flattened to "D/C account amount" with four decimals so that a third or fourth decimal
// shows. The others run against the fixture's two databases: some send a voucher through
// runTransfer and read the outcome, the rest write a note and print it through TESYAZ. Scripted
// messages and dialogs stand in for the windows and must exist before TESYAZ runs.
QStringList texts(const QList<JournalLine>& lines)
{
    QStringList out;
    for (const JournalLine& l : lines) {
        const bool isDebit = !l.BORC.isZero();
        out << QString("%1 %2 %3").arg(isDebit ? "D" : "C", l.HKOD, (isDebit ? l.BORC : l.ALACAK).toPlain(4));
    }
    return out;
}

TEST(CollectionLayoutAmounts, CardAndOffsetTotalsAreCutToCentsWhereTheLayoutCutsAmounts)
{
    // The single account's code 600.05.01 gives the credit line and also its 800.05.01 counterpart
    // in each expected list.
    const AccountTable accounts({{"2", "01", "Bina Vergisi", "600.05.01", "", ""}});
    collections::SummaryRow row;
    row.TUR = "2";
    row.YHKOD = "01";
    row.YILTHS = lira("100");
    row.TOPTHS = row.YILTHS;
    CollectionVoucherInput in;
    in.accounts = accounts;
    in.rows = collectionWorkRows({row}, Money(), accounts);
    in.bankAccount = "102.01";
    in.cardAccount = "108.02";
    // Card and offset vouchers whose lines carried a third and a fourth decimal.
    in.cardTotal = lira("30.005");
    // 30.005 rounds up to 30.01 and 20.0049 down to 20.00, so the two totals show both directions
    // of rounding.
    in.offsetTotal = lira("20.0049");

    struct Case {
        CollectionLayout layout;
        QStringList lines;
        const char* TAH;
        const char* delivery;
    };
    const Case cases[] = {
        // The per-row layout writes the amounts as stored.
        {CollectionLayout::PerRow,
         {"C 600.05.01 100.0000", "D 102.01 69.9950", "D 108.02 30.0050", "D 100 69.9950", "C 100 69.9950",
          "D 108.01 69.9950", "C 108.01 69.9950", "C 800.05.01 100.0000", "D 805 100.0000"},
         "100", "100"},
        // The grouped layout: the card line 30.01, the bank the rest of the rounded credits.
        {CollectionLayout::Grouped,
         {"C 600.05.01 100.0000", "D 102.01 69.9900", "D 108.02 30.0100", "D 100 69.9900", "C 100 69.9900",
          "D 108.01 69.9900", "C 108.01 69.9900", "C 800.05.01 100.0000", "D 805 100.0000"},
         "100", "100"},
        // The merged layout: card 30.01 and offset 20.00 off the bank; TAH and the delivery amount
        // lowered by the rounded card total only.
        {CollectionLayout::Merged,
         {"C 600.05.01 100.0000", "D 102.01 49.9900", "D 108.02 30.0100", "D 330.01.01 20.0000", "D 100 49.9900",
          "C 100 49.9900", "D 108.01 49.9900", "C 108.01 49.9900", "C 800.05.01 100.0000", "D 805 100.0000"},
         "69.99", "69.99"},
    };
    for (const Case& c : cases) {
        // A failed check reports the layout's number, since the three cases run the same checks.
        SCOPED_TRACE(static_cast<int>(c.layout));
        const CollectionVoucher v = collectionVoucher(c.layout, in);
        EXPECT_EQ(texts(v.lines), c.lines);
        EXPECT_EQ(v.TAH, lira(c.TAH));
        EXPECT_EQ(v.deliveryAmount, lira(c.delivery));
        // Rounding must not unbalance the voucher. Merged debits are 49.99 + 30.01 + 20.00 + 49.99
        // + 49.99 + 100 = 299.98, and the credits 100 + 49.99 + 49.99 + 100 give the same.
        EXPECT_EQ(v.debitTotal(), v.creditTotal());
        // The per-row voucher keeps 69.9950 and 30.0050, so the cents check below would fail for
        // it.
        if (c.layout == CollectionLayout::PerRow) continue;
        for (const JournalLine& l : v.lines) {
            // An amount equal to its own rounding has nothing beyond the second decimal; the
            // account code in the message tells which line broke this.
            EXPECT_EQ(l.BORC, l.BORC.roundedToCents()) << l.HKOD.toStdString();
            EXPECT_EQ(l.ALACAK, l.ALACAK.roundedToCents()) << l.HKOD.toStdString();
        }
    }
}

class JournalReview : public journal_fixture::JournalDatabases {
protected:
    void SetUp() override
    {
        // Qt requires the application object before a widget is created, so it comes ahead of the
        // rest of the set-up.
        ensureQApplication();
        JournalDatabases::SetUp();
    }
};

TEST_F(JournalReview, AFailedTransferNamesTheClassOfItsError)
{
    // One case throws from the test's hook and the other from the database, so the class is
    // checked for a standard exception and for the platform's own.
    struct Case {
        const char* name;
        bool failLine;
        bool longCardAccount;
        const char* errorClass;
    };
    const Case cases[] = {
        {"a line refused", true, false, "std::runtime_error"},
        {"the database refuses a line", false, true, "db::DbError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing resets the vouchers between the runs of this test, so each later run depends on
        // the failed ones having left them open.
        const collections::CollectionDispatch d = dispatch();
        CollectionVoucherRequest r = request(CollectionLayout::Merged, writeWorkRows(d), d);
        // Forty digits are more than the account column takes, so the insert of the card line
        // fails in the database itself.
        if (c.longCardAccount) r.input.cardAccount = QString(40, '9');
        const WriteHook hook = [&c](WriteStep step, int HARNO) {
            if (c.failLine && step == WriteStep::Line && HARNO == 2) throw std::runtime_error("line 2 refused");
        };
        CollectionVoucherWriter writer(r, hook);
        const TransferOutcome out = runTransfer(main(), *acc, plan(d, true), writer);
        EXPECT_EQ(out.status, TransferStatus::Failed);
        EXPECT_EQ(out.errorClass, c.errorClass);
        // The text is checked only for being there, as the database's wording is not fixed here.
        EXPECT_FALSE(out.detail.isEmpty());
    }
    // A voucher that does not balance names its own class.
    class Unbalanced : public VoucherWriter {
    public:
        void writeVoucher(db::Connection& a, const VoucherKey& key) override
        {
            VoucherHeader h;
            h.YIL = "2024";
            // Debit 10 against credit 9.99: a single cent of difference is enough for the refusal.
            writeJournalVoucher(a, key, h, {{"102.01", lira("10"), Money()}, {"600.05.01", Money(), lira("9.99")}});
        }
    } unbalanced;
    const TransferOutcome out = runTransfer(main(), *acc, plan(dispatch(), true), unbalanced);
    EXPECT_EQ(out.status, TransferStatus::Failed);
    EXPECT_EQ(out.detail, kUnbalancedVoucherMessage);
    // The class is reported with its namespace, as the two cases above also expect.
    EXPECT_EQ(out.errorClass, "accounting::UnbalancedVoucher");
    // A posted transfer has neither text nor class.
    const collections::CollectionDispatch d = dispatch();
    CollectionVoucherWriter writer(request(CollectionLayout::Merged, writeWorkRows(d), d));
    const TransferOutcome posted = runTransfer(main(), *acc, plan(d, true), writer);
    ASSERT_EQ(posted.status, TransferStatus::Posted);
    EXPECT_TRUE(posted.detail.isEmpty());
    EXPECT_TRUE(posted.errorClass.isEmpty());
}

TEST_F(JournalReview, TheNotePrintsTheWholeCurrentAccountTextTheMergedRowCuts)
{
    shell::ScriptedMessages messages;
    report::ScriptedPrintDialogs dialogs;
    shell::GlobalSettings settings;
    // The text has 43 characters; its first 30 are "Emlak Vergisi Tahsilat Servisi", so the cut
    // drops the last word and the space before it.
    const QString longName = "Emlak Vergisi Tahsilat Servisi Veznedarları";
    DeliveryNoteInput in;
    // The note is written directly, without a transfer, so its KAYNO is simply given.
    in.KAYNO = 1;
    in.TUTAR = lira("118");
    in.bankAccount = "102.01";
    in.KIMYAT = longName;
    in.KIMYATLength = 30;   // the merged layout's row
    in.YIL = "2024";
    in.TARIH = QDate(2024, 3, 4);
    const DeliveryNote n = writeDeliveryNote(*acc, in);
    EXPECT_EQ(acc->scalar("SELECT KIMYAT FROM TESMUZ WHERE TESNO=:T", {{"T", n.TESNO}}).toString(), longName.left(30));
    // The row now holds only the cut text, so the whole one has to be handed to TESYAZ as an
    // argument.
    ASSERT_TRUE(TESYAZ(*acc, settings, "2024", n.TESNO, 77, true, longName));
    // Stops the test here if nothing was previewed, because the next lines index the first
    // preview.
    ASSERT_EQ(dialogs.previewed.size(), 1);
    EXPECT_EQ(dialogs.previewed[0].named(0, "QRKIMTES").value(0).text, longName);
    EXPECT_EQ(dialogs.previewed[0].named(0, "QRKIMTES1").value(0).text, longName);
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(JournalReview, APrintFailureNamesTheClassOfItsError)
{
    shell::ScriptedMessages messages;
    report::ScriptedPrintDialogs dialogs;
    shell::GlobalSettings settings;
    DeliveryNoteInput in;
    in.KAYNO = 1;
    in.TUTAR = lira("1");
    in.bankAccount = "102.01";
    in.YIL = "2024";
    const DeliveryNote n = writeDeliveryNote(*acc, in);
    // Set after the note is written, so the row exists and only the preview fails.
    dialogs.onPreview = [](const report::PageModel&) { throw std::logic_error("önizleme açılamadı"); };
    // The exception must end inside TESYAZ and come back as false; one that escaped would fail the
    // test.
    EXPECT_FALSE(TESYAZ(*acc, settings, "2024", n.TESNO, 0, false, "Belediye Veznesi"));
    // Exactly one message is expected: the fixed sentence, the error's text and its class, each on
    // its own line.
    EXPECT_EQ(messages.texts(), QStringList{kDeliveryNotePrintFailedMessage + "\nönizleme açılamadı\nstd::logic_error"});
}

} // namespace
