// The re-accrual and reduction windows driven through their keys: the opening values, the
// refusals and their messages in order, a save that fails and keeps the window open, the ticks
// and total of the reduction offer, the list's undo behind right 127. The ledger check runs after
// every test.

#include "platform/db/db_error.h"
#include "accruals/reaccrual_screens.h"
#include "accruals/tfrmartazbil.h"
#include "accruals/tfrmartazlst.h"
#include "accruals/tfrmthkgunc.h"
#include "reaccrual_fixture.h"
#include "screen_fixture.h"
#include "shell/date_field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

using namespace accruals;
using namespace ledger_fixture;
using screen_fixture::kNow;

// Drives the real windows through the screen registry against the fixture's database. A test that
// moves ledger rows by its own SQL or helpers takes `before` again, because TearDown compares the
// ledger with that snapshot.
class ReaccrualScreens : public screen_fixture::AccrualScreens {
protected:
    void SetUp() override
    {
        // The base goes first: the connection, `dm` and `store` used below come from it. The
        // snapshot is taken last, so the rows added here count as the starting state.
        AccrualScreens::SetUp();
        reaccrual_fixture::addTaxAccounts(c(), 10);
        auto& gs = shell::globalSettings();
        reaccrual_fixture::useTaxAccounts(gs);
        gs.ETANIM.TTHK = "E";
        registerReaccrualScreens(gs, dm, *store);
        before = ledgerRows(c());
    }
    // The checks run before the base's TearDown because they still read through c(). GECTHK has to
    // be empty after each test, whether its saves went through, were refused or failed.
    void TearDown() override
    {
        EXPECT_EQ(ledgerProblems(c(), before), QStringList());
        EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM GECTHK"), 0);
        AccrualScreens::TearDown();
    }
    // Opens taxpayer 1 with voucher number 500, the number addDeclaration gives by default, so
    // declarations a test adds beforehand are found. The clock is replaced before open, so nothing
    // filled in at opening depends on the day of the run.
    TFRMTHKGUNC& openReaccrual(int year = 2024)
    {
        auto& w = screen<TFRMTHKGUNC>("TFRMTHKGUNC");
        w.now = [] { return kNow; };
        w.open({1, 500, year});
        w.show();
        return w;
    }
    // Leaves user 1 with a single right. The four letters go by position into G, K, D and S:
    // "EHEE" gives G=E, K=H, D=E, S=E. The rows are written before completeLogin so that the login
    // meets the new rights.
    void loginWith(const QString& code, const QString& letters)
    {
        c().exec("DELETE FROM RIGHTS WHERE HNO=1");
        c().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, :C, :G, :K, :D, :S)",
                 {{"C", code.toInt()}, {"G", letters.mid(0, 1)}, {"K", letters.mid(1, 1)}, {"D", letters.mid(2, 1)},
                  {"S", letters.mid(3, 1)}});
        auto& gs = shell::globalSettings();
        gs.ETANIM.UDUR = "1";
        gs.completeLogin(c(), 1, "ZEMO");
    }
    QHash<QString, QString> before;
};

TEST_F(ReaccrualScreens, RegisteredUnderTheirNames)
{
    const QList<std::pair<const char*, const char*>> screens = {
        {"TFRMTHKGUNC", "113"}, {"TFRMARTAZBIL", "127"}, {"TFRMARTAZLST", "127"}};
    for (const auto& [name, right] : screens) {
        SCOPED_TRACE(name);
        shell::ZForm* w = shell::ScreenRegistry::instance().screen(name);
        // Fatal on purpose: the next lines dereference the pointer.
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), name);
        EXPECT_EQ(w->screenRight(), right);
    }
    EXPECT_EQ(screen<TFRMTHKGUNC>("TFRMTHKGUNC").windowTitle(), " TAHAKKUK GÜNCELLEME İŞLEMLERİ");
    EXPECT_EQ(screen<TFRMARTAZBIL>("TFRMARTAZBIL").windowTitle(), "ARTAN / AZALTAN İŞLEMLERİ");
    EXPECT_EQ(screen<TFRMARTAZLST>("TFRMARTAZLST").windowTitle(), "ARTAN/AZALTAN LİSTESİ");
}

TEST_F(ReaccrualScreens, ReaccrualOpensFromTheDeclarationsAndSaves)
{
    // The totals follow the stored THKTUT, not rate times value: 50000 at 1 per mille would be 50,
    // but 100 is counted. 100 + 30 = 130 of tax, and the 10 percent contribution adds 13, giving
    // 143,00.
    reaccrual_fixture::addDeclaration(c(), {1001, "1", 1, 50000, 100});
    reaccrual_fixture::addDeclaration(c(), {1002, "2", 3, 10000, 30});
    auto& w = openReaccrual();
    EXPECT_EQ(w.STYIL->text(), "2024");
    EXPECT_EQ(w.METAR->text(), "10.04.2024");
    EXPECT_EQ(w.EDACIK->text(), "2024 TAHAKKUK FİŞİ");
    EXPECT_EQ(w.EDDUZ->text(), "VERGİ MEMURU");
    EXPECT_EQ(w.ComboBox1->currentText(), "2");
    EXPECT_TRUE(w.CheckBox2->isChecked());
    EXPECT_TRUE(w.CheckBox3->isChecked());
    ASSERT_EQ(w.GRIDFIS->rowCount(), 3);
    EXPECT_EQ(w.GRIDFIS->item(0, 0)->text(), "Bina(Mesken)");
    EXPECT_EQ(w.GRIDFIS->item(2, 0)->text(), "Kültür Varlıklarını Koruma");
    EXPECT_EQ(w.GRIDFIS->item(2, 3)->text(), "10");
    EXPECT_EQ(w.STTOP->text(), "143,00");

    w.CheckBox2->click();   // without the contribution
    EXPECT_EQ(w.STTOP->text(), "130,00");
    // An extra line's amount is read as every typed amount is: a dot out of a thousands place is
    // refused with the reason and adds nothing.
    w.EDTUTAR->setText("10.0");
    w.BTEKLE->click();
    EXPECT_EQ(w.DBGrid1->rowCount(), 0);
    EXPECT_TRUE(messages.last().startsWith("DİKKAT! Tutar Hatalı..\nNokta yalnız binlikleri ayırır"));
    messages.clear();
    // 10 with 20 percent VAT shows 2,00 of VAT. The voucher then comes to 130 + 10 + 2 = 142, the
    // amount checked after the save.
    w.EDTUTAR->setText("10");
    w.BTEKLE->click();
    ASSERT_EQ(w.DBGrid1->rowCount(), 1);
    EXPECT_EQ(w.DBGrid1->item(0, 2)->text(), "2,00");

    // The answer is queued before the command, since the question is asked inside the save. The
    // messages were cleared above, so the list afterwards holds the question alone.
    messages.answer(true);
    ASSERT_TRUE(w.runCommand(shell::Command::Save));
    EXPECT_EQ(messages.texts(), QStringList({kReaccrualQuestion}));
    EXPECT_FALSE(w.isVisible());
    ASSERT_TRUE(w.savedVoucher());
    const qint64 number = *w.savedVoucher();
    // The voucher gets a fresh number; the old 500 is not used again.
    EXPECT_GT(number, 500);
    // Two declarations in two instalments make four lines, and the extra row is the fifth. No
    // contribution lines appear because its box was cleared.
    EXPECT_EQ(loadLines(c(), {101, 1, number}).size(), 5);   // B1 A1 B2 A2 and the extra row
    EXPECT_EQ(loadVoucher(c(), {101, 1, number})->TUTAR, *Money::parse("142"));
}

TEST_F(ReaccrualScreens, ReaccrualRefusalsInTheirOrder)
{
    // Nothing under the voucher and year.
    auto& empty = openReaccrual(2020);
    EXPECT_EQ(empty.STTOP->text(), "0,00");
    empty.runCommand(shell::Command::Save);
    EXPECT_EQ(messages.last(), kReaccrualNothingMessage);
    EXPECT_TRUE(empty.isVisible());
    empty.runCommand(shell::Command::Cancel);
    EXPECT_FALSE(empty.isVisible());

    reaccrual_fixture::addDeclaration(c(), {1001, "1", 1, 50000, 100});
    // No period 2: the message at opening and at F5 until "1" is chosen.
    c().exec("DELETE FROM DONEM WHERE TUR='2' AND DON=2");
    // Cleared before opening, because the message expected next comes from opening the window, not
    // from a key.
    messages.clear();
    auto& w = openReaccrual();
    EXPECT_EQ(messages.texts(), QStringList({kReaccrualPeriodErrorMessage}));
    w.runCommand(shell::Command::Save);
    EXPECT_EQ(messages.last(), kReaccrualPeriodsMessage);
    // Index 0 is the choice "1": with one instalment the missing period 2 no longer matters, and
    // the later saves get past this refusal.
    w.ComboBox1->setCurrentIndex(0);
    EXPECT_EQ(w.periods().instalments, 1);

    // A date that is no date is refused before the question.
    w.METAR->setText("31/02/2024");
    messages.clear();
    // No answer is queued here: the date is refused before the question is reached. The message
    // shows the typed slashes as dots.
    w.runCommand(shell::Command::Save);
    EXPECT_EQ(messages.texts(), QStringList({shell::impossibleDateMessage("Tahakkuk Tarihi", "31.02.2024")}));
    w.METAR->setText("10/04/2024");

    // The voucher still exists: refused, named.
    c().exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, TUTAR, THKTUR) VALUES "
             "('2', 500, 101, 1, '2024-01-10', 'A', 0, '1')");
    // The test itself inserted this header, so the snapshot is taken again, and once more after
    // the row is deleted. Otherwise the later comparison would report the test's own change.
    before = ledgerRows(c());
    messages.answer(true);
    w.runCommand(shell::Command::Save);
    EXPECT_EQ(messages.last(), "DİKKAT! 500 Nolu Tahakkuk Fişi Mevcut..");
    EXPECT_TRUE(w.isVisible());
    c().exec("DELETE FROM TAHAK WHERE THKFISNO=500");
    before = ledgerRows(c());

    // A failure at the third line: the message with the error, the window stays, nothing written.
    reaccrual_fixture::addDeclaration(c(), {1002, "2", 1, 50000, 10});
    w.hooks.beforeLine = [](int line) {
        if (line == 2) throw db::DbError(QStringLiteral("disk dolu"));
    };
    messages.answer(true);
    w.runCommand(shell::Command::Save);
    EXPECT_EQ(messages.last(), kReaccrualFailedMessage + "\ndisk dolu");
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(ledgerRows(c()), before);
    // Both declarations still carry the old number 500 and no IZLEM row remains, so the same save
    // can be tried again.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM BEYAN WHERE THKFISNO=500"), 2);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM"), 0);
    w.hooks = {};
    w.runCommand(shell::Command::Cancel);
}

TEST_F(ReaccrualScreens, ReaccrualSaveNeedsAddOrChangeOf113)
{
    loginWith("113", "EHHE");
    auto& w = openReaccrual();
    EXPECT_FALSE(w.BitBtn1->isEnabled());
    w.runCommand(shell::Command::Cancel);
    // Only the third letter, D, differs from the login before: H becomes E while K stays H. That
    // alone enables the save button.
    loginWith("113", "EHEE");
    // The returned reference is dropped because the registry hands back the same window, so `w`
    // still points at it. Opening again after the login is what brings in the new rights.
    openReaccrual();
    EXPECT_TRUE(w.BitBtn1->isEnabled());
    w.runCommand(shell::Command::Cancel);
}

TEST_F(ReaccrualScreens, ReductionTicksTotalsAndSaves)
{
    // Voucher 1001 has two lines with different due dates, 100 and 40. Voucher 1002 has one line
    // of 25 plus 5, which the offer counts as 30.
    addVoucher(c(), 1001, {{5001, 100}, {5002, 40, 0, 0, 0, 0, 0, 0, 0, QDate(2024, 11, 30)}});
    addVoucher(c(), 1002, {{5011, 25, 5}});
    c().exec("UPDATE TAHAK SET THSDUR='A' WHERE THKFISNO=1002");
    before = ledgerRows(c());
    auto& w = screen<TFRMARTAZBIL>("TFRMARTAZBIL");
    w.now = [] { return kNow; };
    w.open({1, 101});
    w.show();
    ASSERT_EQ(w.DBGrid1->rowCount(), 3);
    EXPECT_EQ(w.METARIH->text(), "10.04.2024");
    EXPECT_FALSE(w.ComboBox1->isEnabled());
    EXPECT_EQ(w.LTUT->text(), "0,00");

    // The refusals come one at a time: the missing description first, then, once it is filled in,
    // the missing tick.
    w.runCommand(shell::Command::Save);
    EXPECT_EQ(messages.last(), kReductionNoDescriptionMessage);
    w.EDACIK->setText("İTİRAZ");
    w.runCommand(shell::Command::Save);
    EXPECT_EQ(messages.last(), kReductionNoDebtMessage);

    // 100 + 40 = 140 from one tick; selecting all adds voucher 1002's 30 and gives 170.
    w.tickRow(0);   // one row of a two-period voucher ticks both
    EXPECT_EQ(w.DBGrid1->item(1, 0)->text(), "X");
    EXPECT_EQ(w.LTUT->text(), "140,00");
    w.SelectAll->trigger();
    EXPECT_EQ(w.LTUT->text(), "170,00");
    w.ClearAll->trigger();
    EXPECT_EQ(w.LTUT->text(), "0,00");
    w.tickRow(2);
    // A failure keeps the screen with its ticks and writes nothing.
    w.hooks.afterLock = [] { throw db::DbError(QStringLiteral("bağlantı koptu")); };
    w.runCommand(shell::Command::Save);
    EXPECT_EQ(messages.last(), kReductionFailedMessage + "\nbağlantı koptu");
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.LTUT->text(), "30,00");
    EXPECT_EQ(ledgerRows(c()), before);
    // With the hook gone, the second save uses the description and tick kept from the failed one;
    // nothing is entered again.
    w.hooks = {};
    ASSERT_TRUE(w.runCommand(shell::Command::Save));
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.accepted());
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ESTHK WHERE HARNO=5011 AND ACIK='İTİRAZ' AND ISLTAR='2024-04-10'"), 1);
    // The archived line was the voucher's only one, so its header leaves the ledger with it.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM TAHAK WHERE THKFISNO=1002"), 0);
}

TEST_F(ReaccrualScreens, ListUndoesBehindRight127)
{
    addVoucher(c(), 1001, {{5001, 100}});
    before = ledgerRows(c());
    // The reduction is saved directly, without its window, so that the list has exactly one row to
    // show and undo.
    QList<ReductionOffer> offers = THKDOLDUR(c(), 1, 101);
    toggleTick(offers, 0);
    ASSERT_EQ(saveReduction(c(), shell::globalSettings(), {1, 101, "İTİRAZ", kNow.date(), offers}, kNow).outcome,
              ReductionOutcome::Saved);

    // The second letter, K, is H here: the list can be read, but New and the undo are closed until
    // the later login with "EEEE".
    loginWith("127", "EHEE");
    auto& w = screen<TFRMARTAZLST>("TFRMARTAZLST");
    w.now = [] { return kNow; };
    w.searchPerson = [] { return std::optional<qint64>(101); };
    w.show();
    ASSERT_EQ(w.DBGrid1->rowCount(), 1);
    EXPECT_EQ(w.DBGrid1->item(0, 2)->text(), "Zerpa");
    EXPECT_EQ(w.DBGrid1->item(0, 5)->text(), "AHMET YILMAZ");
    EXPECT_EQ(w.DBGrid1->item(0, 6)->text(), "100,00");
    EXPECT_EQ(w.DBGrid1->item(0, 7)->text(), "Azaltan");
    EXPECT_FALSE(w.commandAvailable(shell::Command::New));
    // Without K nothing happens: no question, no change.
    messages.clear();
    w.GeriAl->trigger();
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ESTHK"), 1);

    // Letters typed into "Sicil No" are swallowed; Enter with it empty lists every row.
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(w.Edit1, &letter);
    EXPECT_EQ(w.Edit1->text(), "");
    // The only row is an "Azaltan", so this choice empties the list. Index 1 is set again
    // afterwards so that the row is listed for the undo below.
    w.ComboBox3->setCurrentIndex(2);   // "Artan"
    EXPECT_EQ(w.DBGrid1->rowCount(), 0);
    w.ComboBox3->setCurrentIndex(1);

    loginWith("127", "EEEE");
    // The window is already open when the rights change, so both are called by hand; the undo
    // ignored above now reaches its question.
    w.HAKVER();
    w.SORGULA();
    // A failure: the message with the error, nothing restored, the row still listed.
    w.undoHook = [] { throw db::DbError(QStringLiteral("kilit çakışması")); };
    messages.answer(true);
    w.GeriAl->trigger();
    EXPECT_EQ(messages.last(), kReductionFailedMessage + "\nkilit çakışması");
    EXPECT_EQ(w.DBGrid1->rowCount(), 1);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ESTHK"), 1);
    w.undoHook = {};
    messages.clear();
    messages.answer(true);
    w.GeriAl->trigger();
    EXPECT_EQ(messages.texts(), QStringList({kUndoQuestion}));
    EXPECT_EQ(w.DBGrid1->rowCount(), 0);
    // The restored header does not get its earlier description back; it carries the undo's own
    // text.
    EXPECT_EQ(loadVoucher(c(), {101, 1, 1001})->ACIK, "AZALTAN GERİ ALMA");

    // F2: the chosen person's open debt; with none, the message.
    messages.clear();
    // Person 101 has open debt again only because the undo above put the line of 100 back, so this
    // step depends on that one.
    w.runCommand(shell::Command::New);
    EXPECT_TRUE(messages.texts().isEmpty());
    w.searchPerson = [] { return std::optional<qint64>(102); };
    w.runCommand(shell::Command::New);
    EXPECT_EQ(messages.texts(), QStringList({kPersonNoDebtMessage}));
    w.runCommand(shell::Command::Exit);
}

} // namespace
