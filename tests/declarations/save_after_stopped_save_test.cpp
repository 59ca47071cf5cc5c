// F5 pressed again right after "Vazgeç" stopped the run window's save: the stopped save's unit may
// still be rolling back on its own connection, holding the rows the new save writes (the holder's
// properties, the run's scratch rows). The second F5 waits for it with the progress window
// ("Önceki kayıt geri alınıyor...") and then saves; "Vazgeç" on that wait ends it, saying why in
// Turkish, with nothing written. Never a database error. The stopped save is kept from ending by
// a hook on its thread, so its rollback lasts as long as the test wants; on a fresh database and
// on the loopback server.

#include "declaration_save_fixture.h"
#include "run_aside_fixture.h"

#include "declarations/declaration_run_commands.h"
#include "declarations/tfrmbeyanhes1.h"
#include "platform/db/connection.h"
#include "platform/progress/progress_window.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/ledger_findings.h"
#include "support/qt_app.h"
#include "support/two_desks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace declarations;
using namespace run_aside;

namespace {

enum class Where { FreshDatabase, LoopbackServer };

std::string whereName(const ::testing::TestParamInfo<Where>& info)
{
    return info.param == Where::FreshDatabase ? "FreshDatabase" : "LoopbackServer";
}

constexpr int kRows = kBuildings + kPlots;

// The stopped save's thread, held at its second row until let go (or, whatever the window does,
// after half a minute), so its unit with the first row's writes is still there when F5 comes again.
struct HeldSave {
    std::atomic<bool> atRow{false};
    std::atomic<bool> letGo{false};
    std::atomic<int> saves{0};
};

class SaveAfterAStoppedSave : public ::testing::TestWithParam<Where> {
protected:
    void SetUp() override
    {
        testing_support::ensureQApplication();
        lockWait = db::lockTimeoutSeconds();
        if (GetParam() == Where::LoopbackServer) {
            if (!desks.open(QStringLiteral("save-again"))) GTEST_SKIP() << "no test server (run through ./dev test)";
            dm.adoptMainConnection(desks.handOverA());
        } else {
            dm.adoptMainConnection(testing_support::openFreshDatabase());
        }
        // Short, so that a save meeting the stopped one's rows would be refused within the test.
        db::setLockTimeoutSeconds(2);
        save_fixture::addSaveReferenceRows(dm.main());
        addHolder(dm.main());
        settings = run_fixture::settingsOf(dm.main());
        w = std::make_unique<TFRMBEYANHES1>(dm, settings);
        w->clock = run_fixture::fixedClock();
        w->InputTaxpayerNo = 1;
        {
            progress::ScriptedProgress goOn([](const QString&, qint64, qint64) { return true; });
            w->show();
        }
        ASSERT_NE(w->run(), nullptr);
        ASSERT_EQ(w->run()->rows().size(), kRows);
        held = std::make_shared<HeldSave>();
        // Only the first save is held; a save after it runs free.
        w->saveHooks.beforeRow = [h = held](int row) {
            if (row < 1 || h->saves.load() > 1) return;
            h->atRow = true;
            for (int i = 0; i < 3000 && !h->letGo.load(); ++i) QThread::msleep(10);
        };
        w->saveHooks.afterUnitBegan = [h = held] { ++h->saves; };
    }
    void TearDown() override
    {
        if (held) held->letGo = true;
        db::setLockTimeoutSeconds(lockWait);
        if (w && w->isVisible()) w->BitBtn5->click();
        w.reset();
    }
    void pressF5()
    {
        messages.answer(true);
        QKeyEvent event(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
        QApplication::sendEvent(w.get(), &event);
    }
    int count(const char* sql) { return dm.main().scalar(QString::fromLatin1(sql)).toInt(); }
    // F5 stopped with "Vazgeç" once the save is at its second row: the window goes on, the save's
    // thread stays where the hook holds it.
    void stopTheFirstSave()
    {
        progress::ScriptedProgress stop([&](const QString&, qint64, qint64) { return !held->atRow.load(); });
        pressF5();
    }

    testing_support::TwoDesks desks;
    shell::TDM dm;
    shell::GlobalSettings settings;
    std::unique_ptr<TFRMBEYANHES1> w;
    shell::ScriptedMessages messages;
    std::shared_ptr<HeldSave> held;
    int lockWait = 0;
};

// The second F5 waits for the stopped save's rollback with the progress window, then saves whole.
TEST_P(SaveAfterAStoppedSave, TheSecondF5WaitsForTheStoppedSaveAndThenSaves)
{
    stopTheFirstSave();
    ASSERT_TRUE(held->atRow.load()) << "the first save was never seen under way";
    ASSERT_EQ(messages.texts(), (QStringList{kConfirmSaveMessage, kSaveCancelledMessage}));
    messages.clear();

    QStringList texts;
    {
        progress::ScriptedProgress look([&](const QString& text, qint64, qint64) {
            texts << text;
            // The wait is seen: the stopped save may now end its rollback.
            if (text == kUndoingProgressText) held->letGo = true;
            return true;
        });
        pressF5();
    }
    held->letGo = true;
    texts.removeDuplicates();
    EXPECT_EQ(texts, (QStringList{kUndoingProgressText, kSavingProgressText}));
    EXPECT_EQ(messages.texts(), QStringList{kConfirmSaveMessage});
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->accepted());
    EXPECT_EQ(count("SELECT COUNT(*) FROM BEYAN WHERE MUKNO=1 AND YIL=2024"), kRows);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TAHAK WHERE TUR='2'"), 1);
    EXPECT_EQ(save_fixture::ledgerProblems(dm.main()), QStringList());
    EXPECT_EQ(testing_support::ledgerFindings(dm.main()), QStringList());
}

// "Vazgeç" on the wait: the save is not begun, the window says why in Turkish and keeps its rows;
// nothing is written. Once the stopped save has ended, F5 saves.
TEST_P(SaveAfterAStoppedSave, VazgecOnTheWaitSaysWhyAndWritesNothing)
{
    const int attachments = attachmentsBesidesMine(dm.main());
    const QStringList shownBefore = shownRows(w->DBGrid1);
    stopTheFirstSave();
    ASSERT_TRUE(held->atRow.load()) << "the first save was never seen under way";
    messages.clear();

    QStringList texts;
    {
        progress::ScriptedProgress stop([&](const QString& text, qint64, qint64) {
            texts << text;
            return text != kUndoingProgressText;
        });
        pressF5();
    }
    texts.removeDuplicates();
    EXPECT_EQ(texts, QStringList{kUndoingProgressText});
    EXPECT_EQ(messages.texts(), (QStringList{kConfirmSaveMessage, kPreviousUndoingMessage}));
    EXPECT_TRUE(w->isVisible());
    ASSERT_NE(w->run(), nullptr);
    EXPECT_EQ(shownRows(w->DBGrid1), shownBefore);

    held->letGo = true;
    EXPECT_TRUE(attachmentsComeBackTo(dm.main(), attachments));
    EXPECT_EQ(count("SELECT COUNT(*) FROM BEYAN WHERE YIL=2024"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TAHAK WHERE TUR='2'"), 0);

    messages.clear();
    {
        progress::ScriptedProgress goOn([](const QString&, qint64, qint64) { return true; });
        pressF5();
    }
    EXPECT_EQ(messages.texts(), QStringList{kConfirmSaveMessage});
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM BEYAN WHERE MUKNO=1 AND YIL=2024"), kRows);
    EXPECT_EQ(save_fixture::ledgerProblems(dm.main()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Desks, SaveAfterAStoppedSave, ::testing::Values(Where::FreshDatabase, Where::LoopbackServer),
                         whereName);

} // namespace
