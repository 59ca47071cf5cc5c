// "Vazgeç" stops a reading aside whatever it is doing: the statement the server runs (the server's
// cancel), the next statement of a reader that runs many, the next row of a reader that fetches
// many (through Query and through the fast reader). The call returns at once, never waiting for
// the reading's thread, and the reading's connection is gone moments later. A reading not
// stopped is not disturbed, and a stop of one reading leaves the next one alone.

#include "platform/db/background_read.h"
#include "platform/db/connection.h"
#include "platform/db/fast_read.h"
#include "support/test_database.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

// Attachments on the database other than the one asking.
int attachmentsBesidesMine(const db::ConnectionParams& params)
{
    db::Connection other(params);
    other.open();
    const int n = other
                      .scalar("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID<>CURRENT_CONNECTION AND "
                              "MON$SYSTEM_FLAG=0")
                      .toInt();
    other.close();
    return n;
}

// Waits up to a few seconds for the attachments to come back to `count`.
bool attachmentsComeBackTo(const db::ConnectionParams& params, int count)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
        if (attachmentsBesidesMine(params) == count) return true;
        QThread::msleep(50);
    }
    return false;
}

// A reader that would go on for a long time: the case's name and the read, which counts what it
// did into `done` as it goes.
struct LongReader {
    const char* name;
    std::function<void(db::Connection&, std::atomic<qint64>&)> read;
};

const LongReader kReaders[] = {
    {"many short statements",
     [](db::Connection& own, std::atomic<qint64>& done) {
         QElapsedTimer clock;
         clock.start();
         while (clock.elapsed() < 30000) {
             own.scalar("SELECT COUNT(*) FROM RDB$RELATIONS");
             ++done;
         }
     }},
    {"many rows through a query",
     [](db::Connection& own, std::atomic<qint64>& done) {
         auto q = own.prepare("SELECT A.RDB$FIELD_NAME FROM RDB$RELATION_FIELDS A, RDB$RELATION_FIELDS B");
         q.exec();
         while (q.next()) ++done;
     }},
    {"many rows through the fast reader",
     [](db::Connection& own, std::atomic<qint64>& done) {
         db::FastSnapshot snapshot(own);
         db::FastQuery q(snapshot, "SELECT A.RDB$FIELD_NAME FROM RDB$RELATION_FIELDS A, RDB$RELATION_FIELDS B");
         while (q.next()) ++done;
     }},
};

TEST(BackgroundReadStop, VazgecReturnsAtOnceAndTheReadingEndsAtItsNextStatementOrRow)
{
    auto c = testing_support::openFreshDatabase();
    const db::ConnectionParams params = c->params();
    const int attachments = attachmentsBesidesMine(params);
    for (const LongReader& reader : kReaders) {
        SCOPED_TRACE(reader.name);
        auto done = std::make_shared<std::atomic<qint64>>(0);
        QElapsedTimer clock;
        qint64 askedToStopAt = -1;
        qint64 doneAtStop = 0;
        clock.start();
        const db::BackgroundOutcome outcome = db::runInBackground(
            params, [read = reader.read, done](db::Connection& own) { read(own, *done); },
            [&](qint64, qint64) {
                // Stopped once it is well under way.
                if (done->load() < 1000) return true;
                askedToStopAt = clock.elapsed();
                doneAtStop = done->load();
                return false;
            });
        const qint64 returnedAfter = clock.elapsed() - askedToStopAt;
        EXPECT_EQ(outcome, db::BackgroundOutcome::Stopped);
        ASSERT_GE(askedToStopAt, 0);
        // The window answers at once: the call never waits for the reading's thread.
        EXPECT_LT(returnedAfter, 1000) << returnedAfter << " ms";
        // The reading ends by itself and closes its connection.
        EXPECT_TRUE(attachmentsComeBackTo(params, attachments));
        // And it did not go on reading after the stop, beyond the row or statement it was at.
        const qint64 after = done->load();
        QThread::msleep(200);
        EXPECT_EQ(done->load(), after);
        EXPECT_LT(after - doneAtStop, 100000) << "went on for " << after - doneAtStop;
    }
    // A reading after the stops runs to its end.
    const std::optional<qint64> n = db::readInBackground<qint64>(
        params, [](db::Connection& own) { return own.scalar("SELECT COUNT(*) FROM RDB$RELATIONS").toLongLong(); }, {});
    ASSERT_TRUE(n.has_value());
    EXPECT_GT(*n, 0);
}

} // namespace
