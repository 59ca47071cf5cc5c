/*
 * Drives the run window the way a clerk does, through clicks, keys, cell edits and menu actions,
 * and compares its widgets with the run behind it and with the database. Showing the window opens
 * a run with scratch rows of its own; leaving it or saving removes them. The fixture gives
 * taxpayer 1 a building, a building whose valuation fails and a plot. Questions, progress windows
 * and modal screens are answered from scripts or timers prepared before the action that brings
 * them up, because that action does not return until they are answered. The last tests cover
 * registration and the entry point other screens use.
 */
#include "declaration_save_fixture.h"

#include "declarations/declaration_run_api.h"
#include "declarations/declaration_run_commands.h"
#include "declarations/declaration_run_screens.h"
#include "declarations/declaration_screens.h"
#include "declarations/valuation_window.h"
#include "declarations/tfrmbeyanhes1.h"
#include "platform/progress/progress_window.h"
#include "shell/date_field.h"
#include "shell/scripted_messages.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

#include <atomic>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QToolButton>

using namespace declarations;
using save_fixture::m;

namespace {

// Base of the window tests. The window is built here but not shown, so a test can still change
// data, settings or input first. The run exists from show() until the window is left.
class RunScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt allows no widget before the application object exists, so this comes ahead of
        // building the window.
        ensureQApplication();
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        db::Connection& c = dm.main();
        save_fixture::addSaveReferenceRows(c);
        c.exec("UPDATE ETANIM SET ZY=NULL");   // no penalty lines unless a test asks
        valuation_fixture::addProperty(c, "1", 1);
        // A null IBITTAR makes this property fail in the valuation. It still gets a row in the
        // grid, which the tests for refusals rely on.
        valuation_fixture::addProperty(c, "1", 2, {{"IBITTAR", QVariant(QMetaType::fromType<QDate>())}});   // fails
        valuation_fixture::addProperty(c, "2", 3);
        // Read after the ETANIM change above, so the window's settings carry the missing ZY
        // account as well.
        settings = run_fixture::settingsOf(c);
        w = std::make_unique<TFRMBEYANHES1>(dm, settings);
        // Clock and taxpayer must be set before show(), which opens the run with them. The fixed
        // clock makes the dates and the year repeatable.
        w->clock = run_fixture::fixedClock();
        w->InputTaxpayerNo = 1;
    }
    void TearDown() override
    {
        // A window still open is left through its own button, so its run is closed in the normal
        // way while the database is still there.
        if (w && w->isVisible()) w->BitBtn5->click();
        w.reset();
    }

    // Finds a row by the property number kept as user data in column 0, so the tests do not depend
    // on the order of the grid. It returns -1 for a property that is not shown, and item() gives
    // null for that row, so pass only properties known to be listed.
    int rowOf(qint64 EMHARNO) const
    {
        for (int r = 0; r < w->DBGrid1->rowCount(); ++r)
            if (w->DBGrid1->item(r, 0)->data(Qt::UserRole).toLongLong() == EMHARNO) return r;
        return -1;
    }
    QString text(int row, int column) const { return w->DBGrid1->item(row, column)->text(); }
    // Table and column names cannot be bound as SQL parameters and are put into the text; pass
    // literals from the tests. The number itself is bound.
    int scratchRows(const char* table, const char* key, qint64 number)
    {
        return dm.main().scalar(QString("SELECT COUNT(*) FROM %1 WHERE %2=:N").arg(table, key), {{"N", number}}).toInt();
    }
    // Sends the key straight to the window, whichever widget has the focus. sendEvent handles it
    // before returning, so a save or a refusal is complete when press() ends.
    void press(int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w.get(), &event);
    }

    // The window is built on dm and settings, so it is declared after them and destroyed before
    // them.
    shell::TDM dm;
    shell::GlobalSettings settings;
    shell::ScriptedMessages messages;
    std::unique_ptr<TFRMBEYANHES1> w;
};

TEST_F(RunScreen, OpensForTheTaxpayerWithItsRowsAndVoucherFields)
{
    w->show();
    ASSERT_NE(w->run(), nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral(" BEYAN HESAP BİLGİLERİ"));
    EXPECT_EQ(w->STYIL->text(), "2024");
    EXPECT_EQ(w->METAR->text(), "15.09.2024");
    EXPECT_EQ(w->EDACIK->text(), QStringLiteral("2024 TAHAKKUK FİŞİ"));
    EXPECT_EQ(w->EDDUZ->text(), QStringLiteral("AYŞE YILMAZ KAR"));
    EXPECT_EQ(w->LISTISNA->text(), "1.500,00");
    EXPECT_FALSE(w->LBL1->isVisible());
    EXPECT_FALSE(w->STGB->isVisible());
    EXPECT_FALSE(w->ComboBox2->isVisible());
    EXPECT_EQ(w->ComboBox1->currentText(), "2");
    EXPECT_TRUE(w->CheckBox1->isChecked());
    EXPECT_TRUE(w->CheckBox4->isChecked());   // TKV "E"
    // The failed property is listed with the other two, but unticked and marked HATA! in the last
    // column checked.
    ASSERT_EQ(w->DBGrid1->rowCount(), 3);
    EXPECT_EQ(text(rowOf(1), 0), "X");
    EXPECT_EQ(text(rowOf(1), 1), "Bina");
    EXPECT_EQ(text(rowOf(2), 0), "");
    EXPECT_EQ(text(rowOf(2), 10), "HATA!");
    EXPECT_EQ(text(rowOf(3), 1), "Arsa");
    EXPECT_EQ(text(rowOf(3), 10), QStringLiteral("İlk.Bey."));
    // The total and the voucher grid are compared with the run's own grid, so the screen has to
    // show what the run computed rather than a sum of its own.
    EXPECT_EQ(w->STTOP->text(), w->run()->grid().shownTotalText());
    EXPECT_EQ(w->GRIDFIS->rowCount(), w->run()->grid().rows.size());
    EXPECT_EQ(w->GRIDFIS->item(0, 0)->text(), QStringLiteral("Bina(İşyeri)"));   // rate 2 per mille
    EXPECT_TRUE(messages.texts().isEmpty());
}

// Properties the valuation cannot even read (areas of twelve digits): the box says how many,
// never the properties, which are listed in a window of their own whatever their number (the box
// used to carry the whole list, one line a property).
TEST_F(RunScreen, PropertiesNotValuedAreCountedInTheBoxAndListedApart)
{
    // The window from SetUp is dropped and built again once the extra properties are in the
    // database. The new one needs its clock and taxpayer set afresh.
    w.reset();
    for (qint64 EMHARNO : {11, 12, 13})
        valuation_fixture::addProperty(dm.main(), "2", EMHARNO, {{"YUZOLC", 999999999999.0}, {"HESM2", 999999999999.0}});
    w = std::make_unique<TFRMBEYANHES1>(dm, settings);
    w->clock = run_fixture::fixedClock();
    w->InputTaxpayerNo = 1;
    messages.clear();
    w->show();
    ASSERT_NE(w->run(), nullptr);
    EXPECT_TRUE(messages.texts().contains(QStringLiteral("DİKKAT! 3 Zerpa Değerlenemedi; Beyana Alınmadılar (H).")))
        << messages.texts().join('\n').toStdString();
    // No warning box may carry a property number; the numbers belong in the separate list checked
    // next.
    for (const QString& shown : messages.texts()) EXPECT_FALSE(shown.startsWith("DİKKAT!") && shown.contains("Zerpa No"));
    ASSERT_FALSE(messages.lists().isEmpty());
    EXPECT_EQ(messages.lists().last(), QStringList({"Zerpa No: 11 - Alan veya oran hesaplanamayacak kadar büyük.",
                                                    "Zerpa No: 12 - Alan veya oran hesaplanamayacak kadar büyük.",
                                                    "Zerpa No: 13 - Alan veya oran hesaplanamayacak kadar büyük."}));
}

TEST_F(RunScreen, TicksRefusalsAndSelectAll)
{
    w->show();
    // The total with the building and the plot ticked and the failed row left out. The later
    // checks compare against it.
    const QString full = w->STTOP->text();
    // A failed row cannot be ticked on its own.
    emit w->DBGrid1->cellClicked(rowOf(2), TFRMBEYANHES1::kTickColumn);
    EXPECT_EQ(messages.last(), QStringLiteral("DİKKAT! Hesaplamada Hata Oluştuğundan Seçemezsiniz."));
    EXPECT_EQ(text(rowOf(2), 0), "");
    // Unticking the plot takes its tax out of the total; ticking it brings it back.
    emit w->DBGrid1->cellClicked(rowOf(3), TFRMBEYANHES1::kTickColumn);
    EXPECT_EQ(text(rowOf(3), 0), "");
    EXPECT_NE(w->STTOP->text(), full);
    emit w->DBGrid1->cellClicked(rowOf(3), TFRMBEYANHES1::kTickColumn);
    EXPECT_EQ(w->STTOP->text(), full);
    // A click on another column ticks nothing.
    emit w->DBGrid1->cellClicked(rowOf(3), 2);
    EXPECT_EQ(text(rowOf(3), 0), "X");

    // With nothing ticked the voucher grid has no rows at all, not rows of zero.
    w->mnKaldir->trigger();
    for (int r = 0; r < 3; ++r) EXPECT_EQ(text(r, 0), "");
    EXPECT_EQ(w->STTOP->text(), "0,00");
    EXPECT_EQ(w->GRIDFIS->rowCount(), 0);
    w->mnSec->trigger();
    for (int r = 0; r < 3; ++r) EXPECT_EQ(text(r, 0), "X");   // the failed row too, with what it was given
    EXPECT_EQ(w->STTOP->text(), w->run()->grid().shownTotalText());
    // Selecting all also ticks the failed row, which cannot be done by a single click, so the
    // total is no longer the one from opening.
    EXPECT_NE(w->STTOP->text(), full);
}

TEST_F(RunScreen, DeclaredValueEdits)
{
    w->show();
    const int r = rowOf(1);
    const qint64 scratch = w->run()->runScratchNo();
    // ASGARI is the minimum value and typed the clerk's input; BEYAN, VERMAT and THKTUT are the
    // texts expected in columns 5, 7 and 9. The cases share one row and run in order, so a refused
    // entry still shows VERMAT and THKTUT from the case before it.
    struct Case {
        const char* ASGARI;
        const char* VERYUV;
        const char* typed;
        const char* BEYAN;
        const char* VERMAT;
        const char* THKTUT;
        bool message;
    } cases[] = {
        {"200000", "1000", "250400,5", "250.400,50", "250.400,50", "500,00", false},
        {"200000", "1000", "250400", "250.400,00", "250.400,00", "500,00", false},
        {"200000", "1000", "250.400", "250.400,00", "250.400,00", "500,00", false},   // Turkish typing
        {"200000", "1000", "150.000,00", "200.000,00", "250.400,00", "500,00", true},   // reset to the minimum
        {"100", "0", "150", "150,00", "150,00", "0,50", false},                        // 0.30 is charged 0.50
        {"100", "0", "-5", "-5,00", "150,00", "0,50", true},                           // below the minimum
    };
    for (const Case& c : cases) {
        // The minimum and the rate are written straight into the scratch row. The edit below takes
        // them from there, so the grid need not be refilled between cases.
        dm.main().exec("UPDATE GECBEY SET ASGARI=:A, ORAN=2 WHERE KAYNO=:K AND EMHARNO=1",
                       {{"A", m(c.ASGARI).toVariant()}, {"K", scratch}});
        settings.ETANIM.VERYUV = m(c.VERYUV);
        messages.clear();
        // Changing the item's text raises the table's change signal, so the window handles this
        // like typing in the cell, before the next line runs.
        w->DBGrid1->item(r, TFRMBEYANHES1::kDeclaredColumn)->setText(c.typed);
        // For the -5 case the cell is expected to go back to the minimum, 100,00, and not to the
        // text in the table of cases.
        EXPECT_EQ(text(r, 5), c.message && QString(c.typed) == "-5" ? "100,00" : c.BEYAN) << c.typed;
        EXPECT_EQ(text(r, 7), c.VERMAT) << c.typed;
        EXPECT_EQ(text(r, 9), c.THKTUT) << c.typed;
        EXPECT_EQ(messages.texts().isEmpty(), !c.message) << c.typed;
        if (c.message) {
            EXPECT_EQ(messages.last(), QStringLiteral("DİKKAT! Beyan edilen Tutar Asgari Tutardan az olamaz..")) << c.typed;
        }
    }
    EXPECT_EQ(w->STTOP->text(), w->run()->grid().shownTotalText());
    // Text that is not an amount changes nothing.
    messages.clear();
    w->DBGrid1->item(r, TFRMBEYANHES1::kDeclaredColumn)->setText("abc");
    EXPECT_EQ(messages.last(), kBadAmountMessage + "\nYalnız rakam, binlikler arasında nokta ve ondalıktan önce "
                                                   "virgül yazılabilir: 1.250,50.");
    // 100,00 is the minimum the last refused case left in the cell. Unreadable text puts that
    // value back.
    EXPECT_EQ(text(r, 5), "100,00");
    // A dot is never the decimal point: "150.5" is refused, not read as 150,50.
    w->DBGrid1->item(r, TFRMBEYANHES1::kDeclaredColumn)->setText("150.5");
    EXPECT_TRUE(messages.last().contains("Nokta yalnız binlikleri ayırır"));
    EXPECT_EQ(text(r, 5), "100,00");
}

TEST_F(RunScreen, TheYearMovesAndRecomputes)
{
    w->show();
    // No declaration yet: the year button goes to the year after the first acquisition.
    w->SpeedButton2->click();
    EXPECT_EQ(w->STYIL->text(), "2011");
    EXPECT_EQ(w->EDACIK->text(), QStringLiteral("2011 TAHAKKUK FİŞİ"));
    // The run itself has moved to the year, not just the label and the voucher title.
    EXPECT_EQ(w->run()->taxYear(), 2011);
    // A double-click on the year asks for one; the dialog left empty changes nothing.
    w->askYear = [] { return std::optional<QString>(); };
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(w->STYIL, &dbl);
    EXPECT_EQ(w->STYIL->text(), "2011");
    w->askYear = [] { return std::optional<QString>("2022"); };
    QApplication::sendEvent(w->STYIL, &dbl);
    EXPECT_EQ(w->STYIL->text(), "2022");
    // For 2022 the choice of years appears. It was hidden when the window opened on 2024, and it
    // starts at the tax year.
    EXPECT_TRUE(w->STGB->isVisible());
    EXPECT_TRUE(w->ComboBox2->isVisible());
    EXPECT_EQ(w->ComboBox2->currentText(), QStringLiteral("Vergi Yılı"));
    EXPECT_EQ(text(rowOf(1), 10), "Gen.Bey.");
    EXPECT_EQ(w->STTOP->text(), w->run()->grid().shownTotalText());
    w->ComboBox2->setCurrentIndex(0);
    // The choice reaches the run as soon as the box changes; entry 0 means all years.
    EXPECT_EQ(w->run()->allYearsChoice(), AllYearsChoice::AllYears);
}

// Goes through the refusals one after another, undoing each cause before the next, because a cause
// left in place would be reported instead of the one being tested. The last two steps are a No and
// a Yes to the final question.
TEST_F(RunScreen, EachF5RefusalLeavesTheScreenAsItWas)
{
    w->show();
    const qint64 scratch = w->run()->runScratchNo();
    w->CheckBox3->setChecked(true);
    w->BitBtn1->click();
    EXPECT_EQ(messages.last(), QStringLiteral("DİKKAT! Toplu Tahakkuk Fişi Yapmayınız."));
    w->CheckBox3->setChecked(false);

    w->METAR->setText("32.13.2024");
    press(Qt::Key_F5);
    EXPECT_EQ(messages.last(), shell::impossibleDateMessage("Tahakkuk Tarihi", "32.13.2024"));
    w->METAR->setText("15.09.2024");

    dm.main().exec("DELETE FROM DONEM WHERE TUR='2' AND DON=2");
    // Setting a combo box to the entry it already shows raises no signal. Going to 1 and back to 2
    // makes the window look up the deleted period.
    w->ComboBox1->setCurrentText("1");
    w->ComboBox1->setCurrentText("2");
    EXPECT_EQ(messages.last(), QStringLiteral("DİKKAT! Dönem tanımlarında hata var lütfen kontrol ediniz."));
    press(Qt::Key_F5);
    EXPECT_EQ(messages.last(), QStringLiteral("DİKKAT! Dönem tanımlarını düzeltmelisiniz.."));
    // Period 1 is still defined, so the refusals that follow can be reached.
    w->ComboBox1->setCurrentText("1");

    w->mnKaldir->trigger();
    press(Qt::Key_F5);
    EXPECT_EQ(messages.last(), QStringLiteral("DİKKAT! Hesaplanmış Bir Beyan Bulunmamaktadır.."));
    // Without "Tahakkuk Yap" a total of 0 goes on to the question; the three boxes are hidden.
    w->CheckBox1->setChecked(false);
    EXPECT_FALSE(w->CheckBox2->isVisible());
    EXPECT_FALSE(w->CheckBox4->isVisible());
    EXPECT_FALSE(w->run()->accrue());
    // The answer has to be waiting before the key is sent, since the question is asked and
    // answered inside press(). A No keeps the window open.
    messages.answer(false);
    press(Qt::Key_F5);
    EXPECT_EQ(messages.last(),
              QStringLiteral("DİKKAT! Mükellef İçin Beyan ve Tahakkuk Yapılacaktır. Onaylıyormusunuz.?"));
    w->CheckBox1->setChecked(true);
    EXPECT_TRUE(w->CheckBox2->isVisible());
    w->mnSec->trigger();
    // Select-all ticked the failed row too. It is taken out here so that just the building and the
    // plot are saved, which gives the two declarations counted below.
    emit w->DBGrid1->cellClicked(rowOf(2), TFRMBEYANHES1::kTickColumn);   // untick the failed row

    messages.answer(false);
    press(Qt::Key_F5);
    EXPECT_EQ(messages.last(),
              QStringLiteral("DİKKAT! Mükellef İçin Beyan ve Tahakkuk Yapılacaktır. Onaylıyormusunuz.?"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(dm.main().scalar("SELECT COUNT(*) FROM BEYAN").toInt(), 0);
    // After a No the scratch rows are untouched, so the same run can be saved afterwards.
    EXPECT_EQ(scratchRows("GECBEY", "KAYNO", scratch), 3);

    // Saved: the declarations and the voucher are written, the scratch rows are gone, it closes.
    messages.answer(true);
    press(Qt::Key_F5);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->accepted());
    EXPECT_EQ(dm.main().scalar("SELECT COUNT(*) FROM BEYAN").toInt(), 2);
    // Two declarations share one voucher.
    EXPECT_EQ(dm.main().scalar("SELECT COUNT(*) FROM TAHAK WHERE TUR='2'").toInt(), 1);
    EXPECT_EQ(scratchRows("GECBEY", "KAYNO", scratch), 0);
    EXPECT_EQ(save_fixture::ledgerProblems(dm.main()), QStringList());
}

// F5's save runs aside, on a connection of its own, with the progress window: its "Vazgeç" stops
// the save before its next row and nothing is written (the scratch rows stay for another try);
// let go on, it saves and the screen closes.
TEST_F(RunScreen, F5SavesAsideAndItsCancelWritesNothing)
{
    w->show();
    const qint64 scratch = w->run()->runScratchNo();
    // Atomic because the progress window's callback raises it while the save, running aside, reads
    // it.
    std::atomic<int> asks{0};
    RunSaveHooks hooks;
    // The save waits at its first row until the window has answered "Vazgeç" (and a moment more,
    // for the stop it sets right after), so the stop is there when it asks.
    hooks.progress = [&asks](int, int) {
        // Waits at most 500 x 10 ms, about five seconds, so a progress window that never asks
        // makes the test fail instead of hang.
        for (int i = 0; i < 500 && asks.load() < 1; ++i) QThread::msleep(10);
        QThread::msleep(200);
        // The hook itself lets the save go on, so a cancelled outcome can come only from the
        // window's answer.
        return true;
    };
    {
        // Answers no, that is Vazgeç, for the saving text and yes for other progress. The inner
        // block ends this script before the one that lets the save go on is set up.
        progress::ScriptedProgress cancel([&asks](const QString& text, qint64, qint64) {
            ++asks;
            return text != kSavingProgressText;
        });
        // Calls the save directly instead of pressing F5, because the hooks have to be passed in.
        // It gets the connection's parameters, from which it opens its own connection.
        const RunSaveResult r = saveAside(w.get(), dm.main().params(), settings,
                                          saveInputOf(*w->run(), QDate(2024, 9, 15)), run_fixture::kNow, hooks);
        EXPECT_EQ(r.outcome, RunSaveOutcome::Cancelled);
    }
    // Shows that the window really was asked, so the cancel was not reached in some other way.
    EXPECT_GE(asks.load(), 1);
    EXPECT_EQ(dm.main().scalar("SELECT COUNT(*) FROM BEYAN").toInt(), 0);
    EXPECT_EQ(dm.main().scalar("SELECT COUNT(*) FROM TAHAK WHERE TUR='2'").toInt(), 0);
    EXPECT_EQ(dm.main().scalar("SELECT COUNT(*) FROM THKTHS WHERE TUR='2'").toInt(), 0);
    EXPECT_EQ(scratchRows("GECBEY", "KAYNO", scratch), 3);
    EXPECT_TRUE(w->isVisible());

    // The same run is now saved through F5, which shows that the cancelled try left it complete.
    progress::ScriptedProgress goOn([](const QString&, qint64, qint64) { return true; });
    messages.answer(true);
    press(Qt::Key_F5);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(dm.main().scalar("SELECT COUNT(*) FROM BEYAN").toInt(), 2);
    EXPECT_EQ(dm.main().scalar("SELECT COUNT(*) FROM TAHAK WHERE TUR='2'").toInt(), 1);
    EXPECT_EQ(scratchRows("GECBEY", "KAYNO", scratch), 0);
    EXPECT_EQ(save_fixture::ledgerProblems(dm.main()), QStringList());
}

TEST_F(RunScreen, WithoutRight113F5DoesNothing)
{
    // The rights must be in the table before RIGHTSAKTAR copies them into the settings, and the
    // settings must be loaded before show(), where the button's state is decided.
    dm.main().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (5, 112, 'E', 'E', 'E', 'E')");
    dm.main().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (5, 113, 'E', 'H', 'H', 'E')");
    settings.ETANIM.UDUR = "1";
    settings.rights.RIGHTSAKTAR(dm.main(), 5);
    w->show();
    EXPECT_FALSE(w->BitBtn1->isEnabled());
    press(Qt::Key_F5);   // no question is asked (an unscripted one would fail the test)
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_TRUE(w->isVisible());
    w->BitBtn5->click();

    // D is the one letter that changes, and the button becomes available: K of the same right is
    // still H.
    dm.main().exec("UPDATE RIGHTS SET D='E' WHERE HNO=5 AND KOD=113");
    settings.rights.RIGHTSAKTAR(dm.main(), 5);
    // The same window object is shown again and takes up the reloaded rights.
    w->show();
    EXPECT_TRUE(w->BitBtn1->isEnabled());
}

TEST_F(RunScreen, F6LeavesNoScratchRowsAndNothingElseCloses)
{
    // Set before show(), like the other inputs; it makes the label LBL1 visible.
    w->PreviousYearWarning = true;
    w->show();
    EXPECT_TRUE(w->LBL1->isVisible());
    const qint64 scratch = w->run()->runScratchNo();
    const qint64 lines = w->run()->lineScratchNo();
    // Stores a line first, so that leaving has something to delete in GECTHK as well as in GECBEY.
    ASSERT_EQ(w->run()->addLine("30", m("12.50")), ExtraLineCheck::Stored);
    EXPECT_EQ(scratchRows("GECTHK", "USRNO", lines), 1);
    press(Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->close());   // the title-bar close leaves through F6
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->accepted());
    // The run ends with the window, so run() must not be used after leaving. The scratch numbers
    // were saved above for this reason.
    EXPECT_EQ(w->run(), nullptr);
    EXPECT_EQ(scratchRows("GECBEY", "KAYNO", scratch), 0);
    EXPECT_EQ(scratchRows("GECTHK", "USRNO", lines), 0);
    EXPECT_EQ(dm.main().scalar("SELECT COUNT(*) FROM BEYAN").toInt(), 0);
    // A new showing is a new run.
    w->show();
    ASSERT_NE(w->run(), nullptr);
    EXPECT_NE(w->run()->runScratchNo(), scratch);
}

TEST_F(RunScreen, ExtraLinesAreAddedAndDeletedOnTheScreen)
{
    w->show();
    // Entries are found by the account code stored as their data, not by the text on display.
    const int account = w->CBHESAP->findData("30");
    ASSERT_GE(account, 0);
    w->CBHESAP->setCurrentIndex(account);
    w->EDTUTAR->setText("12,50");
    w->BTNEKLE->click();
    ASSERT_EQ(w->DBGrid2->rowCount(), 1);
    EXPECT_EQ(w->DBGrid2->item(0, 1)->text(), "12,50");
    EXPECT_EQ(w->DBGrid2->item(0, 2)->text(), "2,50");
    w->DBGrid2->setCurrentCell(0, 0);
    // With no account chosen, a change alters the amount of the current line and keeps its
    // account, as the check for 30 further down shows.
    w->CBHESAP->setCurrentIndex(-1);
    w->EDTUTAR->setText("1.250");
    w->BTNDEG->click();
    // The dot separates thousands, so 1.250 is one thousand two hundred and fifty.
    EXPECT_EQ(w->DBGrid2->item(0, 1)->text(), "1.250,00");
    w->DBGrid2->setCurrentCell(0, 0);
    w->EDTUTAR->setText("20");
    w->BTNDEG->click();
    ASSERT_EQ(w->DBGrid2->rowCount(), 1);
    EXPECT_EQ(w->DBGrid2->item(0, 1)->text(), "20,00");
    EXPECT_EQ(w->DBGrid2->item(0, 2)->text(), "4,00");
    EXPECT_EQ(w->run()->lines().value(0).YHKOD, "30");
    w->DBGrid2->setCurrentCell(0, 0);
    // Deleting asks first: No keeps the line, Yes removes it.
    messages.answer(false);
    w->BTNSIL->click();
    EXPECT_EQ(w->DBGrid2->rowCount(), 1);
    messages.answer(true);
    w->BTNSIL->click();
    EXPECT_EQ(w->DBGrid2->rowCount(), 0);
}

TEST_F(RunScreen, VergiHesaplaShowsTheValuationOfTheCurrentRow)
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope, "ZEMO-test", "run-screens");
    registerDeclarationScreens(settings, dm, store);
    w->show();
    // A value with decimals, to show that the valuation window receives it rounded to a whole
    // number: 60000.6 arrives as 60001.
    dm.main().exec("UPDATE GECBEY SET BEYAN=60000.6 WHERE KAYNO=:K AND EMHARNO=1", {{"K", w->run()->runScratchNo()}});
    w->mnSec->trigger();   // shows the row again
    // The menu action works on the current row. Property 1 is a building, so the building
    // valuation window is the one that opens.
    w->DBGrid1->setCurrentCell(rowOf(1), 1);
    auto* valuation = dynamic_cast<ValuationWindow*>(shell::ScreenRegistry::instance().screen("TFRMBINAHES"));
    ASSERT_NE(valuation, nullptr);
    // Queued before the trigger because the valuation window holds up the action until it is
    // closed. The click runs in that window's event loop and ends it.
    QTimer::singleShot(0, valuation, [valuation] { valuation->BitBtn1->click(); });
    w->mnVergiHesapla->trigger();
    EXPECT_EQ(valuation->input().EMHARNO, 1);
    EXPECT_EQ(valuation->input().MUKNO, 1);
    EXPECT_EQ(valuation->input().year, 2024);
    EXPECT_EQ(valuation->input().previousYearValue, m("60001"));
    EXPECT_EQ(valuation->valuationCount(), 1);
    EXPECT_FALSE(valuation->isVisible());
    EXPECT_TRUE(w->isVisible());
    // The registry outlives the test, while the screens were registered with this test's settings,
    // connection holder and store. Left in place, they would refer to destroyed objects.
    for (const char* name : {"TFRMBINAHES", "TFRMARSAHES", "TFRMARAZIHES"}) shell::ScreenRegistry::instance().unregisterScreen(name);
}

TEST_F(RunScreen, TheWorkScreensOpenItThroughTheEntryPoint)
{
    valuation_fixture::addDeclaration(dm.main(), "1", 9, 2021, {});   // latest declared year 2021
    // The entry point works with the program-wide connection holder, so that one gets a second
    // connection to the fixture's database.
    shell::DM().adoptMainConnection(testing_support::openDatabase(dm.main().params().database));
    // The shared settings are replaced for this test and put back at its end, so later tests find
    // them as they were.
    const shell::GlobalSettings before = shell::globalSettings();
    shell::globalSettings() = settings;
    QSettings store(QSettings::IniFormat, QSettings::UserScope, "ZEMO-test", "run-screens");
    registerDeclarationRunScreens(shell::globalSettings(), shell::DM(), store);
    auto* screen = dynamic_cast<TFRMBEYANHES1*>(shell::ScreenRegistry::instance().screen("TFRMBEYANHES1"));
    ASSERT_NE(screen, nullptr);
    bool labelShown = false;
    qint64 taxpayer = 0;
    // Runs while openDeclarationRun is waiting on the window. What has to be checked is copied out
    // first, because leaving the window ends the run. The locals captured by reference are still
    // alive then.
    QTimer::singleShot(0, screen, [&] {
        labelShown = screen->LBL1->isVisible();
        taxpayer = screen->run() ? screen->run()->taxpayerNo() : 0;
        screen->BitBtn5->click();
    });
    // false means that the window was opened and left without saving. The year comes from the
    // registry settings, as text that has to be trimmed and converted.
    EXPECT_EQ(openDeclarationRun(shell::DM().main(), 1, settings.registry.YIL.trimmed().toInt()), std::optional<bool>(false));
    EXPECT_TRUE(labelShown);
    EXPECT_EQ(taxpayer, 1);
    // Property 9 was last declared for 2021, so the year before the run's has no declaration. The
    // warning comes as the first message, and the label in the window repeats it.
    EXPECT_EQ(messages.texts().value(0), QStringLiteral("DİKKAT! Önceki Yıl beyanı Yapılmamıştır."));
    // The screen is removed before the connection it was registered with is closed.
    shell::ScreenRegistry::instance().unregisterScreen("TFRMBEYANHES1");
    shell::DM().closeMainDatabase();
    shell::globalSettings() = before;
}

TEST(RunScreenRegistration, RegistersTheRunWindow)
{
    ensureQApplication();
    // No database is adopted here: registering and fetching the window must work without one, as
    // the run is opened on showing.
    shell::TDM dm;
    shell::GlobalSettings settings;
    QSettings store(QSettings::IniFormat, QSettings::UserScope, "ZEMO-test", "run-screens");
    registerDeclarationRunScreens(settings, dm, store);
    auto& registry = shell::ScreenRegistry::instance();
    EXPECT_TRUE(registry.has("TFRMBEYANHES1"));
    EXPECT_NE(dynamic_cast<TFRMBEYANHES1*>(registry.screen("TFRMBEYANHES1")), nullptr);
    registry.unregisterScreen("TFRMBEYANHES1");
}

TEST(RunScreenOpening, WarnsOfAnUndeclaredPreviousYear)
{
    auto c = testing_support::openFreshDatabase();
    shell::ScriptedMessages messages;
    // A taxpayer with no declaration at all gets no warning. It takes an earlier declaration
    // followed by a gap: 2022 declared and 2023 missing warns for 2024.
    EXPECT_FALSE(warnPreviousYearUndeclared(*c, 1, 2024));   // never declared
    valuation_fixture::addDeclaration(*c, "1", 1, 2022, {});
    EXPECT_TRUE(warnPreviousYearUndeclared(*c, 1, 2024));
    EXPECT_EQ(messages.last(), QStringLiteral("DİKKAT! Önceki Yıl beyanı Yapılmamıştır."));
    valuation_fixture::addDeclaration(*c, "1", 1, 2023, {});
    // Drops the earlier warning, so that the empty list below speaks for the last call alone.
    messages.clear();
    EXPECT_FALSE(warnPreviousYearUndeclared(*c, 1, 2024));
    EXPECT_TRUE(messages.texts().isEmpty());
}

} // namespace
