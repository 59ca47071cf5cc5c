// "Vazgeç" stops a reading aside whatever it is doing: the statement the server runs (the server's
// cancel), the next statement of a reader that runs many, the next row of a reader that fetches
// many (through Query and through the fast reader). The call returns at once, never waiting for
// the reading's thread, and the reading's connection is gone moments later. A reading not
// stopped is not disturbed, and a stop of one reading leaves the next one alone.

#include "platform/db/background_read.h"
#include "platform/db/connection.h"
#include "platform/db/fast_read.h"
#include "platform/db/read_stop.h"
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

// Work that writes aside commits after its last stop (db::passLastStop). "Vazgeç" before it
// rolls the work's unit back while the call returns at once, so Stopped means nothing written;
// "Vazgeç" after it waits for the commit under way and the work counts as done, so a stop the
// window was told of never leaves a commit behind it.
TEST(BackgroundReadStop, WorkThatWritesIsStoppedWholeOrDoneWhole)
{
    auto c = testing_support::openFreshDatabase();
    const db::ConnectionParams params = c->params();
    const int attachments = attachmentsBesidesMine(params);
    struct Case {
        const char* name;
        bool stopAfterTheLastStop;
    };
    for (const Case k : {Case{"stopped before its last stop", false}, Case{"stopped after its last stop", true}}) {
        SCOPED_TRACE(k.name);
        c->exec("DELETE FROM GECTHK");
        auto passed = std::make_shared<std::atomic<bool>>(false);
        auto wrote = std::make_shared<std::atomic<bool>>(false);
        const bool late = k.stopAfterTheLastStop;
        QElapsedTimer clock;
        clock.start();
        qint64 askedToStopAt = -1;
        const std::optional<int> result = db::workInBackground<int>(
            params,
            [passed, wrote, late](db::Connection& own, const progress::Report& report) {
                db::Transaction unit(own);
                for (int i = 1; i <= 5; ++i) {
                    own.exec("INSERT INTO GECTHK (USRNO, KAYNO, YHKOD, TUTAR) VALUES (7, :K, '10', 1)", {{"K", i}});
                    report(i, 5);
                }
                wrote->store(true);
                if (!late) {
                    // Held here until the stop is there: the last stop then refuses.
                    for (int i = 0; i < 500; ++i) QThread::msleep(10), db::throwIfReadStopped();
                }
                db::passLastStop();
                passed->store(true);
                QThread::msleep(300);   // a commit that takes a while
                unit.commit();
                return 5;
            },
            [&](qint64, qint64) {
                if (!(late ? passed->load() : wrote->load())) return true;
                if (askedToStopAt < 0) askedToStopAt = clock.elapsed();
                return false;
            });
        ASSERT_GE(askedToStopAt, 0);
        EXPECT_TRUE(attachmentsComeBackTo(params, attachments));
        const int rows = c->scalar("SELECT COUNT(*) FROM GECTHK WHERE USRNO=7").toInt();
        if (late) {
            ASSERT_TRUE(result.has_value());
            EXPECT_EQ(*result, 5);
            EXPECT_EQ(rows, 5);
        } else {
            EXPECT_FALSE(result.has_value());
            EXPECT_LT(clock.elapsed() - askedToStopAt, 1000) << "the call waited for the work";
            EXPECT_FALSE(passed->load());
            EXPECT_EQ(rows, 0);
        }
    }
}

} // namespace
