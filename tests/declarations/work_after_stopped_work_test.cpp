// The run window's next command right after "Vazgeç" stopped its valuation pass (the "Tüm Yıllar"
// year's) or its F5 save: the stopped work's unit may still be rolling back on its own connection,
// holding the rows the next command writes (the run's scratch rows that a pass empties and
// refills, the save deletes and a tick updates; a save's the holder's properties too). A change of
// year, the same year again, F5, a tick or F6 first waits for it with the progress window
// ("Vazgeçilen önceki işlem geri alınıyor...") and then runs whole; "Vazgeç" on that wait runs
// nothing and says why in Turkish, the window keeping its run and its rows, with nothing written.
// Never a database error. The stopped work is held on its thread by the window's hooks, so its
// unit stands as long as the test wants; on a fresh database and on the loopback server.

#include "run_aside_fixture.h"

#include "declarations/declaration_run_commands.h"
#include "support/ledger_findings.h"

#include <QLineEdit>

#include <functional>

using namespace declarations;
using namespace run_aside;

namespace {

enum class Stopped { Pass, Save };

class WorkAfterStoppedWork : public ::testing::TestWithParam<Where>, protected RunWindow {
protected:
    void SetUp() override
    {
        if (!begin(GetParam(), QStringLiteral("after-stopped-work"))) GTEST_SKIP() << "no test server (run through ./dev test)";
        // Short, so that work meeting the stopped one's rows would be refused within the test.
        db::setLockTimeoutSeconds(2);
        showWindow();
    }
    void TearDown() override { end(); }

    // "Vazgeç" once the work is held on its thread (the pass of the general declaration year after
    // its first property, the save at its second row): the window goes on with the message of the
    // stop and its run as it was, the work stays held with its unit.
    std::shared_ptr<Hold> stop(Stopped what)
    {
        const int yearBefore = w->run()->taxYear();
        const QStringList shownBefore = shownRows(w->DBGrid1);
        const std::shared_ptr<Hold> held = newHold();
        w->passAfterRow = [held](int done) {
            if (done == 1) held->here();
        };
        w->saveHooks.beforeRow = [held](int row) {
            if (row == 1) held->here();
        };
        {
            progress::ScriptedProgress stop([&](const QString&, qint64, qint64) { return !held->reached.load(); });
            if (what == Stopped::Pass) w->prepareYear(kGeneralYear);
            else pressF5();
        }
        // The work under way keeps its hooks; what comes next runs free.
        w->passAfterRow = {};
        w->saveHooks.beforeRow = {};
        EXPECT_TRUE(held->reached.load()) << "the stopped work was never seen under way";
        EXPECT_EQ(messages.texts(), what == Stopped::Pass ? QStringList{kPassCancelledMessage}
                                                          : (QStringList{kConfirmSaveMessage, kSaveCancelledMessage}));
        EXPECT_EQ(w->run()->taxYear(), yearBefore);
        EXPECT_EQ(shownRows(w->DBGrid1), shownBefore);
        messages.clear();
        return held;
    }

    // The command after the stop, watched: the stopped work is let go once its wait is seen. The
    // progress windows' texts, in order.
    QStringList afterTheStop(const std::shared_ptr<Hold>& held, const std::function<void()>& command)
    {
        QStringList texts;
        {
            progress::ScriptedProgress look([&](const QString& text, qint64, qint64) {
                texts << text;
                if (text == kUndoingProgressText) held->letGo = true;
                return true;
            });
            command();
        }
        held->letGo = true;
        texts.removeDuplicates();
        return texts;
    }

    // F5 after the stop waits for the stopped work, then saves the run's year whole.
    void expectF5WaitsAndSaves(Stopped what)
    {
        const std::shared_ptr<Hold> held = stop(what);
        EXPECT_EQ(afterTheStop(held, [this] { pressF5(); }), (QStringList{kUndoingProgressText, kSavingProgressText}));
        EXPECT_EQ(messages.texts(), QStringList{kConfirmSaveMessage});
        expectSavedWhole();
    }
    // Saved: the window closed, every row of the run's year declared on one voucher, the books whole.
    void expectSavedWhole()
    {
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(w->accepted());
        EXPECT_EQ(count("SELECT COUNT(*) FROM BEYAN WHERE MUKNO=1 AND YIL=2024"), kOpeningRows);
        EXPECT_EQ(count("SELECT COUNT(*) FROM TAHAK WHERE TUR='2'"), 1);
        EXPECT_EQ(save_fixture::ledgerProblems(dm.main()), QStringList());
        EXPECT_EQ(testing_support::ledgerFindings(dm.main()), QStringList());
    }

    // "Vazgeç" on the wait before each command: nothing is run, the window says why in Turkish and
    // keeps its run at its year with its rows; nothing is written. Once the stopped work has ended,
    // F5 saves whole.
    void expectAGivenUpWaitRunsNothing(Stopped what)
    {
        const int attachments = attachmentsBesidesMine(dm.main());
        const QStringList before = everyRow(dm.main());
        const QStringList shownBefore = shownRows(w->DBGrid1);
        const std::shared_ptr<Hold> held = stop(what);
        struct Case {
            const char* name;
            std::function<void()> command;
            QStringList said;
        };
        const Case cases[] = {
            {"another year", [this] { w->prepareYear(2023); }, {kPassPreviousUndoingMessage}},
            {"the same year again", [this] { w->prepareYear(kGeneralYear); }, {kPassPreviousUndoingMessage}},
            {"F5", [this] { pressF5(); }, {kConfirmSaveMessage, kPreviousUndoingMessage}},
            {"a tick", [this] { w->toggleGridRow(0); }, {kRunPreviousUndoingMessage}},
            {"F6", [this] { w->BitBtn5->click(); }, {kRunPreviousUndoingMessage}},
        };
        for (const Case& k : cases) {
            SCOPED_TRACE(k.name);
            QStringList texts;
            {
                progress::ScriptedProgress giveUp([&](const QString& text, qint64, qint64) {
                    texts << text;
                    return text != kUndoingProgressText;
                });
                k.command();
            }
            texts.removeDuplicates();
            EXPECT_EQ(texts, QStringList{kUndoingProgressText});
            EXPECT_EQ(messages.texts(), k.said);
            EXPECT_TRUE(w->isVisible());
            ASSERT_NE(w->run(), nullptr);
            EXPECT_EQ(w->run()->taxYear(), 2024);
            EXPECT_EQ(w->STYIL->text(), "2024");
            EXPECT_EQ(shownRows(w->DBGrid1), shownBefore);
            messages.clear();
        }

        held->letGo = true;
        EXPECT_TRUE(attachmentsComeBackTo(dm.main(), attachments));
        EXPECT_EQ(everyRow(dm.main()), before);
        {
            progress::ScriptedProgress goOn([](const QString&, qint64, qint64) { return true; });
            pressF5();
        }
        EXPECT_EQ(messages.texts(), QStringList{kConfirmSaveMessage});
        expectSavedWhole();
    }
};

// A year moved to after a stopped pass or save waits for it, then comes to the rows of the same
// pass in-line.
TEST_P(WorkAfterStoppedWork, AYearAfterAStopWaitsForTheStoppedWorkAndThenPasses)
{
    struct Case {
        const char* name;
        Stopped stopped;
        int year;
    };
    const Case cases[] = {
        {"a pass stopped, then another year", Stopped::Pass, 2023},
        {"a pass stopped, then the same year again", Stopped::Pass, kGeneralYear},
        {"a save stopped, then another year", Stopped::Save, 2024},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::shared_ptr<Hold> held = stop(k.stopped);
        EXPECT_EQ(afterTheStop(held, [&] { w->prepareYear(k.year); }), (QStringList{kUndoingProgressText, kPassProgressText}));
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
        ASSERT_NE(w->run(), nullptr);
        EXPECT_EQ(w->run()->taxYear(), k.year);
        EXPECT_EQ(w->STYIL->text(), QString::number(k.year));
        EXPECT_TRUE(w->run()->rows() == inLine(k.year).rows);
        messages.clear();
    }
}

TEST_P(WorkAfterStoppedWork, F5AfterAStoppedPassWaitsForItAndThenSaves)
{
    expectF5WaitsAndSaves(Stopped::Pass);
}

TEST_P(WorkAfterStoppedWork, F5AfterAStoppedSaveWaitsForItAndThenSaves)
{
    expectF5WaitsAndSaves(Stopped::Save);
}

TEST_P(WorkAfterStoppedWork, VazgecOnTheWaitAfterAStoppedPassSaysWhyAndWritesNothing)
{
    expectAGivenUpWaitRunsNothing(Stopped::Pass);
}

TEST_P(WorkAfterStoppedWork, VazgecOnTheWaitAfterAStoppedSaveSaysWhyAndWritesNothing)
{
    expectAGivenUpWaitRunsNothing(Stopped::Save);
}

INSTANTIATE_TEST_SUITE_P(Desks, WorkAfterStoppedWork, ::testing::Values(Where::FreshDatabase, Where::LoopbackServer),
                         whereName);

} // namespace
