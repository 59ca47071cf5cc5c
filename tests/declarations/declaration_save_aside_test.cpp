// The run window's F5 saves aside under the same stop as its valuation pass: a holder of many
// buildings is saved on a connection of its own while the progress window shows how many rows of
// how many are done. "Vazgeç" in the middle of the rows, or while the save waits for a property
// another desk holds, answers at once and writes nothing (scratch tables, declarations and
// vouchers as they were), and the window keeps its rows for another try; "Vazgeç" once the save is
// past its last stop waits for the commit under way, and the window says that it was saved. The
// window cannot be closed under its save: Esc and the close are held back, and F6 made by the
// program acts once the save has ended. On a fresh database and on the loopback server, each with
// a second desk; each ends with the ledger check.

#include "run_aside_fixture.h"

#include "platform/db/background_read.h"

#include "declarations/declaration_run_commands.h"
#include "support/ledger_findings.h"

using namespace declarations;
using namespace run_aside;

namespace {

constexpr int kRows = kOpeningRows;   // the opening's rows, every one selected

class SaveAside : public ::testing::TestWithParam<Where>, protected RunWindow {
protected:
    void SetUp() override
    {
        if (!begin(GetParam(), QStringLiteral("save-aside"))) GTEST_SKIP() << "no test server (run through ./dev test)";
        if (GetParam() == Where::FreshDatabase) {
            ownDesk = std::make_unique<db::Connection>(dm.main().params());
            ownDesk->open();
        }
        showWindow();
        if (HasFatalFailure()) return;
        scratch = w->run()->runScratchNo();
        lines = w->run()->lineScratchNo();
        // An extra line, so that the scratch lines are there to be kept or deleted.
        ASSERT_EQ(w->run()->addLine("30", Money::fromUnits(qint64(12) * Money::kUnitsPerLira)), ExtraLineCheck::Stored);
    }
    void TearDown() override
    {
        end();
        if (ownDesk) ownDesk->close();
    }

    // The second desk: another connection to the same database.
    db::Connection& otherDesk() { return ownDesk ? *ownDesk : desks.b(); }

    // The save held at its second row until the window has stopped it (let go then), so the stop
    // comes in the middle of the rows on a machine of any speed.
    std::shared_ptr<Hold> holdTheSaveAtItsSecondRow()
    {
        const std::shared_ptr<Hold> held = newHold();
        w->saveHooks.beforeRow = [held](int row) {
            if (row == 1) held->here();
        };
        return held;
    }

    void expectTheLedgerHolds()
    {
        EXPECT_EQ(save_fixture::ledgerProblems(dm.main()), QStringList());
        EXPECT_EQ(testing_support::ledgerFindings(dm.main()), QStringList());
    }
    // F5 let run to its end: saved, the window closed, the voucher equal to its lines.
    void expectSavedWhole()
    {
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(w->accepted());
        EXPECT_EQ(count("SELECT COUNT(*) FROM BEYAN WHERE MUKNO=1 AND YIL=2024"), kRows);
        EXPECT_EQ(count("SELECT COUNT(*) FROM TAHAK WHERE TUR='2'"), 1);
        EXPECT_EQ(dm.main().scalar("SELECT COUNT(*) FROM GECBEY WHERE KAYNO=:K", {{"K", scratch}}).toInt(), 0);
        EXPECT_EQ(dm.main().scalar("SELECT COUNT(*) FROM GECTHK WHERE USRNO=:K", {{"K", lines}}).toInt(), 0);
        expectTheLedgerHolds();
    }

    std::unique_ptr<db::Connection> ownDesk;
    qint64 scratch = 0;
    qint64 lines = 0;
};

// "Vazgeç" in the middle of the rows and while the save waits for a property the other desk
// holds: the window answers at once, says that nothing was saved and keeps its rows; nothing is
// written once the save's connection is gone. Let go on, F5 saves whole.
TEST_P(SaveAside, AStopBeforeTheLastStopAnswersAtOnceAndWritesNothing)
{
    struct Case {
        const char* name;
        bool holdAProperty;   // the other desk holds the first building's row
    };
    for (const Case k : {Case{"in the middle of the rows", false}, Case{"while it waits for a held property", true}}) {
        SCOPED_TRACE(k.name);
        messages.clear();
        const QStringList before = everyRow(dm.main());
        const QStringList shownBefore = shownRows(w->DBGrid1);
        const int attachments = attachmentsBesidesMine(dm.main());
        // Long enough that a window waiting for the lock would be seen waiting.
        const int wait = db::lockTimeoutSeconds();
        db::setLockTimeoutSeconds(10);
        std::unique_ptr<db::Transaction> held;
        if (k.holdAProperty) {
            held = std::make_unique<db::Transaction>(otherDesk());
            otherDesk().exec("UPDATE ZERPA SET DUZ=DUZ WHERE EMTUR='1' AND EMHARNO=1");
        }
        const std::shared_ptr<Hold> atSecondRow = k.holdAProperty ? nullptr : holdTheSaveAtItsSecondRow();

        QElapsedTimer clock;
        qint64 stoppedAt = -1;
        qint64 firstLookAt = -1;
        qint64 mostTotal = 0;
        QStringList texts;
        {
            progress::ScriptedProgress stop([&](const QString& text, qint64, qint64 total) {
                if (firstLookAt < 0) firstLookAt = clock.elapsed();
                texts << text;
                mostTotal = std::max(mostTotal, total);
                const bool stopNow = k.holdAProperty ? clock.elapsed() >= 300 : atSecondRow->reached.load();
                if (!stopNow) return true;
                if (stoppedAt < 0) stoppedAt = clock.elapsed();
                return false;
            });
            clock.start();
            pressF5();
        }
        const qint64 answeredAt = clock.elapsed();
        if (atSecondRow) atSecondRow->letGo = true;
        w->saveHooks.beforeRow = {};
        db::setLockTimeoutSeconds(wait);
        ASSERT_GE(stoppedAt, 0) << "the save was never seen under way";
        // Against the 10 s a window waiting for the lock would take, with room for a loaded machine
        // (speed itself is the benchmark's to measure).
        EXPECT_LT(firstLookAt, 5000) << "the progress window came late";
        EXPECT_LT(answeredAt - stoppedAt, 5000) << "the window waited for the save";
        texts.removeDuplicates();
        EXPECT_EQ(texts, QStringList{kSavingProgressText});
        if (!k.holdAProperty) {
            EXPECT_EQ(mostTotal, kRows);
        }
        EXPECT_EQ(messages.texts(), (QStringList{kConfirmSaveMessage, kSaveCancelledMessage}));

        // The window as it was, with its rows for another try.
        EXPECT_TRUE(w->isVisible());
        ASSERT_NE(w->run(), nullptr);
        EXPECT_EQ(shownRows(w->DBGrid1), shownBefore);
        if (held) held->rollback();
        EXPECT_TRUE(attachmentsComeBackTo(dm.main(), attachments));
        // What is left of the stopped save has ended too (over the wire, once the server let it
        // go), so the next case's F5 begins at once instead of waiting for it first.
        const std::shared_ptr<const db::WorkEnd>* stoppedSave = w->run()->stoppedWork();
        QElapsedTimer ending;
        ending.start();
        while (*stoppedSave && !(*stoppedSave)->ended() && ending.elapsed() < 60000) QThread::msleep(10);
        EXPECT_TRUE(!*stoppedSave || (*stoppedSave)->ended());
        EXPECT_EQ(everyRow(dm.main()), before);
    }

    messages.clear();
    {
        progress::ScriptedProgress goOn([](const QString&, qint64, qint64) { return true; });
        pressF5();
    }
    EXPECT_EQ(messages.texts(), QStringList{kConfirmSaveMessage});
    expectSavedWhole();
}

// "Vazgeç" once the save is past its last stop (its commit under way): the window waits for the
// commit, the save is done, and the window says so and closes as after a save.
TEST_P(SaveAside, AStopPastTheLastStopWaitsForTheCommitAndSaysSo)
{
    auto atTheCommit = std::make_shared<std::atomic<bool>>(false);
    auto stopSaid = std::make_shared<std::atomic<bool>>(false);
    w->saveHooks.beforeCommit = [atTheCommit, stopSaid] {
        atTheCommit->store(true);
        for (int i = 0; i < 500 && !stopSaid->load(); ++i) QThread::msleep(10);
        QThread::msleep(100);   // the window has taken the stop by now
    };
    {
        progress::ScriptedProgress stop([&](const QString&, qint64, qint64) {
            if (!atTheCommit->load()) return true;
            stopSaid->store(true);
            return false;
        });
        pressF5();
    }
    ASSERT_TRUE(stopSaid->load()) << "the save never came to its commit";
    EXPECT_EQ(messages.texts(), (QStringList{kConfirmSaveMessage, kSavedPastStopMessage}));
    expectSavedWhole();
}

// Esc, the close and F6 reach the window while its save runs: the window stays with its run
// under the save (Esc and the close are held back; F6, made by the program, waits). "Vazgeç"
// then stops the save with nothing written, and F6 acts after it: the run's scratch rows go and
// the window closes, nothing saved.
TEST_P(SaveAside, TheWindowIsNotClosedUnderItsSave)
{
    const int attachments = attachmentsBesidesMine(dm.main());
    const std::shared_ptr<Hold> atSecondRow = holdTheSaveAtItsSecondRow();
    QStringList underTheSave;
    {
        progress::ScriptedProgress stop([&](const QString&, qint64, qint64) {
            if (!atSecondRow->reached.load()) return true;
            if (!underTheSave.isEmpty()) return false;
            const auto look = [&](const char* what) {
                underTheSave << QStringLiteral("%1: %2, %3")
                                    .arg(QString::fromLatin1(what), w->isVisible() ? "open" : "closed",
                                         w->run() ? "run" : "no run");
            };
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(w.get(), &esc);
            look("Esc");
            w->close();
            look("close");
            QKeyEvent f6(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier);
            QApplication::sendEvent(w.get(), &f6);
            look("F6 key");
            w->BitBtn5->click();
            look("F6 made by the program");
            return false;
        });
        pressF5();
    }
    atSecondRow->letGo = true;
    EXPECT_EQ(underTheSave, (QStringList{"Esc: open, run", "close: open, run", "F6 key: open, run",
                                         "F6 made by the program: open, run"}));
    EXPECT_EQ(messages.texts(), (QStringList{kConfirmSaveMessage, kSaveCancelledMessage}));

    // The F6 the program made acts now.
    QApplication::sendPostedEvents();
    QApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->accepted());
    EXPECT_EQ(w->run(), nullptr);
    EXPECT_TRUE(attachmentsComeBackTo(dm.main(), attachments));
    EXPECT_EQ(dm.main().scalar("SELECT COUNT(*) FROM GECBEY WHERE KAYNO=:K", {{"K", scratch}}).toInt(), 0);
    EXPECT_EQ(dm.main().scalar("SELECT COUNT(*) FROM GECTHK WHERE USRNO=:K", {{"K", lines}}).toInt(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BEYAN WHERE YIL=2024"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TAHAK WHERE TUR='2'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE TUR='2'"), 0);
    expectTheLedgerHolds();
}

INSTANTIATE_TEST_SUITE_P(Desks, SaveAside, ::testing::Values(Where::FreshDatabase, Where::LoopbackServer), whereName);

} // namespace
