// The notice window: the print command by BFORM, a cancelled printer set-up, a cancelled run, the
// number fields and the neighbourhood field.

#include "debts/notice_screens.h"
#include "debts/tfrmihbar.h"
#include "notice_fixture.h"
#include "platform/db/connection.h"
#include "platform/report/scripted_print_dialogs.h"
#include "shell/global_settings.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using namespace debts;
using namespace notice_fixture;

// Runs the real notice window on a fresh database, with printer dialogs and messages scripted so
// that nothing waits for a user. The global settings are shared by the whole process, so SetUp
// gives them known values and TearDown resets them.
class NoticeWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs the application object before the first widget is made.
        ensureQApplication();
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        db::Connection& c = dm.main();
        addPeople(c);
        // One number serves as taxpayer, voucher and line number, and the debt is ten times it: 10
        // owes 100, 20 owes 200, 30 owes 300.
        for (auto [m, s] : {std::pair{10, 201}, {20, 202}, {30, 203}}) {
            addTaxpayer(c, m, s);
            addVoucher(c, m, s, m, {2024, 1, 10});
            addLine(c, s, m, {m, m, "01", "2024", 1, {2024, 5, 31}, double(m) * 10, 0});
        }
        auto& gs = shell::globalSettings();
        gs.ETANIM.BFORM = "2";
        gs.CurrentYear = kCurrentYear;
        gs.PrintingInProgress = false;
        store = std::make_unique<QSettings>(dir.path() + "/ZERPA.ini", QSettings::IniFormat);
        // Comes after the database is adopted and the store is made, because both are handed over
        // here.
        registerNoticeScreens(gs, dm, *store);
        dialogs.printToFile = pdf();
    }
    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so the windows go while dm and
        // store still exist.
        shell::ScreenRegistry::instance().destroyAll();
        shell::ScreenRegistry::instance().unregisterScreen("TFRMIHBAR");
        auto& gs = shell::globalSettings();
        gs.ETANIM = {};
        gs.PrintingInProgress = false;
    }

    // Fetches the window by its registered name; a missing window or one of another class throws
    // instead of giving a null reference. The clock is fixed before the window is shown, so that
    // dates do not depend on the day of the run.
    TFRMIHBAR& open()
    {
        auto* w = dynamic_cast<TFRMIHBAR*>(shell::ScreenRegistry::instance().screen("TFRMIHBAR"));
        if (!w) throw std::logic_error("no notice window");
        w->now = [] { return kNow; };
        w->show();
        return *w;
    }
    static QString pdf()
    {
        // A new name each time, so that a file at this path can only come from the print run under
        // test.
        return testing_support::scratchFolder() + "/" + QUuid::createUuid().toString(QUuid::Id128) + ".pdf";
    }
    // Delivers press and release straight to the widget. sendEvent returns after the handlers have
    // run, so a test can check the effect on its next line. A line edit inserts the event's text,
    // not the key code, so letters need the text argument.
    static void key(QWidget* to, int k, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
        QApplication::sendEvent(to, &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
        QApplication::sendEvent(to, &release);
    }

    shell::TDM dm;
    QTemporaryDir dir;
    std::unique_ptr<QSettings> store;
    shell::ScriptedMessages messages;
    report::ScriptedPrintDialogs dialogs;
};

TEST_F(NoticeWindow, OpensWithTheWholeListAndTodaysDate)
{
    TFRMIHBAR& w = open();
    ASSERT_EQ(w.rows().size(), 3);
    EXPECT_EQ(w.rows()[1].BILGI, "ÇINAR LTD");
    EXPECT_EQ(w.EDIHBAR->text(), "20.03.2024");
    EXPECT_TRUE(w.CBGECMIS->isChecked());
    EXPECT_TRUE(w.CBGECIKME->isChecked());
    EXPECT_FALSE(w.CBDETAY->isChecked());
}

TEST_F(NoticeWindow, PrintCommandFollowsBform)
{
    // file tells whether a PDF must exist afterwards, warning is the only message allowed, and an
    // empty warning means no message at all.
    struct Case {
        QString BFORM;
        bool file;
        QString warning;
        bool printerAsked = true;
    };
    // A new database has no mode: the fixed layout, said once; a receipt-only mode says why
    // nothing prints before a printer is asked for.
    const QList<Case> cases = {{"2", true, ""},
                               {"3", true, ""},
                               {"4", true, ""},
                               {"5", true, ""},
                               {"", true, kFixedInsteadMessage},
                               {"F", false, "DİKKAT FORM TANIMI YAPILMAMIŞ"},
                               {"X", false, noNoticeLayoutMessage("X"), false},
                               {"0", false, noNoticeLayoutMessage("0"), false}};
    // The same window serves every case and BFORM changes while it is open, so the mode has to be
    // read at print time.
    TFRMIHBAR& w = open();
    for (const Case& k : cases) {
        shell::globalSettings().ETANIM.BFORM = k.BFORM;
        // Without a new path, the file of an earlier case would make a later one look printed.
        dialogs.printToFile = pdf();
        messages.clear();
        // The counter runs on across the cases, so only the difference belongs to this one.
        const int setUps = dialogs.setUpCalls;
        // True even where nothing is printed: the result does not tell whether a sheet came out.
        EXPECT_TRUE(w.runCommand(shell::Command::Print)) << k.BFORM.toStdString();
        EXPECT_EQ(dialogs.setUpCalls - setUps, k.printerAsked ? 1 : 0) << k.BFORM.toStdString();
        EXPECT_EQ(QFile::exists(dialogs.printToFile), k.file) << k.BFORM.toStdString();
        QStringList shown;
        for (const auto& m : messages.shown()) shown << m.text;
        EXPECT_EQ(shown, k.warning.isEmpty() ? QStringList() : QStringList{k.warning}) << k.BFORM.toStdString();
        // One sheet for each of the three taxpayers. It is checked only after a real print, as the
        // window may still hold the result of an earlier case.
        if (k.file) {
            EXPECT_EQ(w.lastRun().sheets, 3);
        }
    }
}

TEST_F(NoticeWindow, CancelledSetUpPrintsNothing)
{
    TFRMIHBAR& w = open();
    dialogs.acceptSetUp = false;
    EXPECT_TRUE(w.runCommand(shell::Command::Print));
    EXPECT_EQ(dialogs.setUpCalls, 1);
    EXPECT_FALSE(QFile::exists(dialogs.printToFile));
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(NoticeWindow, CancelledRunNamesTheLastTaxpayer)
{
    TFRMIHBAR& w = open();
    // Returning false stops the run. The hook lets it go on at 1 and refuses at 2, so 10 and 20
    // are done, 30 is not, and the message names 20.
    w.progressHook = [](int done, int) { return done < 2; };
    EXPECT_TRUE(w.runCommand(shell::Command::Print));
    EXPECT_TRUE(w.lastRun().cancelled);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].text.contains("Son yazdırılan Mükellef No: 20"));
}

TEST_F(NoticeWindow, NumberFieldsKeepAnEmptiedValueAndZeroClears)
{
    TFRMIHBAR& w = open();
    w.EDILK->setText("20");
    // setText does not emit editingFinished, so the test emits it as leaving the field would.
    emit w.EDILK->editingFinished();
    EXPECT_EQ(w.selection().firstMUKNO, 20);
    // From 20 upwards leaves 20 and 30; emptying the field below must not bring 10 back.
    EXPECT_EQ(w.rows().size(), 2);
    w.EDILK->setText("");
    emit w.EDILK->editingFinished();
    EXPECT_EQ(w.selection().firstMUKNO, 20);
    EXPECT_EQ(w.rows().size(), 2);
    w.EDILK->setText("0");
    emit w.EDILK->editingFinished();
    EXPECT_EQ(w.selection().firstMUKNO, 0);
    EXPECT_EQ(w.rows().size(), 3);

    // Enter on the upper amount with no lower amount goes to the lower one; with one, it selects.
    w.EDBORC2->setText("250");
    // Taken after the number field steps, so that only the Enter keys below are counted.
    const int before = w.selectionCount();
    key(w.EDBORC2, Qt::Key_Return);
    EXPECT_EQ(w.selectionCount(), before);
    // The amount is already in force although no new selection was made.
    EXPECT_EQ(w.selection().upperAmount, Money::fromUnits(250 * Money::kUnitsPerLira));
    w.EDBORC1->setText("150");
    key(w.EDBORC1, Qt::Key_Return);
    key(w.EDBORC2, Qt::Key_Return);
    // Two Enter keys but one more selection: only the one on the upper amount selects. Of the
    // debts 100, 200 and 300, the range 150 to 250 leaves 200, taxpayer 20.
    EXPECT_EQ(w.selectionCount(), before + 1);
    ASSERT_EQ(w.rows().size(), 1);
    EXPECT_EQ(w.rows()[0].MUKNO, 20);
    // The amounts are typed the Turkish way: "1.000" is a thousand; a dot out of a thousands
    // place keeps the amount in force and says why.
    w.EDBORC2->setText("1.000");
    key(w.EDBORC2, Qt::Key_Return);
    EXPECT_EQ(w.selection().upperAmount, Money::fromUnits(1000 * Money::kUnitsPerLira));
    messages.clear();
    // Only one digit follows the dot, so it cannot separate thousands, and the 1000 accepted
    // before stays.
    w.EDBORC2->setText("1.0");
    key(w.EDBORC2, Qt::Key_Return);
    EXPECT_EQ(w.selection().upperAmount, Money::fromUnits(1000 * Money::kUnitsPerLira));
    // Guards first(), which must not be called on an empty list.
    ASSERT_FALSE(messages.texts().isEmpty());
    EXPECT_TRUE(messages.texts().first().startsWith("DİKKAT! Borç tutarı hatalı.\nNokta"));
}

TEST_F(NoticeWindow, NeighbourhoodSelectsOnTheShownTextAfterAPauseOrEnter)
{
    TFRMIHBAR& w = open();
    const int before = w.selectionCount();
    w.EDMAH->setFocus();
    // The two keys type "Ab", in mixed case on purpose for the collation check below.
    key(w.EDMAH, Qt::Key_A, "A");
    key(w.EDMAH, Qt::Key_B, "b");
    EXPECT_EQ(w.selectionCount(), before);   // nothing on every key
    EXPECT_TRUE(w.neighbourhoodPause->isActive());
    QEventLoop pause;
    // Slots run in the order they were connected, so a slot the window connected to this timer
    // earlier has run before the loop is told to quit.
    QObject::connect(w.neighbourhoodPause, &QTimer::timeout, &pause, &QEventLoop::quit);
    // Ends the wait after three seconds if the pause timer never fires; the count below then fails
    // instead of the test hanging.
    QTimer::singleShot(3000, &pause, &QEventLoop::quit);
    pause.exec();
    EXPECT_EQ(w.selectionCount(), before + 1);
    EXPECT_EQ(w.selection().neighbourhood, "Ab");
    // The prefix follows the Turkish collation of the address's names, as the name searches do:
    // "Ab" finds "ABDİ PAŞA".
    ASSERT_EQ(w.rows().size(), 1);
    w.EDMAH->setText("A");
    // Enter selects at once; no event loop runs here that could let the pause timer fire.
    key(w.EDMAH, Qt::Key_Return);
    EXPECT_EQ(w.selection().neighbourhood, "A");
    EXPECT_EQ(w.rows().size(), 2);
}

} // namespace
