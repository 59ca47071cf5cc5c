// A desk and the clerk on one server database (the private Firebird server on loopback): the
// desk collects an instalment while the clerk deletes, converts or cancels the schedule. Never
// both: either the undo fails whole and the payment stands, or the undo goes through and the
// desk's payment is refused; a payment is never deleted or moved with its line.

#include "schedule_undo_fixture.h"

#include "platform/db/failures.h"
#include "office/schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <thread>

using namespace rescheduling;
using namespace undo_fixture;

namespace {

class ScheduleUndoLoopback : public UndoTest {
protected:
    void SetUp() override
    {
        const auto server = testing_support::testServer();
        if (!server.available()) GTEST_SKIP() << "no test server (run through ./dev test)";
        UndoTest::SetUp();
        params = server.newYear("undo");
        conn = std::make_unique<db::Connection>(params);
        conn->open();
        desk = std::make_unique<db::Connection>(params);
        desk->open();
        plan_fixture::addReferences(c());
        rates.reload(c());
    }
    void TearDown() override
    {
        if (!desk) return;
        desk->close();
        desk.reset();
        conn->close();
        conn.reset();
        QFile::remove(params.database);
    }

    // Schedule 40 of two instalments over archived vouchers of 100 and 200; `paid` of them paid.
    void schedule(bool plan, int paid)
    {
        makeSchedule(plan, 40, {{20, 201, "100", QDate(2022, 1, 1)}, {21, 211, "200", QDate(2022, 2, 1)}},
                     {"150", "180"});
        if (paid > 0) {
            ASSERT_TRUE(pay(instalmentLines(plan, 40, paid)).saved());
        }
    }

    db::ConnectionParams params;
    std::unique_ptr<db::Connection> desk;
};

enum class Command { Delete, Convert, Cancel };

} // namespace

TEST_F(ScheduleUndoLoopback, APaymentWhileTheUnitRunsRollsTheUndoBack)
{
    struct Case {
        Command command;
        int paidBefore;
        QString message;
    };
    const QList<Case> cases = {
        {Command::Delete, 0, kDeleteFailed},
        {Command::Convert, 0, kCancelFailed},
        {Command::Cancel, 1, kCancelFailed},
    };
    for (const Case& k : cases) {
        for (const bool plan : {true, false}) {
            SCOPED_TRACE(QString("command %1 %2").arg(int(k.command)).arg(plan ? "plan" : "restructuring").toStdString());
            TearDown();
            SetUp();
            schedule(plan, k.paidBefore);
            const qint64 line = instalmentLines(plan, 40, 2).last();
            if (k.command != Command::Convert) {
                messages.answer(true);
            }
            collections::SaveResult paid;
            // The desk collects the last instalment after the clerk's unit has begun.
            const auto hook = [&](UndoStep s) {
                if (s == UndoStep::UnitStarted) paid = pay(*desk, {line});
            };
            const UndoRow r = rowOf(plan ? ScheduleMember::PlanList : ScheduleMember::RestructuringTaxpayer, 40);
            const QStringList before = archive();
            const UndoResult result = k.command == Command::Delete    ? deleteSchedule(ctx(hook), r)
                                      : k.command == Command::Convert ? convertSchedule(ctx(hook), r)
                                                                      : cancelSchedule(ctx(hook), r);
            ASSERT_TRUE(paid.saved());
            EXPECT_EQ(result.outcome, UndoOutcome::Failed);
            EXPECT_TRUE(messages.last().startsWith(k.message)) << messages.last().toStdString();
            // Why, on its own line: the database layer's sentence of the conflict, not "unexpected".
            EXPECT_TRUE(messages.last().endsWith('\n' + db::failureText(db::Failure::UpdateConflict)) ||
                        messages.last().endsWith('\n' + db::failureText(db::Failure::LockConflict)))
                << messages.last().toStdString();
            // The payment stands on its line, in the schedule; the schedule and its archive are whole.
            EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE HARNO=:H AND THSFISNO=:T AND THKFISNO=5040",
                            {{"H", line}, {"T", paid.THSFISNO}}),
                      1);
            EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=5040"), 2);
            EXPECT_EQ(count("SELECT COUNT(*) FROM TAHAK WHERE THKFISNO<5000 AND TUR='2'"), 0);
            EXPECT_EQ(archive(), before);
            EXPECT_EQ(audit(), QStringList());
            EXPECT_EQ(unbalancedVouchers(), QStringList());
            messages.clear();
        }
    }
}

TEST_F(ScheduleUndoLoopback, APaymentAgainstLockedLinesWaitsAndIsRefused)
{
    for (const bool plan : {true, false}) {
        SCOPED_TRACE(plan ? "plan" : "restructuring");
        TearDown();
        SetUp();
        schedule(plan, 0);
        const qint64 line = instalmentLines(plan, 40, 1).first();
        collections::SaveResult paid;
        paid.outcome = collections::SaveOutcome::Saved;
        std::thread deskThread;
        // Once the clerk holds the lines, the desk (a process of its own in the office, a thread
        // with its own connection here) tries to collect the first instalment.
        const auto hook = [&](UndoStep s) {
            if (s != UndoStep::Guarded) return;
            deskThread = std::thread([&] {
                db::Connection own(params);
                own.open();
                paid = pay(own, {line});
                own.close();
            });
            QThread::msleep(300);
        };
        messages.answer(true);
        const UndoResult result =
            deleteSchedule(ctx(hook), rowOf(plan ? ScheduleMember::PlanList : ScheduleMember::RestructuringByLaw, 40));
        deskThread.join();
        EXPECT_EQ(result.outcome, UndoOutcome::Done) << result.error.toStdString();
        EXPECT_FALSE(paid.saved());
        EXPECT_EQ(count("SELECT COUNT(*) FROM TAHSIL WHERE TUR='2'"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE TUR='2' AND THSFISNO<>0"), 0);
        EXPECT_EQ(rowsOf(c(), "SELECT HARNO FROM THKTHS WHERE TUR='2' AND MUKNO=1 ORDER BY HARNO"),
                  QStringList({"201", "211"}));
        messages.clear();
    }
}
