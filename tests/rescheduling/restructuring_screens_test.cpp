#include "restructuring_fixture.h"

#include "rescheduling/rescheduling_api.h"
#include "rescheduling/restructuring_law.h"
#include "rescheduling/restructuring_screens.h"
#include "rescheduling/tfrmyapdet.h"
#include "shell/global_settings.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/qt_app.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <stdexcept>

using namespace rescheduling;
using plan_fixture::Line;
using plan_fixture::addVoucher;
using restructuring_fixture::money;

namespace {

class RestructuringScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt allows no widget before a QApplication exists, so this comes ahead of anything that
        // may create a screen.
        ensureQApplication();
        file = testing_support::freshDatabaseFile();
        dm.adoptMainConnection(testing_support::openDatabase(file));
        plan_fixture::addReferences(c());
        shell::refreshProgramRates();
        auto& gs = shell::globalSettings();
        gs.ETANIM.THK = "TAHAKKUK MEMURU";
        gs.ETANIM.IZL = "E";
        store = std::make_unique<QSettings>(dir.path() + "/ZERPA.ini", QSettings::IniFormat);
        registerRestructuringScreens(gs, dm, *store);
        ASSERT_TRUE(chooseLaw(0, law));
        addVoucher(c(), 10, {Line{5001, 100, 0, QDate(2022, 6, 30)}, Line{5002, 200, 40, QDate(2021, 1, 31), "05"}});
    }
    void TearDown() override
    {
        // The screens were registered with this fixture's dm and store, so they go before those
        // members do. The global settings outlive the test and are cleared so that the next one
        // does not inherit them.
        shell::ScreenRegistry::instance().destroyAll();
        shell::globalSettings().ETANIM = {};
    }
    db::Connection& c() { return dm.main(); }
    int count(const QString& sql) { return c().scalar(sql).toInt(); }

    // A new restructuring, or the saved one YFISNO shown.
    TFRMYAPDET& open(qint64 YFISNO = 0)
    {
        auto* w = dynamic_cast<TFRMYAPDET*>(shell::ScreenRegistry::instance().screen(kRestructuringScreen));
        EXPECT_NE(w, nullptr);
        // The clock is replaced before setOpening, so that anything the screen dates while opening
        // uses the fixed time and not the day of the run.
        w->setClock([] { return plan_fixture::kNow; });
        w->setOpening({"2", 101, 1, YFISNO}, law);
        w->show();
        return *w;
    }

    QString file;
    shell::TDM dm;
    shell::ScriptedMessages messages;
    // Declared before store and therefore destroyed after it: the QSettings can still write its
    // file while the folder exists.
    QTemporaryDir dir;
    std::unique_ptr<QSettings> store;
    LawInUse law;
};

} // namespace

TEST_F(RestructuringScreen, OpensWithCashAndFollowsTheOption)
{
    TFRMYAPDET& w = open();
    EXPECT_EQ(w.windowTitle(), "YAPILANDIRMA  İŞLEMLERİ");
    ASSERT_EQ(w.rows().size(), 2);
    EXPECT_EQ(w.DBGrid1->rowCount(), 2);
    EXPECT_EQ(w.STBILGI->text(), "AHMET YILMAZ");
    EXPECT_EQ(w.EFISNO->text(), "0");
    EXPECT_EQ(w.ETAR->text(), "10.04.2024");
    EXPECT_EQ(w.EDUZ->text(), "TAHAKKUK MEMURU");
    EXPECT_EQ(w.EDGUN->text(), "31");
    EXPECT_EQ(w.EDAY->text(), "7");
    EXPECT_EQ(w.EDYIL->text(), "2023");
    EXPECT_EQ(w.ComboBox1->currentText(), "Peşin Ödeme");
    EXPECT_EQ(w.STKAT->text(), "0");
    EXPECT_EQ(w.STTAKTUT->text(), "0,00");
    // 100 plus 200 plus 40 KDV, the debt before any index.
    EXPECT_EQ(w.STANA->text(), "340,00");
    const Money cashTotal = w.totals().STYENI;
    EXPECT_EQ(w.STYENI->text(), cashTotal.toDisplay());

    w.ComboBox1->setCurrentIndex(3);
    EXPECT_EQ(w.STKAT->text(), "1,18");
    EXPECT_EQ(w.InstalmentCount(), 24);
    const WorkingTotals t = w.totals();
    EXPECT_GT(t.STKATSAYI, Money());
    EXPECT_EQ(w.STYENI->text(), t.STYENI.toDisplay());
    EXPECT_EQ(w.STARTIS->text(), t.STARTIS().toDisplay());
    // The instalment shown is the whole new total divided by 24, so it covers both accounts
    // together.
    EXPECT_EQ(w.STTAKTUT->text(), t.STYENI.scaled(1, 24).toDisplay());

    w.ComboBox1->setCurrentIndex(0);
    // Going back to cash must undo what option 3 put into the rows. An option is worked out afresh
    // and not on top of the previous one, so TUT2 is zero again and the total is the one seen at
    // opening.
    for (const WorkingRow& r : w.rows()) EXPECT_TRUE(r.TUT2.isZero());
    EXPECT_EQ(w.totals().STYENI, cashTotal);
    EXPECT_EQ(w.STTAKTUT->text(), "0,00");
}

TEST_F(RestructuringScreen, FirstDateFieldsRepairOrRefuse)
{
    TFRMYAPDET& w = open();
    w.EDGUN->setText("7");
    // setText does not leave the field, so the test calls the leave handler itself. 7 is padded to
    // 07 and 45 is replaced by 25, both without a message.
    w.dayLeft();
    EXPECT_EQ(w.EDGUN->text(), "07");
    w.EDGUN->setText("45");
    w.dayLeft();
    EXPECT_EQ(w.EDGUN->text(), "25");
    EXPECT_TRUE(messages.texts().isEmpty());
    // A day of 0 is no date: refused, the field keeps its last good text, the field is named.
    w.EDGUN->setText("0");
    w.dayLeft();
    EXPECT_EQ(w.EDGUN->text(), "25");
    EXPECT_EQ(messages.last(), kWrongFirstDateRestructuring + "\nÖdeme Günü");
    w.EDAY->setText("0");
    w.monthLeft();
    // The month goes back to the 7 it had at opening, without padding, since no other month had
    // been accepted yet.
    EXPECT_EQ(w.EDAY->text(), "7");
    EXPECT_EQ(messages.last(), kWrongFirstDateRestructuring + "\nİlk Ay");
    w.EDAY->setText("9");
    w.monthLeft();
    EXPECT_EQ(w.EDAY->text(), "09");
    w.EDYIL->setText("2031");
    w.yearLeft();
    EXPECT_EQ(w.EDYIL->text(), "2023");
    // No leave handler is called from here on: clear alone refills the field. The month comes back
    // as 7 and not as the 09 accepted a moment ago.
    w.EDYIL->clear();
    EXPECT_EQ(w.EDYIL->text(), "2023");
    w.EDGUN->clear();
    EXPECT_EQ(w.EDGUN->text(), "25");
    w.EDAY->clear();
    EXPECT_EQ(w.EDAY->text(), "7");
}

TEST_F(RestructuringScreen, SaveClosesAndTheViewShowsTheSavedOption)
{
    TFRMYAPDET& w = open();
    w.ComboBox1->setCurrentIndex(4);   // 36
    // Day 31 does not exist in September. The first instalment must fall on 30.09.2023, and the
    // saved view must then show day 30.
    w.EDGUN->setText("31");
    w.dayLeft();
    w.EDAY->setText("9");
    w.monthLeft();
    const Money shown = w.totals().STYENI;
    w.runCommand(shell::Command::Save);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.accepted());
    const qint64 YFISNO = c().scalar("SELECT YFISNO FROM TAHAK WHERE THKTUR='6'").toLongLong();
    ASSERT_GT(YFISNO, 0);
    EXPECT_EQ(Money::fromVariant(c().scalar("SELECT TUTAR FROM TAHAK WHERE THKTUR='6'")), shown);
    EXPECT_EQ(c().scalar("SELECT MIN(VTAR) FROM THKTHS WHERE YFISNO=:Y", {{"Y", YFISNO}}).toDate(),
              QDate(2023, 9, 30));
    EXPECT_EQ(count("SELECT COUNT(*) FROM IZLEM WHERE TUR='Y' AND BOLUM='7440'"), 1);
    // Drops the used window, so that the next open gets a new one that has to load the option and
    // first date from the saved data. w must not be used after this.
    shell::ScreenRegistry::instance().destroyAll();

    TFRMYAPDET& v = open(YFISNO);
    EXPECT_EQ(v.ComboBox1->currentText(), "36 Eşit Taksit");
    EXPECT_EQ(v.EDGUN->text(), "30");
    EXPECT_EQ(v.EDAY->text(), "09");
    EXPECT_EQ(v.EDYIL->text(), "2023");
    EXPECT_EQ(v.EFISNO->text(), QString::number(YFISNO));
    EXPECT_EQ(v.rows().size(), 2);
    // A saved restructuring can be looked at but not altered, so the option, the date fields and
    // the save button are locked. Leaving it by Cancel does not count as accepted.
    for (QWidget* locked : std::initializer_list<QWidget*>{v.ComboBox1, v.EDGUN, v.EDAY, v.EDYIL, v.SBKAY})
        EXPECT_FALSE(locked->isEnabled());
    v.runCommand(shell::Command::Cancel);
    EXPECT_FALSE(v.isVisible());
    EXPECT_FALSE(v.accepted());
}

TEST_F(RestructuringScreen, AFailedSaveWritesNothingAndDisablesF5)
{
    TFRMYAPDET& w = open();
    w.setSaveHook([] { throw std::runtime_error("injected"); });
    w.runCommand(shell::Command::Save);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(messages.last(), kRestructuringSaveFailed);
    // An unexpected failure locks F5. This differs from a changed debt, after which the rows are
    // rebuilt and the button stays usable.
    EXPECT_FALSE(w.SBKAY->isEnabled());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ESTHK"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TAHAK WHERE THKTUR='6'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM IZLEM"), 0);
    // The window does not close by itself, only by F6 (the title-bar close runs it).
    EXPECT_TRUE(w.isVisible());
    w.close();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(RestructuringScreen, ALinePaidMeanwhileRebuildsTheRows)
{
    TFRMYAPDET& w = open();
    {
        auto other = testing_support::openDatabase(file);
        other->exec("UPDATE THKTHS SET THSFISNO=77 WHERE HARNO=5002");
    }
    w.runCommand(shell::Command::Save);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(messages.last(), kRestructuringDebtChanged + "\nFiş No:10 Satır No:5002 2024/1 İLAN BEDELİ");
    ASSERT_EQ(w.rows().size(), 1);
    EXPECT_EQ(w.DBGrid1->rowCount(), 1);
    EXPECT_TRUE(w.SBKAY->isEnabled());
    EXPECT_EQ(count("SELECT COUNT(*) FROM TAHAK WHERE THKTUR='6'"), 0);
    w.runCommand(shell::Command::Save);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM TAHAK WHERE THKTUR='6'"), 1);
}
