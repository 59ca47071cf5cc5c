// The run window's valuation pass runs aside: its opening and a move to the general declaration
// year (the "Tüm Yıllar" year) value a holder of many buildings, declared across several years,
// on a connection of their own while the progress window shows how many properties of how many
// are done. The rows shown are those of the same pass run in-line, statement for statement; a
// "Vazgeç" in the middle of the pass, or while the pass waits for a row another desk holds,
// writes nothing (scratch tables, declarations and vouchers as they were), leaves the run and the
// window as they were and answers at once.

#include "run_aside_fixture.h"

#include "declarations/declaration_run_commands.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace declarations;

namespace {

using namespace run_aside;

// What a progress window showed: each look with its text and counts.
struct Look {
    QString text;
    qint64 done = 0;
    qint64 total = 0;
};

class PassAside : public ::testing::Test, protected RunWindow {
protected:
    void SetUp() override { ASSERT_TRUE(begin(Where::FreshDatabase, {})); }
    void TearDown() override { end(); }
};

// The opening and the general declaration year's pass run aside with their progress, and come to
// the rows, the grid and the years choice of the same passes in-line.
TEST_F(PassAside, TheOpeningAndTheGeneralYearComeToTheRowsOfTheInLinePass)
{
    const int properties = kBuildings + kPlots;
    struct Case {
        const char* name;
        int year;
        int expectedRows;   // the properties without a declaration in the year
    };
    const Case cases[] = {
        {"the opening, 2024", 2024, properties},
        {"\"Tüm Yıllar\", 2022", kGeneralYear, properties - kBuildings / 5},
        {"back to 2023", 2023, properties - kBuildings / 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QList<Look> looks;
        {
            progress::ScriptedProgress watch([&looks](const QString& text, qint64 done, qint64 total) {
                looks.append({text, done, total});
                return true;
            });
            if (!w->run()) w->show();
            else w->prepareYear(k.year);
        }
        ASSERT_NE(w->run(), nullptr);
        ASSERT_EQ(w->run()->taxYear(), k.year);
        const QList<RunPropertyRow> shown = w->run()->rows();
        EXPECT_EQ(shown.size(), k.expectedRows);
        EXPECT_EQ(w->DBGrid1->rowCount(), k.expectedRows);

        // The progress window showed how far the pass came, of every property to value.
        qint64 mostDone = 0, total = 0;
        for (const Look& l : looks) {
            EXPECT_EQ(l.text, kPassProgressText);
            mostDone = std::max(mostDone, l.done);
            total = std::max(total, l.total);
        }
        EXPECT_GE(looks.size(), 2);
        EXPECT_GT(mostDone, 0);
        EXPECT_EQ(total, k.expectedRows);

        // The window's rows and grid against the pass in-line (a run of its own, afterwards).
        const QStringList windowRows = shownRows(w->DBGrid1);
        const AccrualGrid windowGrid = w->run()->grid();
        const AllYearsChoice windowChoice = w->run()->allYearsChoice();
        const InLine same = inLine(k.year);
        EXPECT_TRUE(shown == same.rows);
        EXPECT_EQ(windowGrid, same.grid);
        EXPECT_EQ(windowChoice, same.choice);
        EXPECT_EQ(windowRows, shownRows(w->DBGrid1));
        EXPECT_EQ(w->STYIL->text(), QString::number(k.year));
        if (k.year == kGeneralYear) {
            EXPECT_EQ(windowChoice, AllYearsChoice::TaxYear);
            EXPECT_TRUE(w->ComboBox2->isVisibleTo(w.get()));
        }
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
}

// "Vazgeç" in the middle of the "Tüm Yıllar" year's pass: nothing is written, the run stays at
// its year with its rows and grid, the window shows them as before and answers at once; the
// year can be moved to again and comes out whole.
TEST_F(PassAside, AStopInTheMiddleWritesNothingAndLeavesTheRunAsItWas)
{
    showWindow();
    const QStringList before = everyRow(dm.main());
    const QStringList shownBefore = shownRows(w->DBGrid1);
    const AccrualGrid gridBefore = w->run()->grid();
    const int attachments = attachmentsBesidesMine(dm.main());

    // The pass is held after its first property until the window has stopped it, so the stop
    // comes half way on a machine of any speed.
    const std::shared_ptr<Hold> held = newHold();
    w->passAfterRow = [held](int done) {
        if (done == 1) held->here();
    };
    QElapsedTimer clock;
    qint64 stoppedAt = -1;
    {
        progress::ScriptedProgress stop([&](const QString&, qint64, qint64) {
            if (!held->reached.load()) return true;
            if (stoppedAt < 0) stoppedAt = clock.elapsed();
            return false;
        });
        clock.start();
        w->prepareYear(kGeneralYear);
    }
    held->letGo = true;
    w->passAfterRow = {};
    ASSERT_GE(stoppedAt, 0) << "the pass was never seen half way";
    EXPECT_LT(clock.elapsed() - stoppedAt, 1000) << "the window waited for the pass";
    EXPECT_EQ(messages.texts(), QStringList{kPassCancelledMessage});

    // The run and the window as they were.
    EXPECT_EQ(w->run()->taxYear(), 2024);
    EXPECT_EQ(w->STYIL->text(), "2024");
    EXPECT_EQ(shownRows(w->DBGrid1), shownBefore);
    EXPECT_EQ(w->run()->grid(), gridBefore);
    EXPECT_TRUE(w->isVisible());

    // Nothing written, once the pass's connection is gone.
    EXPECT_TRUE(attachmentsComeBackTo(dm.main(), attachments));
    EXPECT_EQ(everyRow(dm.main()), before);

    // Moved to again, the year comes out whole.
    {
        progress::ScriptedProgress goOn([](const QString&, qint64, qint64) { return true; });
        w->prepareYear(kGeneralYear);
    }
    EXPECT_EQ(w->run()->taxYear(), kGeneralYear);
    EXPECT_TRUE(w->run()->rows() == inLine(kGeneralYear).rows);
}

// The pass waits for a scratch row another desk holds: "Vazgeç" answers at once, the server ends
// the waiting statement, nothing is written. Then a failure (the other desk keeps the row past
// the lock wait) is a Turkish message and never a pass: the run stays as it was.
TEST_F(PassAside, AStopWhileThePassWaitsAnswersAtOnceAndAFailureIsSaid)
{
    showWindow();
    const qint64 scratch = w->run()->runScratchNo();
    const QStringList before = everyRow(dm.main());
    const QStringList shownBefore = shownRows(w->DBGrid1);
    const int attachments = attachmentsBesidesMine(dm.main());

    db::Connection desk(dm.main().params());
    desk.open();
    {
        db::Transaction held(desk);
        desk.exec("UPDATE GECBEY SET YZDUR=YZDUR WHERE KAYNO=:KN", {{"KN", scratch}});

        QElapsedTimer clock;
        qint64 stoppedAt = -1;
        {
            progress::ScriptedProgress stop([&](const QString&, qint64, qint64) {
                if (clock.elapsed() < 300) return true;   // the pass is waiting for the row by now
                if (stoppedAt < 0) stoppedAt = clock.elapsed();
                return false;
            });
            clock.start();
            w->prepareYear(kGeneralYear);
        }
        ASSERT_GE(stoppedAt, 0);
        EXPECT_LT(clock.elapsed() - stoppedAt, 1000) << "the window waited for the pass";
        EXPECT_EQ(messages.texts(), QStringList{kPassCancelledMessage});
        EXPECT_EQ(w->run()->taxYear(), 2024);
        EXPECT_EQ(shownRows(w->DBGrid1), shownBefore);
        EXPECT_TRUE(attachmentsComeBackTo(dm.main(), attachments + 1));   // the desk's own stays

        // Let go on, the pass fails at the lock wait: said in Turkish with why, the run as it was.
        messages.clear();
        const int lockWait = db::lockTimeoutSeconds();
        db::setLockTimeoutSeconds(1);
        {
            progress::ScriptedProgress goOn([](const QString&, qint64, qint64) { return true; });
            w->prepareYear(kGeneralYear);
        }
        db::setLockTimeoutSeconds(lockWait);
        ASSERT_EQ(messages.texts().size(), 1);
        EXPECT_TRUE(messages.texts().front().startsWith(kPassFailedMessage)) << messages.texts().front().toStdString();
        EXPECT_GT(messages.texts().front().size(), kPassFailedMessage.size()) << "no reason given";
        EXPECT_EQ(w->run()->taxYear(), 2024);
        EXPECT_EQ(shownRows(w->DBGrid1), shownBefore);
        held.rollback();
    }
    desk.close();
    EXPECT_TRUE(attachmentsComeBackTo(dm.main(), attachments));
    EXPECT_EQ(everyRow(dm.main()), before);
}


// The window closed by its owner (the program's end closes its windows) while a pass stopped with
// "Vazgeç" still rolls back: the run's close never waits on the window's thread for the scratch
// rows the pass holds, and they are deleted once it has ended. Before, the close deleted them on
// the window's connection at once: it waited for the pass's locks until the lock wait ran out, the
// failure was swallowed, and the pass's rollback left the run's scratch rows behind for good.
TEST_F(PassAside, TheRunClosedWhileAStoppedPassStillEndsLeavesNoScratchRows)
{
    showWindow();
    const qint64 runNo = w->run()->runScratchNo();
    const qint64 lineNo = w->run()->lineScratchNo();
    ASSERT_GT(count("SELECT COUNT(*) FROM GECBEY"), 0);
    const auto lasting = [&] {
        QStringList rows = everyRow(dm.main());
        rows.removeIf([](const QString& row) { return row.startsWith("GECBEY|") || row.startsWith("GECTHK|"); });
        return rows;
    };
    const QStringList before = lasting();
    const int attachments = attachmentsBesidesMine(dm.main());

    const std::shared_ptr<Hold> held = newHold();
    w->passAfterRow = [held](int done) {
        if (done == 1) held->here();
    };
    {
        progress::ScriptedProgress stop([&](const QString&, qint64, qint64) { return !held->reached.load(); });
        w->prepareYear(kGeneralYear);
    }
    ASSERT_TRUE(held->reached.load()) << "the pass was never seen half way";
    EXPECT_EQ(messages.texts(), QStringList{kPassCancelledMessage});

    // A short lock wait: a close that waited for the held rows gives up long before the pass ends.
    db::setLockTimeoutSeconds(2);
    w.reset();   // the run's destructor, the pass still held
    held->letGo = true;

    const auto scratchLeft = [&] {
        return dm.main().scalar("SELECT COUNT(*) FROM GECBEY WHERE KAYNO=:KN", {{"KN", runNo}}).toInt() +
               dm.main().scalar("SELECT COUNT(*) FROM GECTHK WHERE USRNO=:USR", {{"USR", lineNo}}).toInt();
    };
    QElapsedTimer clock;
    clock.start();
    while (scratchLeft() > 0 && clock.elapsed() < 30000) QThread::msleep(50);
    EXPECT_EQ(scratchLeft(), 0) << "the run's scratch rows were left behind";
    EXPECT_TRUE(attachmentsComeBackTo(dm.main(), attachments));
    EXPECT_EQ(lasting(), before);
}

} // namespace
