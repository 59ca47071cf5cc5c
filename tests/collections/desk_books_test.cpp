// The cashier's desk keeps the books right: a voucher sent to accounting is frozen on the screen
// and in the save; a line another desk is marking at the same moment is a refusal that names it
// and offers what is still open again; a receipt number drawn for a save that failed stays with
// the screen for its next save, and one never used is written to the audit log; dates show as
// "10.04.2024"; the screen fits a 1366x768 display with every offer column in sight.

#include "collection_save_fixture.h"
#include "collections/collection_codes.h"
#include "collections/collection_deposits.h"
#include "collections/collection_save_screens.h"
#include "collections/tfrmthsdet.h"
#include "platform/db/failures.h"
#include "support/test_database.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

namespace {

using namespace collections;
using namespace save_fixture;
using collection_fixture::addVoucher;
using collection_fixture::pressKey;

class DeskBooks : public SaveTest {
protected:
    void SetUp() override
    {
        SaveTest::SetUp();
        addVoucher(c(), 3001, "A", {{5001, 100}, {5002, 200}, {5003, 50, 10, QDate(2024, 5, 31), "05"}});
        c().exec(c().dialect().setGeneratorStatement("MAKNO", 4500));
        c().exec(c().dialect().setGeneratorStatement("THSFISNO", 700));
        collections::registerCollectionSaveScreens(shell::globalSettings(), dm, *store);
        shell::globalSettings().ETANIM.IZL = "E";
    }
    void TearDown() override
    {
        setReceiptPrinter({});
        SaveTest::TearDown();
    }
    void pick(TFRMTAHSIL& w, const QList<qint64>& lines)
    {
        for (const OfferRow& row : w.workspace().offer())
            if (lines.contains(row.HARNO)) {
                w.selectOffer(row.KAYNO);
                w.DBGrid1DblClick();
            }
    }
    SaveResult saved(const CollectionDraft& d)
    {
        const SaveResult r = save(d);
        EXPECT_EQ(r.outcome, SaveOutcome::Saved) << saveMessage(r).toStdString();
        return r;
    }
    QStringList books()
    {
        return tableRows(c(), "TAHSIL", "1=1", "THSFISNO") + tableRows(c(), "THKTHS", "1=1", "HARNO") +
               tableRows(c(), "EMANET", "1=1", "HARNO");
    }
    QStringList unusedNumbersLogged()
    {
        QStringList out;
        auto q = c().prepare("SELECT ACIK, BOLUM, TUR, KAYNO1, KAYNO2 FROM IZLEM WHERE ACIK STARTING WITH 'KULLANILMAYAN'");
        q.exec();
        while (q.next())
            out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               q.value(3).toString(), q.value(4).toString()}
                       .join('|');
        return out;
    }
};

} // namespace

TEST_F(DeskBooks, AVoucherSentToAccountingIsNotChangedBySave)
{
    ready();
    const SaveResult first = saved(draftOf({pickedLine(c(), 5001), pickedLine(c(), 5002)}));
    // The transfer stamps it while the cashier still has it open.
    c().exec("UPDATE TAHSIL SET IRSNO=41 WHERE THSFISNO=:F", {{"F", first.THSFISNO}});
    const QStringList stored = books();
    const int audits = auditRows();
    // A change that drops a line (which would make it payable again) and one that keeps both.
    for (const QList<qint64>& kept : {QList<qint64>{5001}, QList<qint64>{5001, 5002}}) {
        QList<PickedRow> rows;
        for (qint64 HARNO : kept) rows << pickedLine(c(), HARNO, "3");
        CollectionDraft d = draftOf(rows, 1, "88", first.THSFISNO);
        d.TARIH = QDate(2024, 4, 11);
        const SaveResult r = save(d);
        EXPECT_EQ(r.outcome, SaveOutcome::Transferred);
        EXPECT_EQ(saveMessage(r), "DİKKAT! Bu fiş Muhasebeye Aktarılmıştır. Değiştiremezsiniz..");
        EXPECT_EQ(books(), stored);
        EXPECT_EQ(auditRows(), audits);
    }
}

TEST_F(DeskBooks, AVoucherSentToAccountingOpensReadOnly)
{
    ready();
    const SaveResult first = saved(draftOf({pickedLine(c(), 5001)}));
    c().exec("UPDATE TAHSIL SET IRSNO=41 WHERE THSFISNO=:F", {{"F", first.THSFISNO}});
    const QStringList stored = books();
    auto& w = open(1, first.THSFISNO);
    ASSERT_TRUE(w.isVisible());
    EXPECT_TRUE(w.readOnly());
    EXPECT_EQ(messages.last(), "DİKKAT! Bu fiş Muhasebeye Aktarılmıştır. Değiştiremezsiniz..");
    EXPECT_FALSE(w.BitBtn1->isEnabled());
    EXPECT_FALSE(w.BitBtn3->isEnabled());
    EXPECT_FALSE(w.mnKayitSil->isEnabled());
    EXPECT_FALSE(w.mnTumunuAktar->isEnabled());
    EXPECT_FALSE(w.COTUR->isEnabled());
    EXPECT_TRUE(w.ETAR->isReadOnly());
    // Its line shows; nothing can be picked, removed or saved.
    ASSERT_EQ(w.workspace().picked().size(), 1);
    pick(w, {5002});
    w.mnKayitSilClick();
    EXPECT_EQ(w.workspace().picked().size(), 1);
    pressKey(w, Qt::Key_F5);
    pressKey(w, Qt::Key_F7);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(books(), stored);
    w.runCommand(shell::Command::Cancel);
    EXPECT_FALSE(w.isVisible());
    // A voucher not sent opens for change as before.
    const SaveResult other = saved(draftOf({pickedLine(c(), 5003)}));
    auto& again = open(1, other.THSFISNO);
    EXPECT_FALSE(again.readOnly());
    EXPECT_TRUE(again.BitBtn1->isEnabled());
    again.runCommand(shell::Command::Cancel);
}

TEST_F(DeskBooks, AVoucherSentToAccountingOpensReadOnlyFromEveryView)
{
    ready();
    const SaveResult first = saved(draftOf({pickedLine(c(), 5001)}));
    c().exec("UPDATE TAHSIL SET IRSNO=41 WHERE THSFISNO=:F", {{"F", first.THSFISNO}});
    const QStringList stored = books();
    for (CollectionView view :
         {CollectionView::List, CollectionView::List1, CollectionView::List2, CollectionView::SmallScreen}) {
        SCOPED_TRACE(int(view));
        messages.clear();
        bool shown = false, readOnly = false, saveOpen = true;
        // The list's "Değiştir" opens the screen; the cashier tries F5 and closes it.
        dialogScript = [&](shell::ZForm& window) {
            auto* w = dynamic_cast<TFRMTAHSIL*>(&window);
            ASSERT_NE(w, nullptr);
            w->show();
            shown = true;
            readOnly = w->readOnly();
            saveOpen = w->BitBtn1->isEnabled();
            pressKey(*w, Qt::Key_F5);
            w->runCommand(shell::Command::Cancel);
        };
        const ChangeResult r = openForChange(view, 101, 1, first.THSFISNO, "N", "");
        dialogScript = {};
        EXPECT_EQ(r.route, ChangeRoute::CollectionScreen);
        EXPECT_TRUE(shown);
        EXPECT_TRUE(readOnly);
        EXPECT_FALSE(saveOpen);
        EXPECT_EQ(messages.texts(), QStringList{"DİKKAT! Bu fiş Muhasebeye Aktarılmıştır. Değiştiremezsiniz.."});
        EXPECT_EQ(books(), stored);
    }
}

TEST_F(DeskBooks, ALineAnotherDeskIsMarkingIsARefusalNamingIt)
{
    ready();
    auto other = testing_support::openDatabase(c().params().database);
    SaveHooks hooks;
    // The other desk pays line 5002 after this save's unit began and before it marks its lines.
    hooks.afterUnitStart = [&] {
        const SaveResult r = KAYITISLEMI(*other, settings, draftOf({pickedLine(*other, 5002)}, 1, "9"),
                                         collection_fixture::kNow);
        ASSERT_EQ(r.outcome, SaveOutcome::Saved) << saveMessage(r).toStdString();
    };
    const QStringList vouchersBefore = tableRows(c(), "TAHSIL", "1=1", "THSFISNO");
    const SaveResult r = save(draftOf({pickedLine(c(), 5001), pickedLine(c(), 5002)}), hooks);
    EXPECT_EQ(r.outcome, SaveOutcome::LinesNotOpen) << r.error.toStdString();
    EXPECT_EQ(r.lines, QStringList{"2024/1 01"});
    // The refusal naming the line, then on a line of its own the database's sentence of why.
    EXPECT_TRUE(r.reason == db::failureText(db::Failure::UpdateConflict) ||
                r.reason == db::failureText(db::Failure::LockConflict))
        << r.reason.toStdString();
    EXPECT_EQ(saveMessage(r), "Hata oluştuğundan kayıt işlemi yapılamadı.. 2024/1 01\n" + r.reason);
    // Only the other desk's voucher is there; line 5001 is still open.
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM TAHSIL").toInt(), vouchersBefore.size() + 1);
    EXPECT_EQ(c().scalar("SELECT COALESCE(THSFISNO,0) FROM THKTHS WHERE HARNO=5001").toInt(), 0);
    // The receipt number it drew is kept for the next save.
    EXPECT_TRUE(r.numberDrawn);
    EXPECT_EQ(r.number, 4501);
}

// Another desk keeps the taxpayer's deposit rows longer than the save waits for them, at every
// try: the save is refused as a lost race, naming its lines, and under them the database layer's
// sentence of why, as when another desk is marking a line.
TEST_F(DeskBooks, ADepositAnotherDeskKeepsIsARefusalWithTheDatabasesSentence)
{
    ready();
    CollectionDraft left = draftOf({pickedLine(c(), 5001)}, 1, "21");   // a bank voucher leaving 500.00
    left.depositSent = *Money::parse("500");
    left.deposit = left.depositSent;
    left.depositText = "FAZLA ÖDEME";
    saved(left);
    CollectionDraft use = draftOf({pickedLine(c(), 5002)}, 1, "22");   // 200.00 of the 400.00 left
    use.deposit = previousDeposits(c(), 1);
    auto other = testing_support::openDatabase(c().params().database);
    db::Transaction hold(*other);
    other->exec("UPDATE EMANET SET TUTAR=TUTAR WHERE MUKNO=1");
    const int waited = db::lockTimeoutSeconds();
    db::setLockTimeoutSeconds(1);
    const SaveResult r = save(use);
    db::setLockTimeoutSeconds(waited);
    EXPECT_EQ(r.outcome, SaveOutcome::LinesNotOpen) << r.error.toStdString();
    EXPECT_EQ(r.lines, QStringList{"2024/1 01"});
    EXPECT_TRUE(r.reason == db::failureText(db::Failure::UpdateConflict) ||
                r.reason == db::failureText(db::Failure::LockConflict))
        << r.reason.toStdString();
    EXPECT_EQ(saveMessage(r), "Hata oluştuğundan kayıt işlemi yapılamadı.. 2024/1 01\n" + r.reason);
    EXPECT_EQ(c().scalar("SELECT COALESCE(THSFISNO,0) FROM THKTHS WHERE HARNO=5002").toInt(), 0);
}

TEST_F(DeskBooks, TheLosingScreenKeepsItsReceiptNumberAndLogsItWhenUnused)
{
    ready();
    auto& w = open();
    pick(w, {5001, 5002});
    ASSERT_EQ(w.workspace().picked().size(), 2);
    // Another desk takes line 5002 first.
    saved(draftOf({pickedLine(c(), 5002)}, 1, "9"));
    before = untouchable(c());
    w.runCommand(shell::Command::Save);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(messages.last(), "Hata oluştuğundan kayıt işlemi yapılamadı.. 2024/1 01");
    EXPECT_EQ(w.EMAKNO->text(), "4501");
    EXPECT_EQ(w.heldReceipt(), 4501);
    // The line paid elsewhere left both lists; what is still open is offered again.
    ASSERT_EQ(w.workspace().picked().size(), 1);
    EXPECT_EQ(w.workspace().picked()[0].HARNO, 5001);
    for (const OfferRow& row : w.workspace().offer()) EXPECT_NE(row.HARNO, 5002);
    // The next save of this screen uses the number; nothing goes to the log.
    w.runCommand(shell::Command::Save);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(c().scalar("SELECT T.MAKNO FROM TAHSIL T JOIN THKTHS H ON H.TUR=T.TUR AND H.THSFISNO=T.THSFISNO"
                         " WHERE H.HARNO=5001")
                  .toLongLong(),
              4501);
    EXPECT_EQ(receiptGenerator(), 4501);
    EXPECT_TRUE(unusedNumbersLogged().isEmpty());

    // A screen that closes without using its number logs it.
    auto& again = open();
    pick(again, {5003});
    c().exec("UPDATE THKTHS SET KDV=11 WHERE HARNO=5003");   // re-priced meanwhile: refused
    before = untouchable(c());
    again.runCommand(shell::Command::Save);
    ASSERT_TRUE(again.isVisible());
    EXPECT_EQ(again.heldReceipt(), 4502);
    again.runCommand(shell::Command::Cancel);
    EXPECT_EQ(unusedNumbersLogged(), QStringList{"KULLANILMAYAN MAKBUZ NO 4502 Mükellef No:1|TAHSİLAT|S|1|4502"});
}

TEST_F(DeskBooks, DatesShowTheTurkishWayAndTheScreenFitsTheDisplay)
{
    ready();
    c().exec("UPDATE ADRES SET EMAH='YENİ MAHALLE', ECAD='CUMHURİYET BULVARI SOKAĞI', EAPT='GÜNEŞ APARTMANI',"
             " EKAPI='125/A', EDAIRE='14' WHERE TEKSICNO=101");
    auto& w = open();
    EXPECT_EQ(w.ETAR->text(), "10.04.2024");
    ASSERT_GT(w.DBGrid1->rowCount(), 0);
    EXPECT_EQ(w.DBGrid1->item(0, TFRMTAHSIL::oTarih)->text(), "10.01.2024");
    // At the default size, within a 1366x768 display.
    EXPECT_LE(w.width(), 1366);
    EXPECT_LE(w.height(), 768 - 60);
    EXPECT_LE(w.minimumSizeHint().width(), w.width());
    EXPECT_LE(w.minimumSizeHint().height(), w.height());
    // Every offer column is in sight, the charge included.
    const QHeaderView* header = w.DBGrid1->horizontalHeader();
    int columns = 0;
    for (int i = 0; i < TFRMTAHSIL::oCount; ++i) {
        EXPECT_FALSE(header->isSectionHidden(i));
        EXPECT_GT(header->sectionSize(i), 20) << i;
        columns += header->sectionSize(i);
    }
    EXPECT_LE(columns, w.DBGrid1->viewport()->width());
    EXPECT_FALSE(w.DBGrid1->horizontalScrollBar()->isVisible());
    // The address shows whole, once the layout has placed the wrapped text.
    QApplication::processEvents();
    const QString address = w.LADRES->text();
    EXPECT_TRUE(address.contains("GÜNEŞ APARTMANI")) << address.toStdString();
    EXPECT_TRUE(w.LADRES->wordWrap());
    EXPECT_GE(w.LADRES->height(), w.LADRES->heightForWidth(w.LADRES->width()));
    w.runCommand(shell::Command::Cancel);
}
