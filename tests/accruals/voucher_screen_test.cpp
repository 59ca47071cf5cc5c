// The voucher screen driven through its grid and keys: a new voucher with three lines, F6, the
// zero total, a transferred voucher, a failing save, a long officer name, a line frozen by
// another desk while the screen shows it, "Kayıt Sil", the rights and the print; each opening
// shows the voucher it was opened on.

#include "accruals/tfrmtahak.h"
#include "accruals/tqrthkyaz.h"
#include "platform/db/db_error.h"
#include "platform/report/scripted_print_dialogs.h"
#include "registry/held_taxpayer.h"
#include "screen_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

using namespace accruals;
using namespace ledger_fixture;
using screen_fixture::kNow;

// Drives the voucher screen the way a clerk does and checks both what it shows and what reaches
// the database. open() takes the registered screen, sets its clock and opens it on a voucher;
// type() writes into grid cells, postRow turns a grid row into an entry of lines(), and the Save
// command writes the voucher. Warnings collect in "messages" and are compared by text. The
// baseline in "before" is handed to the ledger check in TearDown, so a test that writes ledger
// rows by hand takes it again afterwards. Opening again reuses the same screen object, so state
// left over from an earlier opening would show.
class VoucherScreen : public screen_fixture::AccrualScreens {
protected:
    // The base fixture goes first because the baseline is read through its connection.
    void SetUp() override
    {
        AccrualScreens::SetUp();
        before = ledgerRows(c());
    }
    // The ledger check comes before the base TearDown, while the connection it reads through is
    // still there.
    void TearDown() override
    {
        EXPECT_EQ(ledgerProblems(c(), before), QStringList());
        AccrualScreens::TearDown();
    }
    // Mode 1 changes the voucher with the given number; any other mode starts a new one, for which
    // the screen finds the number itself. The clock is set before w.open because opening already
    // fills the voucher date from it.
    TFRMTAHAK& open(int mode, qint64 number = 0, qint64 MUKNO = 1, qint64 TEKSICNO = 101)
    {
        auto& w = screen<TFRMTAHAK>("TFRMTAHAK");
        w.now = [] { return kNow; };
        w.open({mode == 1 ? VoucherMode::Change : VoucherMode::New, MUKNO, TEKSICNO, number});
        w.show();
        return w;
    }
    // Setting the text of an item makes QTableWidget report a changed cell, so the screen reacts
    // as it does to typing. The cell must already have an item, since the pointer is used
    // directly.
    static void type(TFRMTAHAK& w, int row, int column, const QString& text)
    {
        w.DBGrid1->item(row, column)->setText(text);
    }
    // The row after the posted lines is the entry row, so its index equals lines().size(). If
    // postRow refuses, lines() does not grow and the next call types over the same row.
    static bool addLine(TFRMTAHAK& w, const QString& code, const QString& amount)
    {
        const int row = int(w.lines().size());
        type(w, row, TFRMTAHAK::cKod, code);
        type(w, row, TFRMTAHAK::cTutar, amount);
        return w.postRow(row);
    }
    // Leaves out the last grid row, which is the empty one for a new line: three posted lines make
    // four rows and give three cells.
    static QStringList gridColumn(const TFRMTAHAK& w, int column)
    {
        QStringList cells;
        for (int r = 0; r < w.DBGrid1->rowCount() - 1; ++r) cells << w.DBGrid1->item(r, column)->text();
        return cells;
    }
    QHash<QString, QString> before;
};

TEST_F(VoucherScreen, RegisteredUnderTheirNamesBehindRight111)
{
    for (const char* name : {"TFRMTAHAK", "TFRMTHKDET", "TFRMTHKDET1"}) {
        SCOPED_TRACE(name);
        shell::ZForm* w = shell::ScreenRegistry::instance().screen(name);
        // ASSERT, because the pointer is dereferenced in the next lines.
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), name);
        EXPECT_EQ(w->screenRight(), "111");
    }
    EXPECT_EQ(screen<TFRMTAHAK>("TFRMTAHAK").windowTitle(), "TAHAKKUK İŞLEMLERİ");
}

TEST_F(VoucherScreen, ANewVoucherWithThreeLinesIsSavedWithVatAndAudited)
{
    auto& w = open(0);
    // The number is already given out at opening, before anything is saved.
    EXPECT_EQ(w.header().THKFISNO, 3001);
    EXPECT_EQ(w.EDFISNO->text(), "3001");
    EXPECT_EQ(w.METAR->text(), "10.04.2024");
    EXPECT_EQ(w.EDACIK->text(), "2024/1 EL TAHAKKUKU");
    EXPECT_EQ(w.EDDUZ->text(), "VERGİ MEMURU");
    EXPECT_EQ(w.CBTHSDUR->currentText(), "Toplam");
    EXPECT_EQ(w.LADSOY->text(), "AHMET YILMAZ");
    EXPECT_EQ(w.LDURUM->text(), "Emekli");
    ASSERT_TRUE(addLine(w, "01", "100,10"));
    ASSERT_TRUE(addLine(w, "05", "33,33"));
    ASSERT_TRUE(addLine(w, "09", "0,01"));
    // Only account 05 draws VAT, 6,67 on 33,33. The total is then 100,10 + 33,33 + 6,67 + 0,01 =
    // 140,11.
    EXPECT_EQ(gridColumn(w, TFRMTAHAK::cKdv), QStringList({"0,00", "6,67", "0,00"}));
    EXPECT_EQ(gridColumn(w, TFRMTAHAK::cAdi), QStringList({"BİNA VERGİSİ", "İLAN BEDELİ", "HARÇ"}));
    EXPECT_EQ(gridColumn(w, TFRMTAHAK::cVtar), QStringList({"31.05.2024", "31.05.2024", "31.05.2024"}));
    EXPECT_EQ(w.EDTOPLAM->text(), "140,11");
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM THKTHS WHERE TUR='2'"), 0);   // nothing written before F5

    // A successful save closes the screen, leaves the number in savedVoucher for the caller and
    // shows no message.
    ASSERT_TRUE(w.runCommand(shell::Command::Save));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.savedVoucher(), 3001);
    EXPECT_TRUE(w.accepted());
    EXPECT_EQ(messages.texts(), QStringList());
    const auto header = loadVoucher(c(), {101, 1, 3001});
    ASSERT_TRUE(header);
    EXPECT_EQ(header->THSDUR, "T");
    EXPECT_EQ(header->TUTAR, *Money::parse("140.11"));
    EXPECT_EQ(header->DUZ, "VERGİ MEMURU");
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=3001 AND TAKNO=1 AND DONEM=1 AND YIL='2024'"), 3);
    EXPECT_EQ(c().scalar("SELECT ACIK FROM IZLEM WHERE BOLUM='TAHAKKUK' AND TUR='Y' AND KAYNO1=1 AND KAYNO2=101")
                  .toString(),
              "Ad:AHMET YILMAZ MesleğiMEMUR Adresi:CUMHURİYET ATATÜRK CD Kapı No:5 Daire No:3 Fiş No:3001 "
              "Tar:10.04.2024 Açık:2024/1 EL TAHAKKUKU Tut:140,11");
}

// The grid reads amounts as every typed amount is read: "1.250" is one thousand two hundred fifty,
// a dot out of a thousands place is refused with the reason.
TEST_F(VoucherScreen, AmountsTypedTheTurkishWayAreSavedAsTyped)
{
    auto& w = open(0);
    const int row = int(w.lines().size());
    type(w, row, TFRMTAHAK::cKod, "01");
    // The dot is read as a thousands separator, so it needs three digits after it; "12.5" has one
    // and is refused instead of being taken for twelve and a half.
    type(w, row, TFRMTAHAK::cTutar, "12.5");
    EXPECT_FALSE(w.postRow(row));
    EXPECT_TRUE(messages.last().contains("Nokta yalnız binlikleri ayırır")) << messages.last().toStdString();
    // With a comma the digits are decimals, and three of them are one more than an amount may
    // have.
    type(w, row, TFRMTAHAK::cTutar, "12,345");
    EXPECT_FALSE(w.postRow(row));
    EXPECT_TRUE(messages.last().contains("en çok 2 rakam")) << messages.last().toStdString();
    // Neither refused attempt was posted, so addLine types over that same row.
    ASSERT_TRUE(addLine(w, "01", "1.250"));
    ASSERT_TRUE(addLine(w, "09", "1.000.000,5"));
    // 1.250 plus 1.000.000,5; neither account draws VAT.
    EXPECT_EQ(w.EDTOPLAM->text(), "1.001.250,50");
    ASSERT_TRUE(w.runCommand(shell::Command::Save));
    EXPECT_EQ(c().scalar("SELECT TUTAR FROM THKTHS WHERE THKFISNO=3001 AND YHKOD='01'").toDouble(), 1250.0);
    EXPECT_EQ(c().scalar("SELECT TUTAR FROM THKTHS WHERE THKFISNO=3001 AND YHKOD='09'").toDouble(), 1000000.5);
}

TEST_F(VoucherScreen, TheAccountNameAndTheTotalsFollowTheTypingBeforeTheLineIsPosted)
{
    // Nothing is posted in the first part of this test: name, VAT and totals must come from the
    // cell changes alone.
    auto& w = open(0);
    const int row = int(w.lines().size());
    type(w, row, TFRMTAHAK::cKod, "05");
    EXPECT_EQ(w.DBGrid1->item(row, TFRMTAHAK::cAdi)->text(), "İLAN BEDELİ");
    type(w, row, TFRMTAHAK::cTutar, "33,33");
    // The VAT the save will compute for the account is in the totals already.
    EXPECT_EQ(w.DBGrid1->item(row, TFRMTAHAK::cToplam)->text(), "40,00");
    EXPECT_EQ(w.EDTUTAR->text(), "33,33");
    EXPECT_EQ(w.EDKDV->text(), "6,67");
    // 33,33 plus 6,67 of VAT, although lines() is still empty.
    EXPECT_EQ(w.EDTOPLAM->text(), "40,00");
    EXPECT_TRUE(w.lines().isEmpty());   // nothing posted yet
    // Another account typed over: its name, and the VAT it draws.
    type(w, row, TFRMTAHAK::cKod, "01");
    EXPECT_EQ(w.DBGrid1->item(row, TFRMTAHAK::cAdi)->text(), "BİNA VERGİSİ");
    // Account 01 draws no VAT, so the 6,67 of the former account has to leave the total again.
    EXPECT_EQ(w.EDTOPLAM->text(), "33,33");
    ASSERT_TRUE(w.postRow(row));
    // A posted line changed in place: the totals follow before it is posted again.
    type(w, 0, TFRMTAHAK::cTutar, "100,10");
    EXPECT_EQ(w.DBGrid1->item(0, TFRMTAHAK::cToplam)->text(), "100,10");
    EXPECT_EQ(w.EDTOPLAM->text(), "100,10");
    // An amount that is no amount leaves the totals as the rest make them.
    type(w, 1, TFRMTAHAK::cKod, "09");
    // Text that cannot be read counts as nothing in the total and brings no message while typing.
    // The refusal comes with postRow.
    type(w, 1, TFRMTAHAK::cTutar, "12,5x");
    EXPECT_EQ(w.DBGrid1->item(1, TFRMTAHAK::cAdi)->text(), "HARÇ");
    EXPECT_EQ(w.EDTOPLAM->text(), "100,10");
    type(w, 1, TFRMTAHAK::cTutar, "0,01");
    // 100,10 of the changed first line plus 0,01 of the row still being typed.
    EXPECT_EQ(w.EDTOPLAM->text(), "100,11");
    EXPECT_EQ(messages.texts(), QStringList());
    w.runCommand(shell::Command::Cancel);
}

TEST_F(VoucherScreen, ANewVoucherDateSetsThePeriodAndTheDueDateOfNewLines)
{
    auto& w = open(0);
    // The test calls METARChange itself after setting the text, as the handler is what reads the
    // date and moves the period.
    w.METAR->setText("02/10/2023");
    w.METARChange();
    EXPECT_EQ(w.period().DON, 2);
    EXPECT_EQ(w.EDACIK->text(), "2023/2 Tahakkuk Fişi");
    ASSERT_TRUE(addLine(w, "01", "10"));
    EXPECT_EQ(gridColumn(w, TFRMTAHAK::cVtar), QStringList({"02.10.2023"}));   // another year: the voucher date
    EXPECT_EQ(gridColumn(w, TFRMTAHAK::cYil), QStringList({"2024"}));   // the working year
    EXPECT_EQ(gridColumn(w, TFRMTAHAK::cDon), QStringList({"2"}));
    // A February date finds no period, so the number becomes 0 and the description is rebuilt with
    // it.
    w.METAR->setText("15/02/2024");
    w.METARChange();
    EXPECT_EQ(w.period().DON, 0);
    EXPECT_EQ(w.EDACIK->text(), "2024/0 Tahakkuk Fişi");
    // 31 February has the right form but is no date. The field goes back to the last date
    // accepted, and the save below stores that one.
    w.METAR->setText("31/02/2024");
    w.METARChange();
    EXPECT_EQ(messages.last(), "DİKKAT! Tarih Hatalı..");
    EXPECT_EQ(w.METAR->text(), "15.02.2024");
    ASSERT_TRUE(w.runCommand(shell::Command::Save));
    EXPECT_EQ(c().scalar("SELECT TARIH FROM TAHAK WHERE THKFISNO=3001").toDate(), QDate(2024, 2, 15));
}

TEST_F(VoucherScreen, F6LeavesNoRowAndAZeroTotalIsRefused)
{
    auto& w = open(0);
    ASSERT_TRUE(addLine(w, "01", "10"));
    ASSERT_TRUE(addLine(w, "01", "-10"));
    // Either return value of the command is accepted here as long as the screen stays open; the
    // next two lines check the visible result and the reason.
    EXPECT_FALSE(w.runCommand(shell::Command::Save) && !w.isVisible());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(messages.last(), "DİKKAT! Tahakkuk Hareketi Girmelisiniz");
    // Bad lines are refused with their messages and keep nothing.
    const int row = int(w.lines().size());
    // From here the row is corrected one cell at a time, so each attempt gets past the former
    // check and meets the next: the missing code, the unreadable amount, the impossible due date.
    type(w, row, TFRMTAHAK::cTutar, "5");
    EXPECT_FALSE(w.postRow(row));
    EXPECT_EQ(messages.last(), "DİKKAT! Hesap Kodu boş olamaz..");
    type(w, row, TFRMTAHAK::cKod, "01");
    type(w, row, TFRMTAHAK::cTutar, "abc");
    EXPECT_FALSE(w.postRow(row));
    EXPECT_EQ(messages.last(), "DİKKAT! Tahakkuk tutarı boş olamaz..\nYalnız rakam, binlikler arasında nokta ve "
                               "ondalıktan önce virgül yazılabilir: 1.250,50.");
    type(w, row, TFRMTAHAK::cTutar, "5");
    type(w, row, TFRMTAHAK::cVtar, "31/02/2024");
    EXPECT_FALSE(w.postRow(row));
    EXPECT_EQ(messages.last(), "DİKKAT! Tarih Hatalı..");
    // The two lines posted at the start are still there, and none of the refused attempts joined
    // them.
    EXPECT_EQ(w.lines().size(), 2);
    ASSERT_TRUE(w.runCommand(shell::Command::Cancel));
    EXPECT_FALSE(w.isVisible());
    // After Cancel there is no saved number and the screen does not count as accepted, so a caller
    // can tell it from a save.
    EXPECT_FALSE(w.savedVoucher());
    EXPECT_FALSE(w.accepted());
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM THKTHS WHERE TUR='2'"), 0);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM TAHAK WHERE TUR='2'"), 0);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM"), 0);
}

TEST_F(VoucherScreen, ATransferredVoucherHasNoSaveAndItsLinesStayAsTheyAre)
{
    // The 9 makes this a voucher already transferred to accounting.
    addVoucher(c(), 1001, {{5001}}, 9);
    before = ledgerRows(c());
    auto& w = open(1, 1001);
    EXPECT_FALSE(w.commandAvailable(shell::Command::Save));
    EXPECT_FALSE(w.LMUH->isHidden());
    // The refusal comes with the cell change itself, not with posting, and the cell is set back to
    // the stored 100,00.
    type(w, 0, TFRMTAHAK::cTutar, "55");
    EXPECT_EQ(messages.last(), "DİKKAT! Muhasebe kaydı yapılmış Tahakkuk Kaydını. Değişiklik Yapamazsınız.");
    EXPECT_EQ(gridColumn(w, TFRMTAHAK::cTutar), QStringList({"100,00"}));
    // The command is unavailable for this voucher, so running it directly has to return false too.
    EXPECT_FALSE(w.runCommand(shell::Command::Save));
    ASSERT_TRUE(w.runCommand(shell::Command::Cancel));
    EXPECT_EQ(ledgerRows(c()), before);
}

TEST_F(VoucherScreen, AFailingSaveSaysSoCommitsNothingAndKeepsWhatWasTyped)
{
    addVoucher(c(), 1001, {{5001, 100}, {5002, 20}});
    before = ledgerRows(c());
    auto& w = open(1, 1001);
    // The hook throws during the save, which makes a database error happen at a chosen moment.
    w.beforeCommit = [] { throw db::DbError("disk full"); };
    type(w, 0, TFRMTAHAK::cTutar, "70");
    ASSERT_TRUE(w.postRow(0));
    ASSERT_TRUE(addLine(w, "01", "5"));
    // 70 for the changed line, 20 for the untouched one and 5 for the new one.
    EXPECT_EQ(w.EDTOPLAM->text(), "95,00");
    w.runCommand(shell::Command::Save);
    // The hook is cleared so that the second save, with nothing typed again, can go through.
    w.beforeCommit = {};
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(messages.last(), "DİKKAT! Bilinmeyen bir hata oluştuğundan kayıt yapılamadı.\ndisk full");
    // Neither the changed amount nor the new line may be in the tables, and no audit row or open
    // transaction may remain.
    EXPECT_EQ(ledgerRows(c()), before);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM"), 0);
    EXPECT_FALSE(c().inTransaction());
    // The screen is as it was: the next F5 saves what was typed.
    EXPECT_EQ(gridColumn(w, TFRMTAHAK::cTutar), QStringList({"70,00", "20,00", "5,00"}));
    EXPECT_EQ(w.EDTOPLAM->text(), "95,00");
    ASSERT_TRUE(w.runCommand(shell::Command::Save));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(loadVoucher(c(), {101, 1, 1001})->TUTAR, *Money::parse("95"));
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=1001"), 3);
}

TEST_F(VoucherScreen, ANewVoucherKeepsItsLinesWhenItsSaveFails)
{
    auto& w = open(0);
    ASSERT_TRUE(addLine(w, "01", "100"));
    ASSERT_TRUE(addLine(w, "05", "33,33"));
    // The same failure on a voucher that has no stored rows yet: what was typed exists nowhere but
    // on the screen, so it has to survive there.
    w.beforeCommit = [] { throw db::DbError("lock conflict"); };
    w.runCommand(shell::Command::Save);
    w.beforeCommit = {};
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(messages.last(), "DİKKAT! Bilinmeyen bir hata oluştuğundan kayıt yapılamadı.\nlock conflict");
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM THKTHS WHERE TUR='2'"), 0);
    EXPECT_EQ(gridColumn(w, TFRMTAHAK::cKod), QStringList({"01", "05"}));
    EXPECT_EQ(gridColumn(w, TFRMTAHAK::cTutar), QStringList({"100,00", "33,33"}));
    // 100 plus 33,33 plus 6,67 of VAT.
    EXPECT_EQ(w.EDTOPLAM->text(), "140,00");
    // The retry keeps the number given at opening, so the failed save does not move the voucher to
    // another one.
    EXPECT_EQ(w.EDFISNO->text(), "3001");
    ASSERT_TRUE(w.runCommand(shell::Command::Save));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(loadVoucher(c(), {101, 1, 3001})->TUTAR, *Money::parse("140"));
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=3001"), 2);
}

TEST_F(VoucherScreen, DownInsertAndEnterOnTheLastLineStartANewLine)
{
    auto& w = open(0);
    // sendEvent delivers the key before it returns, so the grid can be checked right after each
    // press.
    const auto press = [&w](int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(w.DBGrid1, &event);
    };
    // The row of a new line untouched: Down and Enter add nothing.
    w.DBGrid1->setCurrentCell(0, TFRMTAHAK::cTutar);
    // Leaving an untouched entry row must neither post it nor complain about its missing code.
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_TRUE(w.lines().isEmpty());
    EXPECT_EQ(w.DBGrid1->rowCount(), 1);
    EXPECT_EQ(messages.texts(), QStringList());
    int keyOfLine = 0;
    // Each key posts one line, with amounts 10, 20 and 30, and has to leave the cursor in the code
    // column of the fresh row. The next turn starts from that position.
    for (int key : {Qt::Key_Down, Qt::Key_Insert, Qt::Key_Return}) {
        SCOPED_TRACE(key);
        const int row = w.DBGrid1->currentRow();
        ASSERT_EQ(row, keyOfLine);
        EXPECT_EQ(w.DBGrid1->currentColumn(), int(TFRMTAHAK::cKod));
        type(w, row, TFRMTAHAK::cKod, "01");
        // The key is pressed from the amount column, so the move back to the code column
        // afterwards is a real one.
        w.DBGrid1->setCurrentCell(row, TFRMTAHAK::cTutar);
        type(w, row, TFRMTAHAK::cTutar, QString::number(10 * (row + 1)));
        press(key);
        ++keyOfLine;
        EXPECT_EQ(w.lines().size(), keyOfLine);
        EXPECT_EQ(w.DBGrid1->rowCount(), keyOfLine + 1);
        EXPECT_EQ(w.DBGrid1->currentRow(), keyOfLine);
        EXPECT_EQ(w.DBGrid1->currentColumn(), int(TFRMTAHAK::cKod));
    }
    // A line refused keeps the cursor on it; Insert from a line above goes to the new one.
    type(w, 3, TFRMTAHAK::cKod, "01");
    press(Qt::Key_Down);
    // An empty amount gets the short message; the longer one with the writing rules is for text
    // that cannot be read, such as "abc".
    EXPECT_EQ(messages.last(), "DİKKAT! Tahakkuk tutarı boş olamaz..");
    EXPECT_EQ(w.lines().size(), 3);
    EXPECT_EQ(w.DBGrid1->currentRow(), 3);
    // Emptying the code makes the row an untouched one again, so Insert from the second line can
    // go to it without a refusal.
    type(w, 3, TFRMTAHAK::cKod, "");
    w.DBGrid1->setCurrentCell(1, TFRMTAHAK::cTutar);
    press(Qt::Key_Insert);
    EXPECT_EQ(w.DBGrid1->currentRow(), 3);
    EXPECT_EQ(w.EDTOPLAM->text(), "60,00");
    ASSERT_TRUE(w.runCommand(shell::Command::Save));
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=3001"), 3);
    EXPECT_EQ(loadVoucher(c(), {101, 1, 3001})->TUTAR, *Money::parse("60"));
}

TEST_F(VoucherScreen, ALongOfficerNameIsSavedCut)
{
    // The issuer of a new voucher comes from this setting, so it has to be set before the screen
    // opens.
    shell::globalSettings().ETANIM.THK = QString(30, QChar(u'Ç'));
    auto& w = open(0);
    // The name is already cut to 20 characters on the screen, so the clerk sees what will be
    // stored.
    EXPECT_EQ(w.EDDUZ->text(), QString(20, QChar(u'Ç')));
    ASSERT_TRUE(addLine(w, "01", "10"));
    ASSERT_TRUE(w.runCommand(shell::Command::Save));
    EXPECT_EQ(c().scalar("SELECT DUZ FROM TAHAK WHERE THKFISNO=3001").toString(), QString(20, QChar(u'Ç')));
}

TEST_F(VoucherScreen, ALineFrozenByAnotherDeskIsRefusedWithItsGuardAndReloaded)
{
    addVoucher(c(), 1001, {{5001, 100}, {5002, 20}});
    before = ledgerRows(c());
    auto& w = open(1, 1001);
    EXPECT_EQ(gridColumn(w, TFRMTAHAK::cOdur), QStringList({"", ""}));
    // Another desk collects the first line while the screen shows it.
    c().exec("UPDATE THKTHS SET THSFISNO=40, MAKNO=7 WHERE HARNO=5001");
    before = ledgerRows(c());
    // The screen still shows the line as open, so the refusal shows that the change is checked
    // against the stored row. The grid is then read again and the state column turns to "Ödendi".
    type(w, 0, TFRMTAHAK::cTutar, "55");
    EXPECT_EQ(messages.last(), "DİKKAT! Bu Kayıt için tahsilat yapılmıştır. Değişiklik Yapamazsınız.");
    EXPECT_EQ(gridColumn(w, TFRMTAHAK::cOdur), QStringList({"Ödendi", ""}));
    EXPECT_EQ(gridColumn(w, TFRMTAHAK::cTutar), QStringList({"100,00", "20,00"}));
    // "Kayıt Sil" on it is refused with the delete message.
    w.DBGrid1->setCurrentCell(0, 0);
    // The same guard answers with another text for a delete than for a change.
    w.mnSilClick();
    EXPECT_EQ(messages.last(), "DİKKAT! Bu Kayıt için tahsilat yapılmıştır. silemezsiniz");
    // The open line is changed; and a second desk plans it after the change was typed: F5
    // refuses, writes nothing and shows what is stored.
    type(w, 1, TFRMTAHAK::cTutar, "25");
    ASSERT_TRUE(w.postRow(1));
    c().exec("UPDATE THKTHS SET TAKFISNO=3 WHERE HARNO=5002");
    before = ledgerRows(c());
    w.runCommand(shell::Command::Save);
    EXPECT_EQ(messages.last(), "DİKKAT! Bu Kayıt için Taksitlendirme yapılmıştır. Değişiklik Yapamazsınız.");
    EXPECT_EQ(ledgerRows(c()), before);
    // The typed 25 is gone and the stored 20 is back. After a database error the typed values
    // stay; after a frozen line the screen shows the stored state, because the clerk was working
    // from an outdated one.
    EXPECT_EQ(gridColumn(w, TFRMTAHAK::cTutar), QStringList({"100,00", "20,00"}));
    EXPECT_EQ(gridColumn(w, TFRMTAHAK::cOdur), QStringList({"Ödendi", "Taksit"}));
    ASSERT_TRUE(w.runCommand(shell::Command::Cancel));
}

TEST_F(VoucherScreen, KayitSilTakesAnOpenLineOffAndF5DeletesItAndReTotals)
{
    addVoucher(c(), 1001, {{5001, 100}, {5002, 20, 0, 0, 0, 0, 0, 44}});
    c().exec("INSERT INTO BEYAN (MUKNO, BHARNO, THKFISNO, YIL) VALUES (1, 44, 1001, 2024)");
    before = ledgerRows(c());
    auto& w = open(1, 1001);
    EXPECT_EQ(messages.last(), "DİKKAT! Bu Fiş Beyan İşlemiyle Oluşturulmuştur Değiştiremezsiniz");
    // The declaration's own line is refused with the delete wording, though the warning at opening
    // was about changes.
    w.DBGrid1->setCurrentCell(1, 0);
    w.mnSilClick();
    EXPECT_EQ(messages.last(), "DİKKAT! Bu Fiş Beyan İşlemiyle Oluşturulmuştur Silemezsiniz");
    // A new line on a declaration voucher is the clerk's own.
    ASSERT_TRUE(addLine(w, "01", "3"));
    w.DBGrid1->setCurrentCell(0, 0);
    w.mnSilClick();
    EXPECT_EQ(w.lines().size(), 2);
    EXPECT_EQ(w.EDTOPLAM->text(), "23,00");
    // The second entry of the box is stored as "A"; a new voucher starts on "Toplam", which is
    // stored as "T".
    w.CBTHSDUR->setCurrentIndex(1);
    ASSERT_TRUE(w.runCommand(shell::Command::Save));
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM THKTHS WHERE HARNO=5001"), 0);
    const auto header = loadVoucher(c(), {101, 1, 1001});
    EXPECT_EQ(header->TUTAR, *Money::parse("23"));
    EXPECT_EQ(header->THSDUR, "A");
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM WHERE TUR='D'"), 1);
}

TEST_F(VoucherScreen, RightsOf111)
{
    addVoucher(c(), 1001, {{5001}});
    before = ledgerRows(c());
    loginWith("EHEH");
    auto& w = open(1, 1001);
    EXPECT_FALSE(w.commandAvailable(shell::Command::Save));
    EXPECT_FALSE(w.mnSil->isEnabled());
    w.DBGrid1->setCurrentCell(0, 0);
    // Called directly, past the disabled menu entry, so the handler has to refuse by itself when
    // the right is missing.
    w.mnSilClick();
    EXPECT_EQ(w.lines().size(), 1);
    ASSERT_TRUE(w.runCommand(shell::Command::Cancel));
    loginWith("EEEE");
    // Opening again applies the rights of the new login. The result is not needed, since it is the
    // same screen object that w refers to.
    open(1, 1001);
    EXPECT_TRUE(w.commandAvailable(shell::Command::Save));
    EXPECT_TRUE(w.mnSil->isEnabled());
    ASSERT_TRUE(w.runCommand(shell::Command::Cancel));
}

TEST_F(VoucherScreen, EachOpeningShowsItsOwnVoucherAfterAPreviewOfAnother)
{
    addVoucher(c(), 1001, {{5001, 100}});
    // A voucher of taxpayer 2, person 102, with other amounts, so a name, line or total left from
    // the first voucher would be noticed.
    addVoucher(c(), 1002, {{5002, 7}, {5003, 8}}, 0, 2, 102);
    before = ledgerRows(c());
    // Has to exist before the Print command, as it collects the preview in place of a real dialog.
    report::ScriptedPrintDialogs prints;
    auto& w = open(1, 1001);
    ASSERT_TRUE(w.runCommand(shell::Command::Print));
    // ASSERT, because first() on an empty list is not allowed.
    ASSERT_EQ(prints.previewed.size(), 1);
    const report::PageModel& page = prints.previewed.first();
    EXPECT_EQ(page.named(0, "FISNO").value(0).text, "1001");
    EXPECT_EQ(page.named(0, "ADSOY").value(0).text, "AHMET YILMAZ");
    EXPECT_EQ(page.named(0, "QRTOPLAM").value(0).text, "100,00");
    EXPECT_EQ(page.named(0, "YHADI").value(0).text, "BİNA VERGİSİ");
    ASSERT_TRUE(w.runCommand(shell::Command::Cancel));
    // The flag is on while the second voucher opens: a print under way must not keep the screen on
    // the first one.
    shell::globalSettings().PrintingInProgress = true;
    open(1, 1002, 2, 102);
    EXPECT_EQ(w.EDFISNO->text(), "1002");
    EXPECT_EQ(w.LADSOY->text(), "ÇINAR LTD");
    EXPECT_EQ(w.lines().size(), 2);
    // 7 plus 8, with nothing left of the first voucher's 100.
    EXPECT_EQ(w.EDTOPLAM->text(), "15,00");
    // The flag lives in the global settings, so it is put back for whatever runs next.
    shell::globalSettings().PrintingInProgress = false;
    ASSERT_TRUE(w.runCommand(shell::Command::Cancel));
}

} // namespace

// A voucher carrying another registry number than its taxpayer's (taxpayer 2's person 102 on
// taxpayer 1's voucher, as registers shaped by earlier programs hold) is corrected at F5 like any other:
// the taxpayer is held by his number, the voucher by its own. A new voucher opened under that
// number is refused naming both numbers, with nothing written and the typed line kept.
TEST_F(VoucherScreen, AVoucherOfAnotherRegistryNumberIsCorrectedAndANewOneGoesUnderTheTaxpayersOwn)
{
    // Written with plain SQL to get the mismatch: TEKSICNO 102 on a voucher of taxpayer 1, whose
    // own number is 101. The line inserted below carries the same pair, so header and line belong
    // together.
    c().exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, TUTAR, THSDUR, THKTUR)"
             " VALUES ('2', 91002, 102, 1, '2024-03-10', 100, 'A', '2')");
    c().exec("INSERT INTO THKTHS (TUR, THKFISNO, HARNO, TEKSICNO, MUKNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV,"
             " THSFISNO, TAKNO) VALUES ('2', 91002, 95003, 102, 1, '01', '2024', 1, '2024-11-30', 100, 0, 0, 1)");
    before = ledgerRows(c());
    auto& w = open(1, 91002, 1, 102);
    ASSERT_TRUE(addLine(w, "01", "5"));
    w.runCommand(shell::Command::Save);
    // Looking up the taxpayer by the voucher's number 102 together with MUKNO 1 would find nobody
    // and bring this message.
    EXPECT_FALSE(messages.texts().join('|').contains(registry::kTaxpayerGoneMessage)) << messages.texts().join('|').toStdString();
    ASSERT_TRUE(loadVoucher(c(), {102, 1, 91002}));
    // The stored 100 plus the new line of 5, still filed under 102.
    EXPECT_EQ(loadVoucher(c(), {102, 1, 91002})->TUTAR, *Money::parse("105"));
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM THKTHS WHERE TUR='2' AND THKFISNO=91002 AND TEKSICNO=102 AND MUKNO=1"), 2);

    // Cleared so that the last message below can only come from the second opening.
    messages.clear();
    auto& n = open(0, 0, 1, 102);
    ASSERT_TRUE(addLine(n, "01", "7"));
    n.runCommand(shell::Command::Save);
    // The first number is the one the voucher was opened under, the second the taxpayer's own.
    EXPECT_EQ(messages.last(), accruals::kOtherPersonMessage.arg(102).arg(101));
    // The one header under 102 is the row inserted at the start, so the refused voucher left none.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM TAHAK WHERE TUR='2' AND TEKSICNO=102"), 1);
    EXPECT_EQ(n.lines().size(), 1);   // what was typed stays on the screen
}
