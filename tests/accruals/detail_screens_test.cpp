// The taxpayer's accrual detail and the voucher view: the lists with their account names and
// states, viewing only and the next normal opening, the deletion with its failure, a new voucher
// through the voucher screen, the debt list print; the view with the taxpayer panel.

#include "accruals/accrual_detail.h"
#include "accruals/tfrmtahak.h"
#include "accruals/tfrmthkdet.h"
#include "accruals/tfrmthkdet1.h"
#include "accruals/tqrthktopyaz.h"
#include "platform/db/db_error.h"
#include "platform/report/scripted_print_dialogs.h"
#include "screen_fixture.h"
#include "shell/report_header.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

using namespace accruals;
using namespace ledger_fixture;

// The clock for the detail and the voucher view, set between the two due dates used below: an
// unpaid line due 31 May reads as overdue, one due 30 November has no state yet.
const QDateTime kToday(QDate(2024, 6, 10), QTime(9, 0));

// Puts two vouchers into the ledger before a test and compares the ledger with the snapshot
// afterwards. A test whose writes break a ledger rule therefore fails in TearDown even when its
// own expectations about the screen hold.
class DetailScreens : public screen_fixture::AccrualScreens {
protected:
    void SetUp() override
    {
        AccrualScreens::SetUp();
        // Two vouchers of taxpayer 1: an older one with a paid, an overdue and an unknown-code
        // line; a newer one on the account held under types "0" and "2".
        addVoucher(c(), 1001,
                   {{5001, 100, 0, 30}, {5002, 20, 0, 0, 0, 0, 0, 0, 0, QDate(2024, 5, 31)},
                    {5003, 5, 0, 0, 0, 0, 0, 0, 0, QDate(2024, 11, 30), "77"}});
        // 50 plus 10 VAT gives this header 60, while 1001 carries 100 + 20 + 5 = 125.
        addVoucher(c(), 1002, {{5004, 50, 10, 0, 0, 0, 0, 0, 0, QDate(2024, 11, 30), "05"}});
        // addVoucher dates its vouchers 2024-04-10; the later date makes 1002 the newer one.
        c().exec("UPDATE TAHAK SET TARIH='2024-05-01' WHERE THKFISNO=1002");
        // Taken once the rows above are complete, so that the preparation itself does not count as
        // a change.
        before = ledgerRows(c());
    }
    void TearDown() override
    {
        // The check reads through the connection, so it comes before the base tear-down. EXPECT
        // rather than ASSERT lets that tear-down run even when problems are found.
        EXPECT_EQ(ledgerProblems(c(), before), QStringList());
        AccrualScreens::TearDown();
    }
    TFRMTHKDET& detail()
    {
        // The tests keep this reference and then open the screen through openAccrualDetail, which
        // shows the same window. The clock has to be set before that opening, or the overdue
        // states would depend on the day the tests run.
        auto& w = screen<TFRMTHKDET>("TFRMTHKDET");
        w.now = [] { return kToday; };
        return w;
    }
    static QStringList column(const QTableWidget* grid, int col)
    {
        QStringList cells;
        // QTableWidget::item returns null for a cell that was not filled, so a column read here
        // needs an item in every row. A grid without rows gives an empty list.
        for (int r = 0; r < grid->rowCount(); ++r) cells << grid->item(r, col)->text();
        return cells;
    }
    // A test that changes ledger rows as part of its own preparation has to take this snapshot
    // again, or TearDown judges those changes too.
    QHash<QString, QString> before;
};

TEST_F(DetailScreens, TheDetailListsVouchersAndLinesWithNamesAndStates)
{
    auto& w = detail();
    // The runner just shows the window and returns, so openAccrualDetail comes back with the
    // screen still open for the test to read and command.
    setAccrualDialogRunner([](shell::ZForm& window) { window.show(); });
    openAccrualDetail(1, 101);
    ASSERT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), "MÜKELLEF TAHAKKUK DETAYI");
    EXPECT_EQ(w.LADSOY->text(), "AHMET YILMAZ");
    EXPECT_EQ(w.LCINS->text(), "Erkek");
    EXPECT_EQ(column(w.DBGrid1, 0), QStringList({"1002", "1001"}));
    EXPECT_EQ(column(w.DBGrid1, 3), QStringList({"60,00", "125,00"}));
    // 60 + 125. The 50 of water voucher 900 belongs to the same taxpayer but to another revenue
    // type, and stays out of this total.
    EXPECT_EQ(w.LTOPLAM->text(), "185,00");
    // The newest voucher: its account is held under types "0" and "2" and shows once, by the
    // property-tax name.
    EXPECT_EQ(column(w.DBGrid2, 1), QStringList({"İLAN BEDELİ"}));
    EXPECT_EQ(column(w.DBGrid2, 5), QStringList({"60,00"}));
    // Moving to the second row makes the lower grid show the lines of 1001.
    w.DBGrid1->setCurrentCell(1, 0);
    EXPECT_EQ(column(w.DBGrid2, 0), QStringList({"31.05.2024", "31.05.2024", "30.11.2024"}));
    EXPECT_EQ(column(w.DBGrid2, 1), QStringList({"BİNA VERGİSİ", "BİNA VERGİSİ", "77"}));   // unknown code still shows
    // addLine stores year 2024 and period 1 whatever the due date, so the November line shows
    // 2024/1 as well.
    EXPECT_EQ(column(w.DBGrid2, 2), QStringList({"2024/1", "2024/1", "2024/1"}));
    EXPECT_EQ(column(w.DBGrid2, 6), QStringList({"Öd.", "V.G", ""}));
    EXPECT_TRUE(w.commandAvailable(shell::Command::Exit));
    ASSERT_TRUE(w.runCommand(shell::Command::Exit));
    EXPECT_FALSE(w.isVisible());
}

TEST_F(DetailScreens, ViewingOnlyHoldsForItsOwnOpening)
{
    auto& w = detail();
    setAccrualDialogRunner([](shell::ZForm& window) { window.show(); });
    // The last argument asks for viewing only. The same window is opened again further down, so
    // the restriction must not stay on it.
    openAccrualDetail(1, 101, true);
    for (shell::Command k : {shell::Command::New, shell::Command::Change, shell::Command::Delete, shell::Command::Print})
        EXPECT_FALSE(w.commandAvailable(k));
    w.runCommand(shell::Command::Exit);
    // Logins off ("0"): the next normal opening has every key again.
    shell::globalSettings().ETANIM.UDUR = "0";
    openAccrualDetail(1, 101);
    for (shell::Command k : {shell::Command::New, shell::Command::Change, shell::Command::Delete, shell::Command::Print})
        EXPECT_TRUE(w.commandAvailable(k));
    w.runCommand(shell::Command::Exit);
    // With logins on the keys follow right 111.
    loginWith("EHEH");
    openAccrualDetail(1, 101);
    // These rights leave Change and Print on but New and Delete off. The mixed result shows that
    // the keys are judged one by one, not switched together.
    EXPECT_FALSE(w.commandAvailable(shell::Command::New));
    EXPECT_TRUE(w.commandAvailable(shell::Command::Change));
    EXPECT_FALSE(w.commandAvailable(shell::Command::Delete));
    EXPECT_TRUE(w.commandAvailable(shell::Command::Print));
    w.runCommand(shell::Command::Exit);
}

TEST_F(DetailScreens, F10DeletesTheChosenVoucherOrSaysWhyNot)
{
    auto& w = detail();
    setAccrualDialogRunner([](shell::ZForm& window) { window.show(); });
    openAccrualDetail(1, 101);
    // The older voucher has a collected line.
    w.DBGrid1->setCurrentCell(1, 0);
    messages.answer(true);
    w.runCommand(shell::Command::Delete);
    // One collected line, 5001 with THSFISNO 30, is enough to refuse the whole voucher, although
    // 5002 and 5003 are open.
    EXPECT_EQ(messages.last(), "DİKKAT! Tahsilat Yapılmıştır. Silemezsiniz..");
    // The newer one fails once in its unit, then goes.
    w.DBGrid1->setCurrentCell(0, 0);
    // The hook throws after the deletion has started. The error's own text becomes the second line
    // of the message, and both vouchers must still be listed afterwards.
    w.afterDeletionStart = [] { throw db::DbError("lost"); };
    messages.answer(true);
    w.runCommand(shell::Command::Delete);
    EXPECT_EQ(messages.last(), "DİKKAT! Bilinmeyen Hata Oluştuğundan Silinemedi..\nlost");
    EXPECT_EQ(column(w.DBGrid1, 0), QStringList({"1002", "1001"}));
    // With the hook left in place the next attempt would fail as well.
    w.afterDeletionStart = {};
    w.DBGrid1->setCurrentCell(0, 0);
    messages.answer(true);
    w.runCommand(shell::Command::Delete);
    EXPECT_EQ(column(w.DBGrid1, 0), QStringList({"1001"}));
    EXPECT_EQ(w.LTOPLAM->text(), "125,00");
    // Three attempts but one trace row: neither the refused deletion nor the failed one leaves a
    // record.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM WHERE BOLUM='BORC GİR' AND TUR='S' AND KAYNO1=1 AND KAYNO2=101"), 1);
    w.runCommand(shell::Command::Exit);
}

TEST_F(DetailScreens, F2AddsAVoucherThroughTheVoucherScreenAndShowsIt)
{
    auto& w = detail();
    screen<TFRMTAHAK>("TFRMTAHAK").now = [] { return screen_fixture::kNow; };
    // One runner serves two windows: first the detail, then the voucher screen that New opens. The
    // cast tells them apart. The voucher is filled in and saved before the runner returns, so it
    // is already stored when the detail carries on.
    setAccrualDialogRunner([](shell::ZForm& window) {
        window.show();
        auto* voucher = dynamic_cast<TFRMTAHAK*>(&window);
        if (!voucher) return;
        // The entry row follows the existing lines; with no lines yet it is row 0.
        const int row = int(voucher->lines().size());
        voucher->DBGrid1->item(row, TFRMTAHAK::cKod)->setText("01");
        voucher->DBGrid1->item(row, TFRMTAHAK::cTutar)->setText("12,5");
        voucher->runCommand(shell::Command::Save);
    });
    openAccrualDetail(1, 101);
    w.runCommand(shell::Command::New);
    // addReferenceRows sets the number generator to 3000, so the new voucher gets 3001, above 1001
    // and 1002, and MAX finds it.
    const qint64 added = c().scalar("SELECT MAX(THKFISNO) FROM TAHAK WHERE TUR='2'").toLongLong();
    EXPECT_EQ(added, 3001);
    EXPECT_EQ(w.vouchers().value(w.DBGrid1->currentRow()).THKFISNO, added);
    // Account 01 carries no VAT, so the 12,5 typed in is the whole total.
    EXPECT_EQ(w.vouchers().value(w.DBGrid1->currentRow()).TUTAR, *Money::parse("12.50"));
    w.runCommand(shell::Command::Exit);
}

TEST_F(DetailScreens, TheDebtListPrintsTheUnpaidLinesWithTheirTotalAndNote)
{
    auto& w = detail();
    setAccrualDialogRunner([](shell::ZForm& window) { window.show(); });
    openAccrualDetail(1, 101);
    // Has to exist before Print runs, because it is what records the preview.
    report::ScriptedPrintDialogs prints;
    w.runCommand(shell::Command::Print);
    ASSERT_EQ(prints.previewed.size(), 1);
    const report::PageModel& m = prints.previewed.first();
    QStringList numbers;
    for (const report::PageItem& i : m.named(0, "THKFISNO")) numbers << i.text;
    // Every revenue type of the person and taxpayer (the water voucher 900 too); the paid line is
    // left out.
    EXPECT_EQ(numbers, QStringList({"900", "1001", "1001", "1002"}));
    // 50 from voucher 900, 20 and 5 from 1001, and 60 with VAT from 1002.
    EXPECT_EQ(m.named(0, "QRTOPLAM").value(0).text, "135,00");
    EXPECT_EQ(m.named(0, "QRNOT").value(0).text, "Borç toplamı için gecikme bedeli hesaplanmamıştır..");
    EXPECT_EQ(m.named(0, "MUKNO").value(0).text, "1 / 101");
    w.runCommand(shell::Command::Exit);

    // A taxpayer without unpaid lines: no rows, a total of 0,00 and the note.
    const TQRTHKTOPYAZ layout(shell::reportHeader(shell::globalSettings(), kToday.date()));
    // The two readers take their numbers in opposite order: the panel wants taxpayer then person,
    // unpaidLines person then taxpayer.
    const report::PageModel empty = layout.render(readTaxpayerPanel(c(), 2, 102), unpaidLines(c(), 102, 2));
    ASSERT_EQ(empty.pages.size(), 1);
    EXPECT_TRUE(empty.named(0, "THKFISNO").isEmpty());
    EXPECT_EQ(empty.named(0, "QRTOPLAM").value(0).text, "0,00");
    EXPECT_EQ(empty.named(0, "QRNOT").value(0).text, TQRTHKTOPYAZ::note());
}

TEST_F(DetailScreens, TheVoucherViewShowsTheTaxpayerAndTheLines)
{
    c().exec("UPDATE THKTHS SET TAKFISNO=6 WHERE HARNO=5001");
    before = ledgerRows(c());
    auto& v = screen<TFRMTHKDET1>("TFRMTHKDET1");
    v.now = [] { return kToday; };
    setAccrualDialogRunner([](shell::ZForm& window) { window.show(); });
    openVoucherView(1, 101, 1001);
    ASSERT_TRUE(v.isVisible());
    EXPECT_EQ(v.windowTitle(), "TAHAKKUK FİŞ DETAYI");
    EXPECT_EQ(v.LADSOY->text(), "AHMET YILMAZ");
    EXPECT_EQ(v.LMUKNO->text(), "1");
    EXPECT_EQ(v.LADRES->text(), "CUMHURİYET ATATÜRK CD Kapı No:5 Daire No:3");
    EXPECT_EQ(v.EDFISNO->text(), "1001");
    EXPECT_EQ(v.EDDUZ->text(), "MEMUR");
    EXPECT_EQ(v.EDTHSDUR->text(), "T");
    EXPECT_EQ(column(v.DBGrid1, 0), QStringList({"5001", "5002", "5003"}));
    EXPECT_EQ(column(v.DBGrid1, 7), QStringList({"Taksit", "V.Geçmiş", ""}));
    v.runCommand(shell::Command::Exit);
    // Another taxpayer's voucher: nothing of the first stays.
    openVoucherView(2, 102, 1001);
    EXPECT_EQ(v.LADSOY->text(), "ÇINAR LTD");
    EXPECT_EQ(v.LADRES->text(), "");
    // Voucher 1001 exists, but under taxpayer 1 and person 101. The number alone does not find it,
    // so the fields and the grid must be emptied rather than keep the first opening's values.
    EXPECT_EQ(v.EDFISNO->text(), "");
    EXPECT_EQ(v.DBGrid1->rowCount(), 0);
    v.runCommand(shell::Command::Exit);
}

} // namespace
