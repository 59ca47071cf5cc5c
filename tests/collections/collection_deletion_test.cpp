// Deleting a collection voucher and cancelling its receipt: the round trips back to the ledger
// as it was, the IPTAL log, the TAKSIT rows of an instalment collection, the deposit movements,
// the guards with their messages, and the receipt rewind with every case that must leave
// GEN_MAKNO alone.

#include "collection_save_fixture.h"
#include "collections/collection_deletion.h"
#include "collections/collection_deposits.h"
#include "platform/db/db_error.h"
#include "accruals/accrual_layouts.h"
#include "registry/number_columns.h"
#include "registry/renumbering.h"

namespace {

using namespace collections;
using namespace save_fixture;
using collection_fixture::addVoucher;

// Sets up unpaid lines for two taxpayers and the helpers that pay, delete and cancel. The tests
// mostly take a snapshot of the tables, run an undo and compare, so an effect on an unexpected row
// shows up too.
class CollectionUndo : public SaveTest {
protected:
    void SetUp() override
    {
        SaveTest::SetUp();
        addVoucher(c(), 3001, "A", {{5001, 100}, {5002, 200}, {5003, 50, 10, QDate(2024, 5, 31), "05"}});
        addVoucher(c(), 3002, "A", {{5101, 80}}, QDate(2024, 1, 10), 2, 102);
        // With 4500 and 700 as the last numbers given, the first receipt voucher of a test is 701
        // with receipt 4501. Several expected texts depend on this.
        c().exec(c().dialect().setGeneratorStatement("MAKNO", 4500));
        c().exec(c().dialect().setGeneratorStatement("THSFISNO", 700));
        ready();
    }
    // Pays the three lines of voucher 3001 with charges; returns the saved voucher.
    SaveResult payThree(int paymentIndex = 0, Money deposit = {})
    {
        CollectionDraft d = draftOf({pickedLine(c(), 5001, "2.50"), pickedLine(c(), 5002, "10"), pickedLine(c(), 5003)},
                                    paymentIndex);
        d.deposit = deposit;
        d.depositSent = deposit;
        const SaveResult r = save(d);
        EXPECT_EQ(r.outcome, SaveOutcome::Saved);
        return r;
    }
    // Pays a single line without charges, using payment index 0, which takes a number from the
    // receipt generator. Index 1 gives a document voucher instead, whose MakNo is 0.
    SaveResult payOne(qint64 HARNO, qint64 MUKNO = 1, qint64 TEKSICNO = 101)
    {
        const SaveResult r = save(draftOf({pickedLine(c(), HARNO)}, 0, {}, 0, MUKNO, TEKSICNO));
        EXPECT_EQ(r.outcome, SaveOutcome::Saved);
        return r;
    }
    // The selected row of a list, as the list holds it.
    UndoRequest request(qint64 THSFISNO, UndoPlace place = UndoPlace::List)
    {
        // A request is a snapshot: later changes to TAHSIL do not reach it. IRSNO is not copied
        // into it, which the last transfer check uses to pose as a list read before the transfer.
        auto q = c().prepare("SELECT TEKSICNO, MUKNO, MAKNO, TARIH, TUTAR, VEZ, THSTUR FROM TAHSIL WHERE TUR='2' AND"
                             " THSFISNO=:F");
        q.bind("F", THSFISNO).exec();
        UndoRequest r;
        r.THSFISNO = THSFISNO;
        r.place = place;
        // For a voucher that is not there, the request still names its number and place, with the
        // other fields at their defaults.
        if (!q.next()) return r;
        r.TEKSICNO = q.value(0).toLongLong();
        r.MUKNO = q.value(1).toLongLong();
        r.MAKNO = q.value(2).toLongLong();
        r.TARIH = q.value(3).toDate();
        r.TUTAR = Money::fromVariant(q.value(4));
        r.VEZ = q.value(5).toString();
        r.THSTUR = q.value(6).toString();
        return r;
    }
    DeletionResult remove(qint64 THSFISNO, UndoPlace place = UndoPlace::List, const UndoHooks& hooks = {})
    {
        // Queues the Yes before the call, because the question comes up inside it. Tests that need
        // a No, or no answer at all, call the function under test directly.
        messages.answer(true);
        return deleteCollection(c(), settings, request(THSFISNO, place), collection_fixture::kNow, hooks);
    }
    UndoOutcome cancel(qint64 THSFISNO)
    {
        messages.answer(true);
        return cancelReceipt(c(), settings, request(THSFISNO), collection_fixture::kNow);
    }
    QStringList lines() { return tableRows(c(), "THKTHS", "1=1", "HARNO"); }
    // Covers the five tables an undo may touch, in a fixed order so that two snapshots compare
    // equal when nothing changed. IZLEM is not among them, which is why tests count audit rows
    // separately.
    QStringList everything()
    {
        return lines() + tableRows(c(), "TAHSIL", "1=1", "THSFISNO") + tableRows(c(), "IPTAL", "1=1", "THSFISNO, HARNO") +
               tableRows(c(), "EMANET", "1=1", "HARNO") + tableRows(c(), "TAKSIT", "1=1", "TAKNO");
    }
    // An instalment collection of taxpayer 1: voucher 650 paying two TAKSIT rows.
    void addInstalmentCollection()
    {
        // The 150 is paid by two instalments of 75. Voucher 650 and receipt 4400 lie below the
        // generators' start values, so they cannot collide with numbers given out during a test.
        c().exec("INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO, TARIH, ODTUR, TUTAR, MAKNO, BELGENO, THSTUR) VALUES"
                 " ('2', 650, 101, 1, '2024-03-01', 'N', 150, 4400, 0, 'T')");
        for (int n : {1, 2})
            c().exec("INSERT INTO TAKSIT (TUR, TEKSICNO, MUKNO, TAKFISNO, TAKNO, TUTAR, GEC, THSFISNO, MAKNO, BELGENO)"
                     " VALUES ('2', 101, 1, 44, :N, 75, 0, 650, 4400, 0)",
                     {{"N", n}});
        // An unpaid instalment of another plan, TAKFISNO 45. It is there to show that an undo
        // touches just the rows linked to its own voucher.
        c().exec("INSERT INTO TAKSIT (TUR, TEKSICNO, MUKNO, TAKFISNO, TAKNO, TUTAR, GEC, THSFISNO, MAKNO, BELGENO)"
                 " VALUES ('2', 101, 1, 45, 1, 30, 0, 0, 0, 0)");
        ready();
    }
};

TEST_F(CollectionUndo, CancellingFreesTheLinesLogsThemAndKeepsTheVoucherAsCancelled)
{
    // Taken before paying, so the comparison after the cancellation proves that the charges and
    // the links to voucher and receipt are gone from the lines.
    const QStringList open = lines();
    const SaveResult paid = payThree();
    const int audits = auditRows();
    EXPECT_EQ(cancel(paid.THSFISNO), UndoOutcome::Done);
    EXPECT_EQ(messages.texts(), QStringList{"DİKKAT!  Bu Tahsilat Fişi İptal Edilecektir. Onaylıyormusunuz"});
    EXPECT_EQ(lines(), open);
    // The fields are TUR, THKFISNO, TEKSICNO, HARNO, MUKNO, THSFISNO and MAKNO. The log has to
    // keep voucher 701 and receipt 4501, since the freed lines no longer name them.
    EXPECT_EQ(tableRows(c(), "IPTAL", "1=1", "HARNO"),
              (QStringList{"2|3001|101|5001|1|701|4501", "2|3001|101|5002|1|701|4501", "2|3001|101|5003|1|701|4501"}));
    auto v = c().prepare("SELECT THSTUR, ACIK, TUTAR, MAKNO, TARIH, ODTUR FROM TAHSIL WHERE THSFISNO=:F");
    v.bind("F", paid.THSFISNO).exec();
    ASSERT_TRUE(v.next());
    EXPECT_EQ(v.value(0).toString(), "İ");
    EXPECT_EQ(v.value(1).toString(), "İPTAL");
    EXPECT_TRUE(Money::fromVariant(v.value(2)).isZero());
    EXPECT_EQ(v.value(3).toLongLong(), 4501);
    EXPECT_EQ(v.value(4).toDate(), QDate(2024, 4, 10));
    EXPECT_EQ(v.value(5).toString(), "N");
    // Cancelling does not give the receipt number back: the cancelled voucher stays in TAHSIL and
    // still holds 4501.
    EXPECT_EQ(receiptGenerator(), 4501);
    ASSERT_EQ(auditRows(), audits + 1);
    auto a = c().prepare("SELECT ACIK, BOLUM, TUR, KAYNO1, KAYNO2 FROM IZLEM WHERE BOLUM='İPTAL'");
    a.exec();
    ASSERT_TRUE(a.next());
    // The audit text names 372.50 although the stored total is now zero, so it has to use the
    // amount from before the cancellation.
    EXPECT_EQ(a.value(0).toString().toStdString(), "Mükellef No:1 Fiş No:701 MakNo:4501 Tarih:10.04.2024 Tutar:372.50");
    EXPECT_EQ(a.value(2).toString(), "S");
    EXPECT_EQ(a.value(3).toLongLong(), 1);
    EXPECT_EQ(a.value(4).toLongLong(), 701);
    // A second cancellation is refused before any question; the voucher can still be deleted.
    messages.clear();
    // Called directly with no answer queued, because the refusal must come before the question.
    EXPECT_EQ(cancelReceipt(c(), settings, request(paid.THSFISNO), collection_fixture::kNow),
              UndoOutcome::AlreadyCancelled);
    EXPECT_EQ(messages.texts(), QStringList{"İptal İşlemini Tekrar Yapamazsınız.."});
    EXPECT_EQ(remove(paid.THSFISNO).outcome, UndoOutcome::Done);
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM TAHSIL WHERE TUR='2'").toInt(), 0);
    // Deleting the cancelled voucher leaves the three log rows from the cancellation and adds
    // none, as its lines were free already.
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM IPTAL").toInt(), 3);
}

TEST_F(CollectionUndo, DeletingFreesTheLinesWhollyAndRemovesTheVoucher)
{
    const QStringList open = lines();
    struct Case {
        UndoPlace place;
        const char* prefix;
    };
    // The four places do the same work and differ in the wording of the audit text: List1 writes
    // "Mük.No:", the others "MUK No:". Each round pays the same lines again, which works only if
    // the round before freed them completely.
    for (const Case& k : {Case{UndoPlace::List, "MUK No:"}, Case{UndoPlace::List1, "Mük.No:"},
                          Case{UndoPlace::List2, "MUK No:"}, Case{UndoPlace::SmallScreen, "MUK No:"}}) {
        SCOPED_TRACE(k.prefix);
        const SaveResult paid = payThree(1);   // "Banka": a document number, charges on the lines
        messages.clear();
        const int audits = auditRows();
        const DeletionResult r = remove(paid.THSFISNO, k.place);
        EXPECT_EQ(r.outcome, UndoOutcome::Done);
        // A document voucher has no receipt number, so there is nothing to rewind; the audit text
        // accordingly shows MakNo:0.
        EXPECT_FALSE(r.rewound);
        EXPECT_EQ(messages.texts(), QStringList{"DİKKAT!  Bu Tahsilat Fişi Silinecektir. Onaylıyormusunuz"});
        EXPECT_EQ(lines(), open);
        EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM TAHSIL WHERE TUR='2'").toInt(), 0);
        ASSERT_EQ(auditRows(), audits + 1);
        // Voucher numbers go on rising from round to round, so KAYNO2 picks out the audit row of
        // this round.
        const QString text = c().scalar("SELECT ACIK FROM IZLEM WHERE KAYNO2=:F AND BOLUM='TAHSİLAT' AND TUR='S'",
                                        {{"F", paid.THSFISNO}})
                                 .toString();
        EXPECT_EQ(text.toStdString(),
                  QString("%1%2 Fiş No:%3 MakNo:0 Tarih:10.04.2024 Tutar:372.50").arg(k.prefix).arg(1).arg(paid.THSFISNO).toStdString());
    }
}

TEST_F(CollectionUndo, AnInstalmentCollectionClearsItsTaksitRowsOnCancelAndOnDelete)
{
    addInstalmentCollection();
    const QString untouchedRow = tableRows(c(), "TAKSIT", "TAKFISNO=45", "TAKNO").join(',');
    EXPECT_EQ(cancel(650), UndoOutcome::Done);
    // The instalments themselves stay, with their amount of 75. The last four fields, GEC,
    // THSFISNO, MAKNO and BELGENO, are zero, which marks them as unpaid.
    EXPECT_EQ(tableRows(c(), "TAKSIT", "TAKFISNO=44", "TAKNO"),
              (QStringList{"2|101|1|44|1|75|0|0|0|0", "2|101|1|44|2|75|0|0|0|0"}));
    EXPECT_EQ(tableRows(c(), "TAKSIT", "TAKFISNO=45", "TAKNO").join(','), untouchedRow);
    // For instalments the log takes the plan number TAKFISNO as THKFISNO and the instalment number
    // TAKNO as HARNO: 44 with 1 and 2.
    EXPECT_EQ(tableRows(c(), "IPTAL", "1=1", "HARNO"), (QStringList{"2|44|101|1|1|650|4400", "2|44|101|2|1|650|4400"}));
    EXPECT_EQ(columnOf(c(), "THSTUR", "TAHSIL", "THSFISNO=650").toString(), "İ");

    // Empties both tables so that the same voucher 650 can be inserted again and the deletion
    // starts from the state the cancellation had.
    c().exec("DELETE FROM TAHSIL");
    c().exec("DELETE FROM TAKSIT");
    addInstalmentCollection();
    EXPECT_EQ(remove(650).outcome, UndoOutcome::Done);
    EXPECT_EQ(tableRows(c(), "TAKSIT", "TAKFISNO=44", "TAKNO"),
              (QStringList{"2|101|1|44|1|75|0|0|0|0", "2|101|1|44|2|75|0|0|0|0"}));
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM TAHSIL").toInt(), 0);
}

TEST_F(CollectionUndo, DeleteAndCancelRemoveTheVouchersDepositMovements)
{
    const SaveResult first = payThree(1, *Money::parse("400"));
    const SaveResult second = payOne(5101, 2, 102);
    // Adds a movement by hand for a voucher that used no deposit. ILGNO links it to the voucher,
    // and this link is what the deletion has to follow.
    c().exec("INSERT INTO EMANET (TUR, TEKSICNO, HARNO, MUKNO, ILGNO, ISTUR, TUTAR) VALUES ('2', 102, 900, 2, :F, 'E', 5)",
             {{"F", second.THSFISNO}});
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM EMANET WHERE ILGNO=:F", {{"F", first.THSFISNO}}).toInt(), 2);
    // Only the movements of the first voucher go here; the one of taxpayer 2 remains until its own
    // voucher is deleted.
    EXPECT_EQ(cancel(first.THSFISNO), UndoOutcome::Done);
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM EMANET WHERE ILGNO=:F", {{"F", first.THSFISNO}}).toInt(), 0);
    EXPECT_EQ(remove(second.THSFISNO).outcome, UndoOutcome::Done);
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM EMANET").toInt(), 0);
}

// What a voucher left on deposit can be spent by a later voucher; taking the first back would
// leave the taxpayer a deposit below zero. Both undos refuse it with their warning and change
// nothing; once the later voucher is gone, the first goes too.
TEST_F(CollectionUndo, AVoucherWhoseDepositALaterVoucherSpentIsNeitherDeletedNorCancelled)
{
    const SaveResult first = payThree(1, *Money::parse("400"));
    addVoucher(c(), 3003, "A", {{5201, 20}});
    ready();
    CollectionDraft spend = draftOf({pickedLine(c(), 5201)}, 1);
    spend.deposit = previousDeposits(c(), 1);
    ASSERT_GE(spend.deposit, *Money::parse("20"));
    const SaveResult later = save(spend);
    ASSERT_EQ(later.outcome, SaveOutcome::Saved);
    const QStringList stored = everything();
    const int audits = auditRows();
    for (const bool cancelling : {false, true}) {
        SCOPED_TRACE(cancelling ? "cancel" : "delete");
        messages.clear();
        const UndoOutcome outcome = cancelling ? cancel(first.THSFISNO) : remove(first.THSFISNO).outcome;
        EXPECT_EQ(outcome, UndoOutcome::DepositSpent);
        // Compares just the last message, so the check does not depend on whether the confirmation
        // was asked before the refusal.
        EXPECT_EQ(messages.texts().last(), kDepositSpentMessage);
        EXPECT_EQ(everything(), stored);
        EXPECT_EQ(auditRows(), audits);
        EXPECT_GE(previousDeposits(c(), 1), Money());
    }
    // The order is the point: deleting the later voucher returns what it spent, and only then can
    // the first be cancelled without the deposit falling below zero. At the end the balance is
    // exactly zero.
    EXPECT_EQ(remove(later.THSFISNO).outcome, UndoOutcome::Done);
    EXPECT_EQ(cancel(first.THSFISNO), UndoOutcome::Done);
    EXPECT_EQ(previousDeposits(c(), 1), Money());
}

TEST_F(CollectionUndo, GuardsRefuseWithTheirMessagesAndChangeNothing)
{
    const SaveResult paid = payThree();
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool cancelling;
        UndoOutcome outcome;
        QStringList shown;
    };
    // Each case breaks one condition. The fourth letter of right 121 decides about deleting, so
    // "EEEH" refuses, and a login with only 122 loaded has no right either. The refusals by desk,
    // transfer or right show one message and no question.
    const QList<Case> cases{
        {"desk voucher, delete", [&] { c().exec("UPDATE TAHSIL SET VEZ='E'"); }, false, UndoOutcome::DeskVoucher,
         {"DİKKAT! Vezneden Yapılan Tahsilatı Silemezsiniz."}},
        {"desk voucher, cancel", [&] { c().exec("UPDATE TAHSIL SET VEZ='E'"); }, true, UndoOutcome::DeskVoucher,
         {"DİKKAT! Vezneden Yapılan Tahsilat İptal Edilemez."}},
        {"transferred, delete", [&] { c().exec("UPDATE TAHSIL SET IRSNO=12"); }, false, UndoOutcome::Transferred,
         {"DİKKAT! Bu fiş Muhasebeye Aktarılmıştır. Silemezsiniz.."}},
        {"no right, delete", [&] { loginWith({{121, "EEEH"}}); }, false, UndoOutcome::NoRight,
         {"Dikkat! İşlem Yetkiniz Yoktur.."}},
        {"right never loaded, cancel", [&] { loginWith({{122, "EEEE"}}); }, true, UndoOutcome::NoRight,
         {"Dikkat! İşlem Yetkiniz Yoktur.."}},
        {"No, delete", [&] { messages.answer(false); }, false, UndoOutcome::NotConfirmed,
         {"DİKKAT!  Bu Tahsilat Fişi Silinecektir. Onaylıyormusunuz"}},
        {"No, cancel", [&] { messages.answer(false); }, true, UndoOutcome::NotConfirmed,
         {"DİKKAT!  Bu Tahsilat Fişi İptal Edilecektir. Onaylıyormusunuz"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Undoes the desk mark and the transfer of the case before; otherwise an earlier guard
        // could answer in place of the one being tested.
        c().exec("UPDATE TAHSIL SET VEZ=NULL, IRSNO=0");
        auto& gs = shell::globalSettings();
        gs.clearLogin();
        gs.ETANIM.UDUR.clear();
        k.arrange();
        // Taken after arrange(), so that the test's own change to VEZ or IRSNO is not mistaken for
        // one made by the undo.
        const QStringList stored = everything();
        const int audits = auditRows();
        messages.clear();
        // The rights come from the program's settings, as the lists pass them.
        gs.ETANIM.IZL = "E";
        const UndoRequest r = request(paid.THSFISNO);
        const UndoOutcome outcome = k.cancelling ? cancelReceipt(c(), gs, r, collection_fixture::kNow)
                                                 : deleteCollection(c(), gs, r, collection_fixture::kNow).outcome;
        EXPECT_EQ(outcome, k.outcome);
        EXPECT_EQ(messages.texts(), k.shown);
        // Shows that the No queued by a case was really used by the question.
        EXPECT_EQ(messages.pendingAnswers(), 0);
        EXPECT_EQ(everything(), stored);
        EXPECT_EQ(auditRows(), audits);
    }
    // Cancelling a transferred voucher stays allowed.
    auto& gs = shell::globalSettings();
    gs.clearLogin();
    gs.ETANIM.UDUR.clear();
    // The same IRSNO that stops a deletion does not stop a cancellation, because the cancelled
    // voucher stays in the table and can still be reversed in accounting.
    c().exec("UPDATE TAHSIL SET VEZ=NULL, IRSNO=12");
    EXPECT_EQ(cancel(paid.THSFISNO), UndoOutcome::Done);
    // With the delete letter of 121 both run.
    loginWith({{121, "EEEE"}});
    messages.answer(true);
    EXPECT_EQ(deleteCollection(c(), gs, request(payOne(5101, 2, 102).THSFISNO), collection_fixture::kNow).outcome,
              UndoOutcome::Done);
    // Nothing selected: nothing happens.
    UndoRequest none;
    // An undo without a selected row ends without a message, so a list may call it even when it is
    // empty.
    none.selected = false;
    messages.clear();
    EXPECT_EQ(deleteCollection(c(), gs, none, collection_fixture::kNow).outcome, UndoOutcome::Nothing);
    EXPECT_EQ(cancelReceipt(c(), gs, none, collection_fixture::kNow), UndoOutcome::Nothing);
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(CollectionUndo, TheHighestReceiptDeletedIsGivenToTheNextVoucher)
{
    payOne(5001);                                 // receipt 4501
    const SaveResult last = payOne(5002);         // receipt 4502
    // 4502 is the highest receipt, so the generator goes back to 4501 and the next payment gets
    // 4502 again. The sequence keeps no gap.
    const DeletionResult r = remove(last.THSFISNO);
    EXPECT_TRUE(r.rewound);
    EXPECT_EQ(receiptGenerator(), 4501);
    EXPECT_EQ(payOne(5003).number, 4502);
}

// In each case the deletion itself succeeds and just the generator stays put. Stepping back after
// an older receipt was deleted, for example, would hand out the newer number a second time.
TEST_F(CollectionUndo, TheRewindLeavesTheGeneratorAloneUnlessItIsSafe)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool older;       // delete the older receipt instead of the highest
        int payment;
    };
    // Declared outside the cases because the connection opened in arrange() must still be open
    // while the deletion runs.
    std::unique_ptr<db::Connection> second;
    const QList<Case> cases{
        {"an older receipt", [] {}, true, 0},
        {"cashier desks in use", [&] { settings.ETANIM.VEZNE = "E"; }, false, 0},
        {"a second connection", [&] {
             second = std::make_unique<db::Connection>(c().params());
             second->open();
         }, false, 0},
        {"a document voucher", [] {}, false, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The four rounds share one database, so vouchers, line links and the desk setting are
        // cleared first. The generators are not reset; the checks compare with the value read in
        // the same round.
        c().exec("DELETE FROM TAHSIL");
        c().exec("UPDATE THKTHS SET THSFISNO=0, MAKNO=0, BELGENO=0, GEC=0");
        settings.ETANIM.VEZNE.clear();
        const SaveResult older = payOne(5001);
        const SaveResult newer = save(draftOf({pickedLine(c(), 5002)}, k.payment));
        ASSERT_EQ(newer.outcome, SaveOutcome::Saved);
        k.arrange();
        // Read after both payments and before the deletion, so that any difference comes from the
        // undo alone.
        const qint64 generator = receiptGenerator();
        const DeletionResult r = remove(k.older ? older.THSFISNO : newer.THSFISNO);
        EXPECT_EQ(r.outcome, UndoOutcome::Done);
        EXPECT_FALSE(r.rewound);
        EXPECT_EQ(receiptGenerator(), generator);
        // Closes the second connection at the end of its round. Left open, it would also prevent
        // the rewind in the document voucher case and hide whether that case holds for its own
        // reason.
        if (second) {
            second->close();
            second.reset();
        }
    }
}

TEST_F(CollectionUndo, AFailedRewindIsAWarningAndTheDeletionStands)
{
    const SaveResult paid = payOne(5001);
    UndoHooks hooks;
    // The hook fails after the deletion has been stored. The outcome therefore stays Done, with
    // rewindFailed set and a warning shown, and the generator remains at 4501.
    hooks.beforeRewind = [] { throw std::runtime_error("injected"); };
    const int audits = auditRows();
    const DeletionResult r = remove(paid.THSFISNO, UndoPlace::List, hooks);
    EXPECT_EQ(r.outcome, UndoOutcome::Done);
    EXPECT_TRUE(r.rewindFailed);
    EXPECT_EQ(messages.last(), "DİKKAT! Makbuz numarası geri alınamadı..");
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM TAHSIL").toInt(), 0);
    EXPECT_EQ(auditRows(), audits + 1);
    EXPECT_EQ(receiptGenerator(), 4501);
}

TEST_F(CollectionUndo, AFailureInsideTheUnitRollsEverythingBack)
{
    const SaveResult paid = payThree();
    const QStringList stored = everything();
    UndoHooks hooks;
    // The update leaves GEC as it is but is a real write inside the unit, so the error strikes
    // with work pending. The same hook then serves the deletion and the cancellation.
    hooks.afterUnitStart = [&] { c().exec("UPDATE THKTHS SET GEC=GEC WHERE HARNO=5001"); throw db::DbError("injected"); };
    const int audits = auditRows();
    EXPECT_EQ(remove(paid.THSFISNO, UndoPlace::List, hooks).outcome, UndoOutcome::Failed);
    // The failure's own words follow on a line of their own.
    EXPECT_EQ(messages.last(), "DİKKAT! Bilinmeyen bir hatadan dolayı silme işlemi gerçkleşmedi...\ninjected");
    messages.answer(true);
    EXPECT_EQ(cancelReceipt(c(), settings, request(paid.THSFISNO), collection_fixture::kNow, hooks), UndoOutcome::Failed);
    EXPECT_EQ(messages.last(), "DİKKAT! Bilinmeyen bir hatadan dolayı silme işlemi gerçkleşmedi...\ninjected");
    // After both failures the voucher, its lines and the logs are as they were, and no audit row
    // tells of an undo that did not happen.
    EXPECT_EQ(everything(), stored);
    EXPECT_EQ(auditRows(), audits);
}

} // namespace

namespace {

// A voucher sent to accounting is cancelled only after the cashier was told that the next
// transfer reverses it; No (the default) changes nothing, Yes keeps what the voucher posted for
// that reversal. A voucher sent after the list was read is not cancelled on an earlier answer.
TEST_F(CollectionUndo, CancellingATransferredVoucherAsksFirstAndKeepsItsPostingForTheReversal)
{
    const QString question = "Bu fiş Muhasebeye Aktarılmıştır. İptal edilirse bir sonraki aktarımda ters kayıt "
                             "yapılacaktır. Devam edilsin mi?";
    const SaveResult paid = payThree();
    // A nonzero IRSNO marks the voucher as transferred to accounting.
    c().exec("UPDATE TAHSIL SET IRSNO=41 WHERE THSFISNO=:F", {{"F", paid.THSFISNO}});
    const QStringList before = everything();
    // No first (the default), then Yes.
    struct Answer {
        bool yes;
        UndoOutcome outcome;
        int kept;   // TERSKAYIT rows afterwards
    };
    // The No round has to come first, because it leaves the voucher uncancelled for the Yes round.
    for (const Answer& k : {Answer{false, UndoOutcome::NotConfirmed, 0}, Answer{true, UndoOutcome::Done, 3}}) {
        SCOPED_TRACE(k.yes);
        messages.clear();
        messages.answer(k.yes);
        EXPECT_EQ(cancelReceipt(c(), settings, request(paid.THSFISNO), collection_fixture::kNow), k.outcome);
        // One question only: the one about the transfer takes the place of the usual confirmation
        // and does not come on top of it.
        EXPECT_EQ(messages.texts(), QStringList{question});
        // Yes keeps one row for each of the three lines. Their sum checked below is 350 in
        // amounts, 10 VAT and 12.50 in charges, together 372.50.
        EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM TERSKAYIT WHERE THSFISNO=:F", {{"F", paid.THSFISNO}}).toInt(),
                  k.kept);
        if (!k.yes) {
            EXPECT_EQ(everything(), before);
        }
    }
    // What was kept is what the voucher posted: its lines with their amounts, VAT and charges.
    EXPECT_EQ(Money::fromVariant(c().scalar("SELECT SUM(TUTAR + KDV + GEC) FROM TERSKAYIT")), *Money::parse("372.50"));
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM TAHSIL WHERE THSTUR='İ'").toInt(), 1);

    // Asked as a voucher not yet sent, transferred before the answer: refused, nothing written.
    const SaveResult late = payOne(5101, 2, 102);
    // The request is read before IRSNO is set, so it stands for an answer given while the voucher
    // was not yet transferred.
    UndoRequest asked = request(late.THSFISNO);
    c().exec("UPDATE TAHSIL SET IRSNO=42 WHERE THSFISNO=:F", {{"F", late.THSFISNO}});
    const QStringList stored = everything();
    // Goes past the question to the cancellation itself, which has to look at the stored IRSNO
    // again. The refusal comes back as text in the result.
    const UndoResult r = runCancellation(c(), settings, asked, collection_fixture::kNow);
    EXPECT_EQ(r.outcome, UndoOutcome::TransferredMeanwhile);
    EXPECT_EQ(r.message, "DİKKAT! Bu fiş bu arada Muhasebeye Aktarıldı. İptal etmek için işlemi tekrarlayınız.");
    EXPECT_EQ(everything(), stored);
}

} // namespace

// A taxpayer renumbered or merged after paying instalments and having a write-off: his older
// instalments, the cancellation log and the write-offs go with him, so "Makbuz İptal" of the
// instalment receipt frees both instalments under his new keys and the write-off list still
// totals 123.45; no row of the property tax is left on the old number.
TEST_F(CollectionUndo, ARenumberedOrMergedTaxpayerKeepsHisInstalmentsCancellationsAndWriteOffs)
{
    // TEKSICNO and MUKNO are the keys expected after the run. Renumbering changes the number and
    // keeps the person, merging takes both keys of taxpayer 2, and moving keeps number 1 under
    // person 102.
    const struct {
        const char* name;
        std::function<registry::RenumberProblem(db::Connection&, const shell::GlobalSettings&)> run;
        qint64 TEKSICNO, MUKNO;
    } cases[] = {
        {"renumbered 1 to 40",
         [](db::Connection& db, const shell::GlobalSettings& s) {
             return registry::renumberTaxpayer(db, 1, 101, 40, s, collection_fixture::kNow);
         },
         101, 40},
        {"merged into 2",
         [](db::Connection& db, const shell::GlobalSettings& s) {
             return registry::mergeTaxpayer(db, 1, 101, 2, s, collection_fixture::kNow);
         },
         102, 2},
        {"moved to person 102",
         [](db::Connection& db, const shell::GlobalSettings& s) {
             return registry::moveTaxpayerToPerson(db, 1, 101, 102, s, collection_fixture::kNow);
         },
         102, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        c().exec("DELETE FROM TAKSIT");
        c().exec("DELETE FROM TAHSIL WHERE THSFISNO=650");
        c().exec("DELETE FROM TERKIN");
        c().exec("DELETE FROM IPTAL");
        // Puts the active taxpayer back on number 1 and person 101, from 40 after a renumbering or
        // from 102 after a move. Taxpayer 2 is not matched, as his number is not in the list.
        c().exec("UPDATE MUKELLEF SET MUKNO=1, TEKSICNO=101 WHERE MUKNO IN (1, 40) AND TEKSICNO IN (101, 102) AND "
                 "DURKOD='E'");
        addInstalmentCollection();
        c().exec("INSERT INTO TERKIN (TUR, TEKSICNO, MUKNO, THK_NO, TARIH, ACIK, TTUR, TUTAR)"
                 " VALUES ('2', 101, 1, '3001', '2024-02-01', 'TERKİN', 'T', 123.45)");
        // A log row of an earlier cancellation, whose voucher 600 is not in TAHSIL. It has to
        // follow the taxpayer by his keys alone.
        c().exec("INSERT INTO IPTAL (TUR, THKFISNO, TEKSICNO, HARNO, MUKNO, THSFISNO, MAKNO)"
                 " VALUES ('2', 3001, 101, 5009, 1, 600, 4300)");
        // Stops here if the change was refused, because the rows would then still lie under the
        // old keys and the later checks would say nothing.
        ASSERT_EQ(k.run(c(), settings), registry::RenumberProblem::None);

        messages.clear();
        // The request reads the keys from the voucher itself, so the cancellation works with the
        // new ones and finds the instalments only if they moved along with it.
        EXPECT_EQ(cancel(650), UndoOutcome::Done);
        // Both instalments of the receipt are free again, under the taxpayer's keys now.
        EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM TAKSIT WHERE TAKFISNO=44 AND THSFISNO=650").toInt(), 0);
        // COALESCE counts an empty THSFISNO like a zero, as both mean unpaid. The count of 2 under
        // the new keys rules out that the instalments were freed but left behind.
        EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM TAKSIT WHERE TAKFISNO=44 AND COALESCE(THSFISNO, 0)=0 AND TEKSICNO=:T"
                             " AND MUKNO=:M",
                             {{"T", k.TEKSICNO}, {"M", k.MUKNO}})
                      .toInt(),
                  2);
        // The log of the earlier cancellation and of this one, both under the keys.
        EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM IPTAL WHERE TEKSICNO=:T AND MUKNO=:M",
                             {{"T", k.TEKSICNO}, {"M", k.MUKNO}})
                      .toInt(),
                  3);
        // Money counts in ten-thousandths here, so 1234500 units are 123.45, the write-off
        // inserted above.
        EXPECT_EQ(accruals::writeOffTotals(c(), k.TEKSICNO, k.MUKNO).writeOffs, Money::fromUnits(1234500));
        // Nothing of the property tax stays on the old keys: every catalogued column looked at.
        for (const registry::NumberColumn& n : registry::numberColumns()) {
            // Goes through the column catalogue, so a taxpayer column added there is checked
            // without changing this test. Just typed tables qualify, since the query filters by
            // TUR.
            if (n.kind != registry::NumberKind::Taxpayer || n.table == "MUKELLEF" || !n.typed) continue;
            SCOPED_TRACE(n.table.toStdString());
            QString sql = "SELECT COUNT(*) FROM " + n.table + " WHERE TUR='2' AND " + n.column + "=1";
            // Where numbers count under a person, a row is left behind only if it has number 1 and
            // person 101 together. After the move, number 1 under person 102 is the right key.
            if (n.underPerson) sql += " AND TEKSICNO=101";
            EXPECT_EQ(c().scalar(sql).toInt(), 0);
        }
    }
}
