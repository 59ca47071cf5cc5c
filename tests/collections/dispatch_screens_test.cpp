// The dispatch list and summary windows, their reports, and what the summary hands to the
// transfer to accounting.

#include "dispatch_fixture.h"

#include "collections/collection_api.h"
#include "collections/collection_codes.h"
#include "collections/collection_dispatch_screens.h"
#include "collections/tfrmthsicm2.h"
#include "collections/tfrmthskont.h"
#include "collections/tfrmthslist2.h"
#include "declaration_screens/pdf_text.h"
#include "platform/progress/progress_window.h"
#include "platform/report/scripted_print_dialogs.h"
#include "shell/background_read_window.h"
#include "shell/screen_registry.h"
#include "shell/status_hint.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QValidator>

using namespace collections;

namespace {

// The day of the fixture's vouchers 1001, 1002, 1005, 1006 and 1011. The windows receive it as
// their clock, so a freshly opened list starts on a day that has data.
const QDate kToday(2024, 4, 10);

// Stands in for the transfer to accounting, which a later part of the program brings.
class TransferStandIn : public shell::ZForm {
public:
    // The dialog runner records windows by object name, and the tests look for this one in
    // `opened`.
    TransferStandIn() { setObjectName("TFRMTHSMUHAKT"); }
    std::optional<CollectionTransferRequest> request;   // what the summary handed over
};

// Runs the real list and summary windows against the fixture's database without blocking on a
// dialog. A test sets `whileOpen`, gives the list a command, and its checks run while the opened
// window is showing. The screen registry, the global settings, the dialog runner and the transfer
// door are shared by the whole process, so what SetUp or a test changes in them is undone in
// TearDown.
class DispatchScreens : public dispatch_fixture::DispatchData {
protected:
    void SetUp() override
    {
        // Opens the database and fills it first, because the windows created later read through
        // `dm`.
        DispatchData::SetUp();
        auto& gs = shell::globalSettings();
        // Kept as a whole before the changes below, so that TearDown can put it back.
        saved = gs.registry;
        // Has to match the fixture's work year, which separates past-year lines from this year's
        // in the totals.
        gs.registry.YIL = dispatch_fixture::kWorkYear;
        // With "A" the list queries as soon as a choice changes. Tests that want it to wait for
        // its button set "P" before opening it.
        gs.registry.RSOR = "A";
        gs.ETANIM.VEZNE = "E";
        gs.ETANIM.ONIZ = "E";
        gs.ETANIM.KURUM = "ÖRNEK BELEDİYESİ";
        gs.ETANIM.THS = "VEZNEDAR";
        gs.PrintingInProgress = false;
        gs.NestedPrintingInProgress = false;
        auto& r = shell::ScreenRegistry::instance();
        // The factories capture `this` and refer to `dm`, so they must be unregistered before the
        // fixture goes away.
        r.registerScreen("TFRMTHSLIST2", [this] { return new TFRMTHSLIST2(dm, dispatchListSettingsSource(shell::globalSettings()), [] { return kToday; }); });
        r.registerScreen("TFRMTHSICM2", [this] { return new TFRMTHSICM2(dm, shell::globalSettings(), [] { return kToday; }); });
        // Takes the place of a modal run: the window is shown, the test's callback runs, and the
        // window is hidden again before the command returns. Calls can nest, since a callback that
        // presses the summary's transfer button brings the runner back here for the second window.
        // Callbacks used with both windows therefore check which one they were given.
        setCollectionDialogRunner([this](shell::ZForm& w) {
            opened << w.objectName();
            w.show();
            if (whileOpen) whileOpen(w);
            w.hide();
        });
    }
    void TearDown() override
    {
        // The door's function captures this fixture and uses `transfer`, so it is taken out before
        // that window is destroyed.
        collectionTransferDoor().install({});
        transfer.reset();
        setCollectionDialogRunner({});
        auto& r = shell::ScreenRegistry::instance();
        // The windows refer to `dm`, a member of the base class, and so have to be destroyed while
        // it still exists.
        r.destroyAll();
        // Includes windows that some tests register themselves, so those tests need no cleanup of
        // their own.
        for (const char* name : {"TFRMTHSLIST2", "TFRMTHSICM2", "TFRMTHSMUHAKT", "TFRMTHSKONT"})
            r.unregisterScreen(name);
        auto& gs = shell::globalSettings();
        gs.ETANIM = {};
        gs.registry = saved;
        gs.PrintingInProgress = false;
        gs.NestedPrintingInProgress = false;
    }
    // The transfer to accounting (a later library's window) in place behind its door, shown
    // through the dialog runner as the real one is.
    void standInTransfer()
    {
        // Installing a function here is also what lets the summary enable its transfer button;
        // without it the button stays disabled.
        collectionTransferDoor().install([this](QWidget*, const CollectionTransferRequest& r) -> std::optional<bool> {
            if (!transfer) transfer = std::make_unique<TransferStandIn>();
            // Stored before the dialog runs, because the test's callback reads the request while
            // the window is open.
            transfer->request = r;
            runCollectionDialog(*transfer);
            return true;
        });
    }
    std::unique_ptr<TransferStandIn> transfer;

    // Needs the screen to be registered. The tests rely on getting the same window from each call
    // until the registry destroys it, so a reference taken earlier stays usable.
    TFRMTHSLIST2& list()
    {
        auto* s = dynamic_cast<TFRMTHSLIST2*>(shell::ScreenRegistry::instance().screen("TFRMTHSLIST2"));
        EXPECT_NE(s, nullptr);
        return *s;
    }
    TFRMTHSICM2& summary()
    {
        auto* s = dynamic_cast<TFRMTHSICM2*>(shell::ScreenRegistry::instance().screen("TFRMTHSICM2"));
        EXPECT_NE(s, nullptr);
        return *s;
    }
    // Shows the list as if freshly opened. A print leaves PrintingInProgress set, and activation
    // then keeps the old choices instead of going back to today's date and "Nakit", so the flag is
    // cleared before show().
    TFRMTHSLIST2& openList()
    {
        TFRMTHSLIST2& l = list();
        shell::globalSettings().PrintingInProgress = false;
        l.show();
        return l;
    }
    // Keeps the order of the rows, so comparisons with it check the sorting too.
    static QList<qint64> listed(TFRMTHSLIST2& l)
    {
        QList<qint64> n;
        for (const auto& r : l.rows()) n << r.THSFISNO;
        return n;
    }
    // The button comes first because changing the mode resets the edits. Setting the texts does
    // not query; callers follow with a change of payment type or another command.
    static void setMode(TFRMTHSLIST2& l, int mode, const QString& start, const QString& end)
    {
        l.RG2->button(mode)->click();
        l.MaskEdit1->setText(start);
        l.MaskEdit2->setText(end);
    }

    shell::ScriptedMessages messages;
    QStringList opened;
    // Called by the dialog runner for each window it shows. It often captures a test's local
    // variables by reference, so it must not be run after they are gone.
    std::function<void(shell::ZForm&)> whileOpen;
    shell::RegistryValues saved;
};

} // namespace

TEST_F(DispatchScreens, ActivationFixesTheRevenueTypeListsTheDayInCashAndTotals)
{
    TFRMTHSLIST2& l = openList();
    EXPECT_EQ(l.ComboBox4->currentText(), "Zerpa");
    EXPECT_FALSE(l.ComboBox4->isEnabled());
    EXPECT_EQ(l.ComboBox1->currentText(), "Nakit");
    // "TÜMÜ" and the two desks of the fixture.
    EXPECT_EQ(l.ComboBox2->count(), 3);
    EXPECT_EQ(l.ComboBox3->itemText(0), "TÜMÜ");
    // Above 0 means both that the user was found, as a missing text gives -1, and that "TÜMÜ"
    // keeps the first place.
    EXPECT_TRUE(l.ComboBox3->findText("BURAK ŞEN") > 0);
    EXPECT_EQ(l.MaskEdit1->text(), "10.04.2024");
    EXPECT_FALSE(l.SBISLEM->isVisibleTo(&l));
    EXPECT_TRUE(l.ComboBox2->isVisibleTo(&l));
    // The day has five vouchers, yet one is listed: 1002 is paid by card, 1005 is an instalment,
    // 1006 is cancelled and 1011 belongs to revenue type "1".
    EXPECT_EQ(listed(l), (QList<qint64>{1001}));
    EXPECT_EQ(l.STTOPTHS->text(), "150,00");

    // Index 0 lifts the payment type, which adds card voucher 1002: 150 + 200 = 350.
    l.ComboBox1->setCurrentIndex(0);
    EXPECT_EQ(listed(l), (QList<qint64>{1001, 1002}));
    EXPECT_EQ(l.STTOPTHS->text(), "350,00");
    // Voucher 1002 is stored with the text "-KAMU"; the list puts "GENEL" before it.
    EXPECT_EQ(l.DBGrid1->model()->data(l.DBGrid1->model()->index(1, 8)).toString(), "GENEL-KAMU");

    // A desk and a user look their numbers up; "TÜMÜ" again gives -1.
    l.ComboBox2->setCurrentText("ŞUBE");
    EXPECT_EQ(l.ThsDispatchDeskNo, 4);
    EXPECT_EQ(listed(l), (QList<qint64>{1002}));
    // The desk must be released before a user is chosen: user 7 has no voucher at desk 4 on this
    // day, so the two filters together would list nothing.
    l.ComboBox2->setCurrentIndex(0);
    EXPECT_EQ(l.ThsDispatchDeskNo, -1);
    l.ComboBox3->setCurrentText("AYŞE DEMİR");
    EXPECT_EQ(l.ThsDispatchUserNo, 7);
    EXPECT_EQ(listed(l), (QList<qint64>{1001}));
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(DispatchScreens, WithoutDesksTheDeskBoxIsHiddenAndWithoutAutomaticQueryTheButtonQueries)
{
    auto& gs = shell::globalSettings();
    // Both settings are changed before the list opens, because its activation decides from them
    // which controls to show and whether to query.
    gs.ETANIM.VEZNE = "H";
    gs.registry.RSOR = "P";
    TFRMTHSLIST2& l = openList();
    EXPECT_FALSE(l.ComboBox2->isVisibleTo(&l));
    EXPECT_TRUE(l.SBISLEM->isVisibleTo(&l));
    EXPECT_TRUE(l.rows().isEmpty());
    l.ComboBox1->setCurrentIndex(0);
    // Changing a choice must not query here; the rows arrive with the button's click below.
    EXPECT_TRUE(l.rows().isEmpty());
    l.SBISLEM->click();
    EXPECT_EQ(listed(l), (QList<qint64>{1001, 1002}));
    // The total comes with the rows also where the office does not list at once: a bare "0"
    // under two vouchers read as their count.
    EXPECT_EQ(l.STTOPTHS->text(), "350,00");
    // The summary compares the vouchers' total itself, not the label.
    l.runCommand(shell::Command::Summary);
    EXPECT_EQ(opened, QStringList{"TFRMTHSICM2"});
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(DispatchScreens, SummaryShowsRowsTotalsAndPaymentTypesOfTheSelection)
{
    TFRMTHSLIST2& l = openList();
    l.ComboBox1->setCurrentIndex(0);
    // Runs inside runCommand, while the dialog runner has the summary open.
    whileOpen = [this](shell::ZForm&) {
        TFRMTHSICM2& s = summary();
        EXPECT_EQ(s.STTUR->text(), "Günlük İrsaliye");
        EXPECT_EQ(s.STAC1->text(), "Tahsilat Tarihi");
        EXPECT_EQ(s.STVER1->text(), "10.04.2024");
        EXPECT_EQ(s.STKUL->text(), "TÜMÜ");
        // One row for each account: "01" with 100 of 2023 and 200 of 2024, and "05" with 40 + 8 +
        // 2.
        EXPECT_EQ(s.DBGrid1->model()->rowCount(), 2);
        // Instalment voucher 1005, which the list leaves out, is counted here.
        EXPECT_EQ(s.STTAK->text(), "60,00");
        EXPECT_EQ(s.STGECTOP->text(), "100,00");
        // This year's amounts without VAT and charge: 40 from voucher 1001 and 200 from 1002.
        EXPECT_EQ(s.STYILTOP->text(), "240,00");
        EXPECT_EQ(s.STKDV->text(), "8,00");
        EXPECT_EQ(s.STGEC->text(), "2,00");
        // 100 past year + 240 this year + 8 VAT + 2 charge + 60 instalment = 410.
        EXPECT_EQ(s.STTHSTOP->text(), "410,00");
        EXPECT_EQ(s.STIADE->text(), "0");
        EXPECT_EQ(s.STNET->text(), "410,00");
        // The instalment of 60 was also paid in cash but is not in this box. The payment types add
        // up to the list's 350, not to the summary's 410.
        EXPECT_EQ(s.STNAKIT->text(), "150,00");
        EXPECT_EQ(s.STKREDI->text(), "200,00");
        for (QLabel* box : {s.STBANKA, s.STMAHSUP, s.STTAHSILDAR, s.STPOSTA, s.STDIGER}) EXPECT_EQ(box->text(), "0");
        EXPECT_EQ(s.handover().typeTotals.CollectionCardTotal(), Money::fromDouble(200));
        // No transfer screen yet: the button stays disabled.
        EXPECT_FALSE(s.BitBtn2->isEnabled());
    };
    ASSERT_TRUE(l.runCommand(shell::Command::Summary));
    EXPECT_EQ(opened, QStringList{"TFRMTHSICM2"});
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(l.ThsDispatchFirstDate, "10.04.2024");
}

TEST_F(DispatchScreens, TheListAndItsSummaryReadAsideAndAVazgecShowsPrintsAndHandsOnNothing)
{
    standInTransfer();
    TFRMTHSLIST2& l = openList();
    ASSERT_EQ(listed(l), (QList<qint64>{1001}));
    // The window's own connection closed: the rows and the total come from a reading's own.
    QStringList texts;
    // From here a read through the main connection can't work, so rows that still appear must have
    // come through another one.
    c().close();
    {
        // The callback sees each progress text, and its return value decides whether the reading
        // goes on: true continues, false acts as "Vazgeç". The block limits the script to this one
        // change.
        progress::ScriptedProgress watch([&](const QString& text, qint64, qint64) {
            texts << text;
            return true;
        });
        l.ComboBox1->setCurrentIndex(0);
    }
    // Opened again because the rest of the test and the fixture use this connection.
    c().open();
    EXPECT_EQ(listed(l), (QList<qint64>{1001, 1002}));
    EXPECT_EQ(l.STTOPTHS->text(), "350,00");
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.first(), l.windowTitle() + " okunuyor...");
    // "Vazgeç": an empty list and no total.
    {
        progress::ScriptedProgress cancel([](const QString&, qint64, qint64) { return false; });
        l.ComboBox1->setCurrentIndex(1);
    }
    EXPECT_TRUE(l.rows().isEmpty());
    EXPECT_EQ(l.DBGrid1->model()->rowCount(), 0);
    // A stopped reading shows a bare "0", unlike the "0,00" of a formatted amount, and the old
    // 350,00 must not remain.
    EXPECT_EQ(l.STTOPTHS->text(), "0");
    // Reads the list in full again, so that the next stop affects the summary alone.
    l.ComboBox1->setCurrentIndex(0);
    ASSERT_EQ(listed(l), (QList<qint64>{1001, 1002}));
    // "Vazgeç" on the summary's reading: no row, no total, nothing to print or hand on.
    report::ScriptedPrintDialogs dialogs;
    bool summaryShown = false;
    whileOpen = [&](shell::ZForm& w) {
        if (w.objectName() != "TFRMTHSICM2") return;
        summaryShown = true;
        TFRMTHSICM2& s = summary();
        EXPECT_EQ(s.DBGrid1->model()->rowCount(), 0);
        EXPECT_EQ(s.STTHSTOP->text(), Money().toDisplay());
        EXPECT_FALSE(s.BitBtn2->isEnabled());
        s.runCommand(shell::Command::Print);
        EXPECT_TRUE(dialogs.previewed.isEmpty());
    };
    {
        // Stops just the readings whose text begins with the summary's title and lets others run
        // to their end.
        progress::ScriptedProgress cancel(
            [](const QString& text, qint64, qint64) { return !text.startsWith("TAHSİLAT İCMALİ"); });
        // The command still succeeds and the window still opens; what was stopped is the reading
        // inside it.
        ASSERT_TRUE(l.runCommand(shell::Command::Summary));
    }
    EXPECT_TRUE(summaryShown);
    EXPECT_EQ(opened, QStringList{"TFRMTHSICM2"});
    EXPECT_TRUE(messages.texts().isEmpty());
}

// After "Vazgeç" the commands that work on what was read say why they are closed: the list's
// check over the rows listed, the summary's print and its transfer. The list's own print and
// summary read the selection themselves and stay open. Read again, the closed ones open.
TEST_F(DispatchScreens, AfterVazgecTheCommandsOnWhatWasReadSayWhyTheyAreClosedUntilItIsReadAgain)
{
    // With a transfer in place, a disabled transfer button can be put down to the stopped reading
    // and not to a missing door.
    standInTransfer();
    // The list's check button stays disabled while this window is unregistered, which would hide
    // the state tested here.
    shell::ScreenRegistry::instance().registerScreen("TFRMTHSKONT", [this] {
        auto* w = new TFRMTHSKONT(dm, shell::globalSettings());
        w->setObjectName("TFRMTHSKONT");
        return w;
    });
    // Checks the state, the recorded reason and the tooltip together, since a button may also be
    // disabled for some other reason.
    const auto expectClosedSayingWhy = [](QAbstractButton* b) {
        EXPECT_FALSE(b->isEnabled());
        EXPECT_EQ(shell::disabledReason(b), shell::kReadStoppedReason);
        EXPECT_EQ(b->toolTip(), shell::kReadStoppedReason);
    };
    const auto expectOpen = [](QAbstractButton* b) {
        EXPECT_TRUE(b->isEnabled());
        EXPECT_TRUE(shell::disabledReason(b).isEmpty());
        EXPECT_NE(b->toolTip(), shell::kReadStoppedReason);
    };
    TFRMTHSLIST2& l = openList();
    l.ComboBox1->setCurrentIndex(0);
    ASSERT_EQ(listed(l), (QList<qint64>{1001, 1002}));
    expectOpen(l.SpeedButton1);
    {
        progress::ScriptedProgress cancel([](const QString& text, qint64, qint64) { return !text.endsWith("okunuyor..."); });
        l.ComboBox1->setCurrentIndex(1);
    }
    EXPECT_TRUE(l.rows().isEmpty());
    expectClosedSayingWhy(l.SpeedButton1);
    EXPECT_TRUE(l.commandAvailable(shell::Command::Print));
    EXPECT_TRUE(l.commandAvailable(shell::Command::Summary));
    // Opened again where the lists read at their button: nothing is read, and the check over no
    // rows stays closed, saying why, until "Sorgula" reads the list.
    shell::globalSettings().registry.RSOR = "P";
    l.hide();
    // Shows the same window that `l` refers to, so the returned reference isn't needed.
    openList();
    EXPECT_TRUE(l.rows().isEmpty());
    expectClosedSayingWhy(l.SpeedButton1);
    // Activation went back to "Nakit". This change alone reads nothing under "P"; the click below
    // does.
    l.ComboBox1->setCurrentIndex(0);
    l.SBISLEM->click();
    ASSERT_EQ(listed(l), (QList<qint64>{1001, 1002}));
    expectOpen(l.SpeedButton1);

    // The summary stopped: its print and its transfer say why they are closed, the print's key
    // puts the reason in the hint line; read again to its end, both open.
    report::ScriptedPrintDialogs dialogs;
    // Captured by reference, so one callback serves both runs: the flag is true for the stopped
    // summary and is turned off before the second.
    bool stopped = true;
    int seen = 0;
    whileOpen = [&](shell::ZForm& w) {
        if (w.objectName() != "TFRMTHSICM2") return;
        ++seen;
        TFRMTHSICM2& s = summary();
        if (stopped) {
            expectClosedSayingWhy(s.BitBtn3);
            expectClosedSayingWhy(s.BitBtn2);
            // Empties the hint line first, so that the reason found afterwards can only come from
            // the print command.
            shell::StatusHint::instance().clear(shell::StatusHint::instance().owner());
            EXPECT_FALSE(s.runCommand(shell::Command::Print));
            EXPECT_EQ(shell::StatusHint::instance().text(), shell::kReadStoppedReason);
            EXPECT_TRUE(dialogs.previewed.isEmpty());
        } else {
            expectOpen(s.BitBtn3);
            expectOpen(s.BitBtn2);
        }
    };
    {
        progress::ScriptedProgress cancel(
            [](const QString& text, qint64, qint64) { return !text.startsWith("TAHSİLAT İCMALİ"); });
        ASSERT_TRUE(l.runCommand(shell::Command::Summary));
    }
    stopped = false;
    ASSERT_TRUE(l.runCommand(shell::Command::Summary));
    // Proves that the callback ran for both summaries; otherwise its checks could be skipped
    // without a failure.
    EXPECT_EQ(seen, 2);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

// Where the lists read at their button the total is summed on a double click. After "Vazgeç"
// the list shows no rows: the double click reads no total of rows nobody read, it says why in the
// hint line; the list read again to its end sums again. Stopped twice and read again, the same.
TEST_F(DispatchScreens, AfterVazgecTheTotalsDoubleClickSaysTheListWasNotReadUntilItIsReadAgain)
{
    shell::globalSettings().registry.RSOR = "P";
    TFRMTHSLIST2& l = openList();
    l.ComboBox1->setCurrentIndex(0);
    // Clears the hint line, sends the double click straight to the label and returns the hint that
    // results. An empty result means the click was accepted. sendEvent delivers the event before
    // it returns, so no waiting is needed.
    const auto doubleClickTotal = [&l] {
        shell::StatusHint::instance().clear(shell::StatusHint::instance().owner());
        QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(l.STTOPTHS, &click);
        return shell::StatusHint::instance().text();
    };
    // Presses the query button while readings whose text ends in "okunuyor..." are stopped. The
    // script ends with the function, so the next click reads normally.
    const auto stopTheList = [&l] {
        progress::ScriptedProgress cancel([](const QString& text, qint64, qint64) { return !text.endsWith("okunuyor..."); });
        l.SBISLEM->click();
    };
    l.SBISLEM->click();
    ASSERT_EQ(listed(l), (QList<qint64>{1001, 1002}));
    EXPECT_EQ(doubleClickTotal(), "");
    EXPECT_EQ(l.STTOPTHS->text(), "350,00");
    // Two stops in a row must leave the same state as one: a single complete reading makes the
    // total available again in both rounds.
    for (int stops : {1, 2}) {
        SCOPED_TRACE(stops);
        for (int i = 0; i < stops; ++i) stopTheList();
        EXPECT_TRUE(l.rows().isEmpty());
        EXPECT_EQ(l.STTOPTHS->text(), "0");
        EXPECT_EQ(doubleClickTotal(), shell::kReadStoppedReason);
        // The refused double click must leave the label as it was.
        EXPECT_EQ(l.STTOPTHS->text(), "0");
        l.SBISLEM->click();
        ASSERT_EQ(listed(l), (QList<qint64>{1001, 1002}));
        EXPECT_EQ(doubleClickTotal(), "");
        EXPECT_EQ(l.STTOPTHS->text(), "350,00");
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

TEST_F(DispatchScreens, TransferGetsTheSummaryAsOneValueEqualToWhatTheScreensShow)
{
    standInTransfer();
    TFRMTHSLIST2& l = openList();
    setMode(l, 1, "10.04.2024", "13.04.2024");
    // Changing the type also runs the query with the range just entered, as the list queries at
    // once in this test.
    l.ComboBox1->setCurrentIndex(0);
    l.ComboBox3->setCurrentText("AYŞE DEMİR");
    // Taken before the summary opens, so that the handover is compared with what the list showed
    // when the command was given.
    const QList<qint64> vouchers = listed(l);
    const QString listTotal = l.STTOPTHS->text();
    CollectionDispatch handed;
    // Runs twice, nested: the summary's click opens the transfer, whose window then arrives in the
    // second branch. The request is copied out there, so it can be compared after both are closed.
    whileOpen = [&](shell::ZForm& w) {
        if (w.objectName() == "TFRMTHSICM2") {
            TFRMTHSICM2& s = summary();
            ASSERT_TRUE(s.BitBtn2->isEnabled());
            s.BitBtn2->click();
        } else {
            const auto& request = dynamic_cast<TransferStandIn&>(w).request;
            ASSERT_TRUE(request);
            handed = request->dispatch;
            EXPECT_EQ(request->user, "AYŞE DEMİR");
        }
    };
    ASSERT_TRUE(l.runCommand(shell::Command::Summary));
    EXPECT_EQ(opened, (QStringList{"TFRMTHSICM2", "TFRMTHSMUHAKT"}));
    // The window is hidden by now but still holds its texts and rows.
    TFRMTHSICM2& s = summary();
    // What the summary shows ...
    ASSERT_EQ(handed.rows.size(), s.DBGrid1->model()->rowCount());
    // The handed rows are compared with the grid's display text, so a difference in rounding or
    // order would show as well. Columns 0, 2, 3 and 6 hold the account, the past year, this year
    // and the row's total.
    for (int r = 0; r < handed.rows.size(); ++r) {
        const auto cell = [&](int c) { return s.DBGrid1->model()->data(s.DBGrid1->model()->index(r, c)).toString(); };
        EXPECT_EQ(handed.rows[r].YHKOD, cell(0));
        EXPECT_EQ(handed.rows[r].GECTHS.toDisplay(), cell(2));
        EXPECT_EQ(handed.rows[r].YILTHS.toDisplay(), cell(3));
        EXPECT_EQ(handed.rows[r].TOPTHS.toDisplay(), cell(6));
    }
    EXPECT_EQ(handed.ThsInstalmentTotal.toDisplay(), s.STTAK->text());
    EXPECT_EQ(handed.CollectionGrandTotal().toDisplay(), s.STTHSTOP->text());
    EXPECT_EQ(handed.ThsNetTotal.toDisplay(), s.STNET->text());
    EXPECT_EQ(handed.typeTotals.ThsCashTotal.toDisplay(), s.STNAKIT->text());
    EXPECT_EQ(handed.typeTotals.ThsOffsetTotal.toDisplay(), s.STMAHSUP->text());
    EXPECT_EQ(handed.STKUL, s.STKUL->text());
    // ... and what the list shows.
    EXPECT_EQ(handed.listTotal.toDisplay(), listTotal);
    EXPECT_EQ(handed.selection.CollectionListUserNo(), 7);
    EXPECT_EQ(handed.selection.CollectionListDeskNo(), -1);
    EXPECT_EQ(handed.selection.CollectionListRevenueType(), "2");
    QList<qint64> again;
    // Queries again with the selection that was handed over: it must find the very vouchers the
    // user saw, or the transfer would work on others. Both lists are sorted because the screen may
    // use another order.
    for (const auto& r : dispatchList(c(), handed.selection, DispatchOrder::VoucherNo)) again << r.THSFISNO;
    std::sort(again.begin(), again.end());
    QList<qint64> shown = vouchers;
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(again, shown);
    // User 7's open vouchers of the four days. 1002 and 1003 belong to user 8, and the instalments
    // 1005 and 1012 are not listed.
    EXPECT_EQ(shown, (QList<qint64>{1001, 1004, 1008, 1009, 1010}));
}

TEST_F(DispatchScreens, TransferIsRefusedWithoutOpenDispatchOrOnAMismatch)
{
    standInTransfer();
    const struct {
        const char* name;
        bool open;
        bool brokenVoucher;
        QStringList messages;
    } cases[] = {
        {"not open", false, false, {kOpenDispatchNeededMessage}},
        {"mismatch", true, true, {kMismatchMessage, kMismatchMessage}},
    };
    // The order of the cases matters: the voucher added for "mismatch" stays in the database, so
    // "not open" has to run before it.
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        messages.clear();
        opened.clear();
        if (cs.brokenVoucher) {
            // The voucher says 120 but its line pays 100. In cash the list therefore totals 150 +
            // 120 = 270, while the lines give 250.
            dispatch_fixture::addVoucher(c(), {2001, "N", kToday, "N", 3, 7, 601, "A", 1, 120});
            dispatch_fixture::addPaidLine(c(), {2001, "2024", "01", 100});
        }
        TFRMTHSLIST2& l = openList();
        l.CheckBox3->setChecked(cs.open);
        whileOpen = [this](shell::ZForm& w) {
            if (w.objectName() == "TFRMTHSICM2") summary().BitBtn2->click();
        };
        ASSERT_TRUE(l.runCommand(shell::Command::Summary));
        // The transfer window must be missing here, although its door is installed and its button
        // was clicked.
        EXPECT_EQ(opened, QStringList{"TFRMTHSICM2"});
        EXPECT_EQ(messages.texts(), cs.messages);
        // Hidden so that the next openList() activates the window again and sets its choices back.
        l.hide();
    }
}

TEST_F(DispatchScreens, BadRangeValueStopsTheSummaryAndThePrintWithAMessage)
{
    report::ScriptedPrintDialogs dialogs;
    TFRMTHSLIST2& l = openList();
    // Receipt mode with both values empty: an empty text is not a number. Each command gives its
    // own message and stops before the summary opens or the printer set-up is asked for.
    setMode(l, 2, "", "");
    l.runCommand(shell::Command::Summary);
    l.runCommand(shell::Command::Print);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(dialogs.setUpCalls, 0);
    EXPECT_EQ(messages.texts(), (QStringList{kBadNumberMessage, kBadNumberMessage}));
    EXPECT_FALSE(shell::globalSettings().PrintingInProgress);
}

TEST_F(DispatchScreens, BothReportsInEveryModeCarryTheirHeaderRowsTotalsAndSignatures)
{
    const struct {
        const char* name;
        int mode;
        const char* start;
        const char* end;
        QStringList header;   // QRACK1 QRDEG1 QRILKTAR QRACK2 QRDEG2 QRSONTAR of the list's report
        QString firstSummaryCaption;
        // The run covers more than the listed rows: cancelled voucher 1006 gives the day its last
        // receipt 506, while 510 of revenue type "1" stays out. One series letter stands at both
        // ends. In the receipt case it is "B", from transferred voucher 503's receipt, although
        // both end receipts have series "A".
        QString sentence;
        // 390 is 150 + 200 + 40 for vouchers 1001, 1002 and 1004; 1003 is left out as already
        // transferred. 45 is 25 + 15 + 5 for 1008 to 1010.
        QString total;
        int rows;
    } cases[] = {
        {"day", 0, "10.04.2024", "", {"İrsaliye Tarihi", "10.04.2024", "", "", "", ""}, "Tahsilat Tarihi",
         "C 501 NOLU MAKBUZDAN C 506 NOLU MAKBUZA KADAR BORDRO TOPLAMI", "350,00", 2},
        {"date range", 1, "10.04.2024", "12.04.2024",
         {"Başlangıç Tarihi", "10.04.2024", "", "Bitiş Tarihi", "12.04.2024", ""}, "Başlangıç Tarihi",
         "C 501 NOLU MAKBUZDAN C 506 NOLU MAKBUZA KADAR BORDRO TOPLAMI", "390,00", 3},
        {"receipts", 2, "501", "504", {"İlk Makbuz No", "501", "10.04.2024", "Son Makbuz No", "504", "12.04.2024"},
         "İlk Makbuz No", "B 501 NOLU MAKBUZDAN B 504 NOLU MAKBUZA KADAR BORDRO TOPLAMI", "390,00", 3},
        // The receipt run follows the voucher numbers too.
        {"voucher numbers", 3, "1008", "1010", {"İlk Fiş No", "1008", "", "Son Fiş No", "1010", ""}, "İlk Fiş No",
         "A 507 NOLU MAKBUZDAN A 509 NOLU MAKBUZA KADAR BORDRO TOPLAMI", "45,00", 3},
    };
    const QStringList headerItems = {"QRACK1", "QRDEG1", "QRILKTAR", "QRACK2", "QRDEG2", "QRSONTAR"};
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        // Created anew for each case, so that index 0 is the list's report and index 1 the
        // summary's.
        report::ScriptedPrintDialogs dialogs;
        TFRMTHSLIST2& l = openList();
        setMode(l, cs.mode, cs.start, cs.end);
        l.ComboBox1->setCurrentIndex(0);
        l.Edit1->setText("ŞEF HANIM");
        ASSERT_TRUE(l.runCommand(shell::Command::Print));
        ASSERT_EQ(dialogs.previewed.size(), 1);
        const report::PageModel& page = dialogs.previewed[0];
        // value(0) gives an empty item when none has the name, so an expected empty text is met by
        // a blank item and by a missing one.
        for (int i = 0; i < headerItems.size(); ++i)
            EXPECT_EQ(page.named(0, headerItems[i]).value(0).text, cs.header[i]) << headerItems[i].toStdString();
        const QString text = pdf_text::of(page);
        for (const QString& piece : cs.header) EXPECT_TRUE(text.contains(piece)) << piece.toStdString();
        for (const char* piece : {"VEZNE TAHSİLAT İRSALİYESİ", "ÖRNEK BELEDİYESİ", "Vezne No: TÜMÜ",
                                  "Tahsil Türü: TÜMÜ", "Ths. Fiş No", "Adı ve Soyadı", "Tahsilat Tutarı", "TOPLAM",
                                  "TL. dir.", "Teslimat No:", "Banka No:", "Bordro No:", "TAHSİLDAR",
                                  "TAHSİLAT ŞEFİ", "VEZNEDAR", "ŞEF HANIM", "ZEMO Yazılım"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(piece))) << piece << "\n" << text.toStdString();
        EXPECT_TRUE(text.contains(cs.sentence)) << text.toStdString();
        // Each printed row has one item of this name, so their number is the number of rows.
        EXPECT_EQ(page.named(0, "THSFISNO").size(), cs.rows);
        // QRTUT prints the same total as "TOPLAM".
        EXPECT_EQ(page.named(0, "QRTUT").value(0).text, cs.total);
        EXPECT_EQ(page.named(0, "QRTOPLAM").value(0).text, cs.total);
        EXPECT_EQ(page.named(0, "QRTOPLAM").value(0).text, l.STTOPTHS->text());
        EXPECT_TRUE(shell::globalSettings().PrintingInProgress);

        // The summary's report over the same selection.
        shell::globalSettings().PrintingInProgress = false;
        whileOpen = [&](shell::ZForm&) { summary().runCommand(shell::Command::Print); };
        ASSERT_TRUE(l.runCommand(shell::Command::Summary));
        ASSERT_EQ(dialogs.previewed.size(), 2);
        const report::PageModel& sp = dialogs.previewed[1];
        // The two papers differ in day mode: the list prints "İrsaliye Tarihi" where the summary
        // has "Tahsilat Tarihi". The values beside the captions are the same.
        EXPECT_EQ(sp.named(0, "QRACK1").value(0).text, cs.firstSummaryCaption);
        EXPECT_EQ(sp.named(0, "QRDEG1").value(0).text, cs.header[1]);
        EXPECT_EQ(sp.named(0, "QRACK2").value(0).text, cs.header[3]);
        EXPECT_EQ(sp.named(0, "QRILKTAR").value(0).text, cs.header[2]);
        EXPECT_EQ(summary().STAC1->text(), cs.firstSummaryCaption);
        const QString sum = pdf_text::of(sp);
        for (const char* caption : {"VEZNE TAHSİLAT İCMAL LİSTESİ", "Hes. Kodu", "Hesap Açıklaması",
                                    "Geçmiş Yıl Tutarı", "Mevcut Yıl Tutarı", "K.D.V. Tutarı", "Gecikme Bedeli",
                                    "Tahsilat Toplamı", "Taksit Toplamı", "TOPLAM", "İade Olunan Tutar", "Net Tutar",
                                    "BİNA VERGİSİ", "ZEMO Yazılım"})
            EXPECT_TRUE(sum.contains(QString::fromUtf8(caption))) << caption;
        EXPECT_TRUE(sum.contains(cs.firstSummaryCaption));
        EXPECT_EQ(sp.named(0, "QRTHSTOP").value(0).text, summary().STTHSTOP->text());
        EXPECT_EQ(sp.named(0, "QRNET").value(0).text, summary().STNET->text());
        EXPECT_EQ(sp.named(0, "QRTAKTUT").value(0).text, summary().STTAK->text());
        EXPECT_EQ(sp.named(0, "QRIADE").value(0).text, "0");
        EXPECT_EQ(sp.named(0, "YHKOD").size(), summary().DBGrid1->model()->rowCount());
        // The summary's print, started from within the list's command, marks itself in this second
        // flag.
        EXPECT_TRUE(shell::globalSettings().NestedPrintingInProgress);
        opened.clear();
        whileOpen = {};
        l.hide();
    }
}

// A cancelled voucher whose reversal the transfer of the open list carries: the list shows it
// after the vouchers as a negative row with its own total, the summary as a negative row with
// "İptal Ters Kaydı" and the net, and both papers print what the screens show, so the paper the
// accountant signs equals what accounting receives. A list that is not open shows none.
TEST_F(DispatchScreens, TheReversalsTheTransferCarriesShowOnTheListTheSummaryAndBothPapers)
{
    // Adds a posting of 100 for 2023 and 200 + 36 + 4 for 2024, 340 in all, with no reversing list
    // recorded yet.
    dispatch_fixture::addCancelledPosting(c(), 990);
    report::ScriptedPrintDialogs dialogs;
    TFRMTHSLIST2& l = openList();
    l.ComboBox1->setCurrentIndex(0);
    EXPECT_EQ(listed(l), (QList<qint64>{1001, 1002}));
    ASSERT_EQ(l.reversals().size(), 1);
    QAbstractItemModel* grid = l.DBGrid1->model();
    // Two vouchers and the reversal, which comes last and so has index 2 in the checks below.
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->data(grid->index(2, 2)).toString(), "990");
    EXPECT_EQ(grid->data(grid->index(2, 5)).toString(), "777");
    EXPECT_EQ(grid->data(grid->index(2, 8)).toString(), "İPTAL Fiş No:990 Makbuz No:777");
    EXPECT_EQ(grid->data(grid->index(2, 9)).toString(), "-340,00");
    EXPECT_EQ(l.STTOPTHS->text(), "350,00");   // the vouchers, compared with the summary
    EXPECT_TRUE(l.STTERS->isVisibleTo(&l));
    EXPECT_EQ(l.STTERS->text(), "-340,00");

    ASSERT_TRUE(l.runCommand(shell::Command::Print));
    ASSERT_EQ(dialogs.previewed.size(), 1);
    const report::PageModel& page = dialogs.previewed[0];
    EXPECT_EQ(page.named(0, "THSFISNO").size(), 3);
    EXPECT_EQ(page.named(0, "QRTOPLAM").value(0).text, "350,00");
    EXPECT_EQ(page.named(0, "QRTUT").value(0).text, "350,00");
    EXPECT_EQ(page.named(0, "QRTERS").value(0).text, "-340,00");
    // 350 of vouchers less 340 reversed.
    EXPECT_EQ(page.named(0, "QRNET").value(0).text, "10,00");
    const QString text = pdf_text::of(page);
    for (const char* piece : {"İPTAL Fiş No:990 Makbuz No:777", "İPTAL TERS KAYITLARI", "MUHASEBEYE AKTARILAN"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(piece))) << piece << "\n" << text.toStdString();

    shell::globalSettings().PrintingInProgress = false;
    whileOpen = [&](shell::ZForm&) {
        TFRMTHSICM2& s = summary();
        // Accounts "01" and "05", then the reversal. Column 2 carries its past-year part, -100,
        // and column 6 the whole -340.
        ASSERT_EQ(s.DBGrid1->model()->rowCount(), 3);
        QAbstractItemModel* m = s.DBGrid1->model();
        EXPECT_EQ(m->data(m->index(2, 1)).toString(), "İPTAL Fiş No:990 Makbuz No:777");
        EXPECT_EQ(m->data(m->index(2, 2)).toString(), "-100,00");
        EXPECT_EQ(m->data(m->index(2, 6)).toString(), "-340,00");
        EXPECT_EQ(s.STTHSTOP->text(), "410,00");
        EXPECT_EQ(s.STTERS->text(), "-340,00");
        // 410 - 340 = 70. The list's paper says 10 for the same selection because the summary also
        // counts the instalment of 60.
        EXPECT_EQ(s.STNET->text(), "70,00");
        EXPECT_EQ(s.handover().reversals.size(), 1);
        s.runCommand(shell::Command::Print);
    };
    ASSERT_TRUE(l.runCommand(shell::Command::Summary));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    ASSERT_EQ(dialogs.previewed.size(), 2);
    const report::PageModel& sp = dialogs.previewed[1];
    EXPECT_EQ(sp.named(0, "QRTERS").value(0).text, "-340,00");
    EXPECT_EQ(sp.named(0, "QRNET").value(0).text, "70,00");
    EXPECT_EQ(sp.named(0, "YHKOD").size(), 3);
    EXPECT_TRUE(pdf_text::of(sp).contains("İPTAL Fiş No:990 Makbuz No:777"));
    whileOpen = {};

    // Without "Açık İrsaliye" nothing is to be transferred, and no reversal is shown.
    shell::globalSettings().PrintingInProgress = false;
    // Unticking the box queries again at once, so the reversals can be checked straight away.
    l.CheckBox3->setChecked(false);
    EXPECT_TRUE(l.reversals().isEmpty());
    EXPECT_FALSE(l.STTERS->isVisibleTo(&l));
}

TEST_F(DispatchScreens, PrintSlotsFollowThePaymentTypesPresent)
{
    report::ScriptedPrintDialogs dialogs;
    TFRMTHSLIST2& l = openList();
    // These four days hold one listed voucher of each payment type, so each amount below comes
    // from a single voucher.
    setMode(l, 1, "10.04.2024", "13.04.2024");
    l.ComboBox1->setCurrentIndex(0);
    // Lets transferred voucher 1003 in. It is the one bank payment, and without it the "Banka:"
    // slot would have no 80,00.
    l.CheckBox3->setChecked(false);
    ASSERT_TRUE(l.runCommand(shell::Command::Print));
    const report::PageModel& page = dialogs.previewed.value(0);
    const QStringList captions = {"Nakit:", "Banka:", "Mahsup:", "K.Kartı:", "Tahsildar:", "Posta Ç.:", "Diğer:"};
    const QStringList amounts = {"150,00", "80,00", "40,00", "200,00", "25,00", "15,00", "5,00"};
    // The slots are numbered from 1 and the lists from 0, hence k + 1.
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(page.named(0, QStringLiteral("QROTACK%1").arg(k + 1)).value(0).text, captions[k]);
        EXPECT_EQ(page.named(0, QStringLiteral("QROTTUT%1").arg(k + 1)).value(0).text, amounts[k]);
    }
    // Only cash: the other slots stay empty.
    dialogs.previewed.clear();
    l.ComboBox1->setCurrentIndex(1);
    ASSERT_TRUE(l.runCommand(shell::Command::Print));
    const report::PageModel& cash = dialogs.previewed.value(0);
    EXPECT_EQ(cash.named(0, "QROTTUT1").value(0).text, "150,00");
    for (int k = 2; k <= 7; ++k) EXPECT_TRUE(cash.named(0, QStringLiteral("QROTACK%1").arg(k)).value(0).text.isEmpty());
}

TEST_F(DispatchScreens, AfterAPrintTheListKeepsWhatItShowsAndACancelledPrintChangesNothing)
{
    report::ScriptedPrintDialogs dialogs;
    // Refusing the printer set-up stands for a cancelled print, which must leave the flag unset.
    dialogs.acceptSetUp = false;
    TFRMTHSLIST2& l = openList();
    l.RadioGroup1->button(0)->click();
    l.runCommand(shell::Command::Print);
    EXPECT_FALSE(shell::globalSettings().PrintingInProgress);
    dialogs.acceptSetUp = true;
    l.runCommand(shell::Command::Print);
    EXPECT_TRUE(shell::globalSettings().PrintingInProgress);
    // A choice other than the "Nakit" of a fresh activation. With the flag set by the print,
    // activating again must not put it back.
    l.ComboBox1->setCurrentIndex(3);
    l.activate();
    EXPECT_EQ(l.ComboBox1->currentIndex(), 3);
}

TEST_F(DispatchScreens, RegistrationNamesBothWindows)
{
    auto& r = shell::ScreenRegistry::instance();
    // Takes out the fixture's own factories, so the windows found below must come from the
    // registration function.
    r.unregisterScreen("TFRMTHSLIST2");
    r.unregisterScreen("TFRMTHSICM2");
    QTemporaryDir dir;
    // The settings go to a file in a temporary directory that is removed at the end of the test.
    QSettings store(dir.path() + "/ZERPA.ini", QSettings::IniFormat);
    registerCollectionDispatchScreens(shell::globalSettings(), dm, store);
    EXPECT_NE(dynamic_cast<TFRMTHSLIST2*>(r.screen("TFRMTHSLIST2")), nullptr);
    EXPECT_NE(dynamic_cast<TFRMTHSICM2*>(r.screen("TFRMTHSICM2")), nullptr);
    EXPECT_EQ(r.screen("TFRMTHSLIST2")->screenRight(), "131");
    // Shown without a selection from the list, the summary totals nothing and says nothing.
    auto* s = dynamic_cast<TFRMTHSICM2*>(r.screen("TFRMTHSICM2"));
    // Opened directly, without the list's command, so no selection was handed to it.
    s->show();
    EXPECT_EQ(s->DBGrid1->model()->rowCount(), 0);
    EXPECT_EQ(s->STTHSTOP->text(), "0");
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_FALSE(s->BitBtn2->isEnabled());
}

TEST_F(DispatchScreens, CheckButtonOpensTheConsistencyCheckOverTheListedRows)
{
    TFRMTHSLIST2& l = openList();
    // Nothing has registered the check window yet, so its button is disabled.
    EXPECT_FALSE(l.SpeedButton1->isEnabled());
    l.hide();
    shell::ScreenRegistry::instance().registerScreen("TFRMTHSKONT", [this] {
        auto* w = new TFRMTHSKONT(dm, shell::globalSettings());
        w->setObjectName("TFRMTHSKONT");
        return w;
    });
    // The list is hidden and shown again because the button's state is renewed on activation,
    // after the window has been registered.
    openList();
    l.ComboBox1->setCurrentIndex(0);
    ASSERT_TRUE(l.SpeedButton1->isEnabled());
    QList<CheckedVoucher> checked;
    // Copies the rows while the check is open; the list has to have set them before the dialog
    // runs.
    whileOpen = [&](shell::ZForm& w) { checked = dynamic_cast<TFRMTHSKONT&>(w).openerRows; };
    l.SpeedButton1->click();
    EXPECT_EQ(opened, QStringList{"TFRMTHSKONT"});
    // The check walks the listed rows with the totals the list shows.
    ASSERT_EQ(checked.size(), 2);
    EXPECT_EQ(checked[0].THSFISNO, 1001);
    EXPECT_EQ(checked[1].total, Money::fromDouble(200));
    EXPECT_EQ(checked[1].THSTUR, "N");
}

TEST_F(DispatchScreens, WithLoginsOnTheScreensNeedTheViewLetterOfReports)
{
    auto& gs = shell::globalSettings();
    // Turns logins on; the rights of user 7 then decide what may open.
    gs.ETANIM.UDUR = "1";
    gs.LoggedInUserNo = 7;
    gs.LoggedInLoginName = "ayse";
    const struct {
        const char* letter;
        bool open;
    } cases[] = {{"E", true}, {"H", false}, {nullptr, false}};
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.letter ? cs.letter : "no row");
        // Removes the row of the case before, which also leaves the last case with no row at all.
        // A missing row must refuse just as "H" does.
        c().exec("DELETE FROM RIGHTS WHERE HNO=7");
        if (cs.letter)
            c().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (7, 131, :G, 'H', 'H', 'H')", {{"G", cs.letter}});
        // The rights are held in memory, so they are loaded again after each change to the table.
        gs.rights.RIGHTSAKTAR(c(), 7);
        EXPECT_EQ(list().mayOpen(), cs.open);
        EXPECT_EQ(summary().mayOpen(), cs.open);
        EXPECT_EQ(list().commandAvailable(shell::Command::Summary), cs.open);
    }
    // TearDown resets ETANIM and the registry values but not the login, which would otherwise
    // carry over into later tests.
    gs.clearLogin();
}

TEST_F(DispatchScreens, ModesSetTheirCaptionsEditsAndCheckBoxes)
{
    const struct {
        int mode;
        const char* ST1;
        const char* ST2;
        bool endShown;
        bool laterShown;
        bool allYearsShown;
        bool digitsOnly;
    } cases[] = {
        {0, "Tahsilat Tarihi", "", false, true, false, false},
        {1, "Başlangıç Tarihi", "Bitiş Tarihi", true, false, false, false},
        {2, "İlk Makbuz No", "Son Makbuz No", true, false, true, true},
        {3, "İlk Fiş No", "Son Fiş No", true, false, false, true},
    };
    TFRMTHSLIST2& l = openList();
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.mode);
        l.RG2->button(cs.mode)->click();
        EXPECT_EQ(l.ST1->text(), QString::fromUtf8(cs.ST1));
        EXPECT_EQ(l.ST2->text(), QString::fromUtf8(cs.ST2));
        EXPECT_EQ(l.MaskEdit2->isVisibleTo(&l), cs.endShown);
        EXPECT_EQ(l.CheckBox1->isVisibleTo(&l), cs.laterShown);
        EXPECT_EQ(l.CheckBox2->isVisibleTo(&l), cs.allYearsShown);
        // Day mode fills in today, the range mode shows ".." because its date mask is empty, and
        // the two number modes start blank.
        EXPECT_EQ(l.MaskEdit1->text(), cs.mode == 0 ? "10.04.2024" : (cs.mode == 1 ? ".." : ""));
        if (cs.digitsOnly) {
            ASSERT_NE(l.MaskEdit1->validator(), nullptr);
            // validate() takes the text and the position by reference, so both need to be
            // variables.
            QString typed = "12a";
            int pos = 3;
            EXPECT_EQ(l.MaskEdit1->validator()->validate(typed, pos), QValidator::Invalid);
            typed = "1205";
            EXPECT_EQ(l.MaskEdit2->validator()->validate(typed, pos), QValidator::Acceptable);
        } else {
            EXPECT_FALSE(l.MaskEdit1->inputMask().isEmpty());
        }
    }
    // The day mode queries at once; the ranges wait for their end value's Enter.
    l.RG2->button(0)->click();
    EXPECT_EQ(listed(l), (QList<qint64>{1001}));
    l.RG2->button(3)->click();
    l.MaskEdit1->setText("1001");
    l.MaskEdit2->setText("1004");
    // Stands for pressing Enter in the end value, which is what runs the query for a range.
    emit l.MaskEdit2->returnPressed();
    EXPECT_EQ(listed(l), (QList<qint64>{1001}));   // "Nakit" of activation, open vouchers only
    l.ComboBox1->setCurrentIndex(0);
    // Without the type filter 1002 (card) and 1004 (offset) join; 1003 stays out because it
    // already carries a dispatch number.
    EXPECT_EQ(listed(l), (QList<qint64>{1001, 1002, 1004}));
    EXPECT_TRUE(messages.texts().isEmpty());
}
