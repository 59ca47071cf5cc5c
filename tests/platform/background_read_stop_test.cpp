// "Vazgeç" stops a reading aside whatever it is doing: the statement the server runs (the server's
// cancel), the next statement of a reader that runs many, the next row of a reader that fetches
// many (through Query and through the fast reader). The call returns at once, never waiting for
// the reading's thread, and the reading's connection is gone moments later. A reading not
// stopped is not disturbed, and a stop of one reading leaves the next one alone.

#include "platform/db/background_read.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/failures.h"
#include "platform/db/fast_read.h"
#include "platform/db/read_stop.h"
#include "support/attachments.h"
#include "support/test_database.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include <dlfcn.h>
#include <ibase.h>

namespace {

// The other attachments, asked on a connection of the test's own.
int attachmentsBesidesMine(const db::ConnectionParams& params)
{
    db::Connection other(params);
    other.open();
    const int n = testing_support::attachmentsBesidesMine(other);
    other.close();
    return n;
}

bool attachmentsComeBackTo(const db::ConnectionParams& params, int count)
{
    db::Connection other(params);
    other.open();
    const bool back = testing_support::attachmentsComeBackTo(other, count);
    other.close();
    return back;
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

// A list's snapshot held aside: its readings, each on its thread, see one moment of the database
// however the desk writes meanwhile, until a stop, a failure, a release or the desk's closing lets
// it go (its attachment then ends on its own, the caller never waiting); the next reading takes a
// new one.
void expectASnapshotHeldAsideIsOneMomentUntilLetGo(std::unique_ptr<db::Connection> desk)
{
    const db::ConnectionParams params = desk->params();
    const int attachments = attachmentsBesidesMine(params);
    db::AsideSnapshot snapshot;
    const auto count = [&] {
        return db::readInSnapshotAside<qint64>(
            snapshot, *desk, [](db::Connection& c) { return c.scalar("SELECT COUNT(*) FROM MESLEK").toLongLong(); },
            [](qint64, qint64) { return true; });
    };
    const std::optional<qint64> first = count();
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(snapshot.held());
    EXPECT_EQ(attachmentsBesidesMine(params), attachments + 1);
    desk->exec("INSERT INTO MESLEK (MESKOD, MESLEK) VALUES (9901, 'BAŞKA')");
    EXPECT_EQ(count(), first) << "a later reading saw the desk's new row";

    // Stopped: the call returns at once, the snapshot is let go and its attachment ends.
    QElapsedTimer clock;
    clock.start();
    qint64 stoppedAt = -1;
    const std::optional<qint64> stopped = db::readInSnapshotAside<qint64>(
        snapshot, *desk,
        [](db::Connection& c) {
            QElapsedTimer running;
            running.start();
            while (running.elapsed() < 30000) c.scalar("SELECT COUNT(*) FROM RDB$RELATIONS");
            return qint64(0);
        },
        [&](qint64, qint64) {
            if (clock.elapsed() < 300) return true;
            if (stoppedAt < 0) stoppedAt = clock.elapsed();
            return false;
        });
    EXPECT_FALSE(stopped.has_value());
    EXPECT_LT(clock.elapsed() - stoppedAt, 1000);
    EXPECT_FALSE(snapshot.held());
    EXPECT_TRUE(attachmentsComeBackTo(params, attachments));
    // The next reading takes a new moment.
    EXPECT_EQ(count(), *first + 1);

    // A failure is raised here and lets the snapshot go.
    EXPECT_THROW(db::readInSnapshotAside<qint64>(
                     snapshot, *desk, [](db::Connection& c) { return c.scalar("SELECT NO_SUCH FROM MESLEK").toLongLong(); },
                     [](qint64, qint64) { return true; }),
                 db::DbError);
    EXPECT_FALSE(snapshot.held());
    EXPECT_TRUE(attachmentsComeBackTo(params, attachments));

    // Released, and ended by the desk's closing.
    ASSERT_TRUE(count().has_value());
    snapshot.release();
    EXPECT_TRUE(attachmentsComeBackTo(params, attachments));
    ASSERT_TRUE(count().has_value());
    desk->close();
    EXPECT_FALSE(snapshot.held());
    EXPECT_TRUE(attachmentsComeBackTo(params, attachments - 1));
}

TEST(BackgroundReadStop, ASnapshotHeldAsideIsOneMomentUntilAStopAFailureOrTheDesksClosingLetsItGo)
{
    expectASnapshotHeldAsideIsOneMomentUntilLetGo(testing_support::openFreshDatabase());
}

TEST(BackgroundReadStop, OverTheWireASnapshotHeldAsideIsOneMomentUntilLetGoAndLeavesNothingOpen)
{
    const testing_support::TestServer server = testing_support::testServer();
    if (!server.available()) GTEST_SKIP() << "no test server (run through ./dev test)";
    auto desk = std::make_unique<db::Connection>(server.newYear(QStringLiteral("held_aside")));
    desk->open();
    expectASnapshotHeldAsideIsOneMomentUntilLetGo(std::move(desk));
}

// The server's rule for a cancel that comes while a call of the attachment is under way but past
// that call's last look at it: the cancel is held, and raised at the attachment's next call,
// whatever that is, unless fb_cancel_disable takes it back first. On the server it happens when
// the cancel comes in the short while between a call's last look and its end, more often the
// busier the machine; played here for every cancel of the reading under test, so that the moment
// comes every time. While `playing`, the raise is held instead of sent, and the next of the
// reading's calls below is refused as the server refuses it; fb_cancel_disable drops it and goes
// on to the server. Any other thread and any other time, the calls go straight to the client
// library.
namespace held_cancel {

std::atomic<bool> playing{false};
std::atomic<bool> held{false};
thread_local bool readingThread = false;
// The reading waits at the place its case names until the window has had its stop answered.
std::atomic<bool> arrived{false};
std::atomic<bool> answered{false};
// The case stops the reading inside the commit of its clean-up, before the commit's look.
std::atomic<bool> stopInCommit{false};
// Over the wire the cancel and its take-back travel on the connection's second channel, which the
// server serves beside the calls of the first: a cancel can reach the server after the take-back's
// next call has begun. Played as a take-back that comes too late: fb_cancel_disable leaves the
// held cancel, and the reading's next call is refused all the same.
std::atomic<bool> lateTakeBack{false};
// Over the wire a cancel that meets the reading's call at an unlucky moment was seen to leave the
// call unanswered for good (the server's process waiting for the next request, the reading for
// the answer to its last one). Played as a cancel that never reaches the server: the reading's
// call goes on as though nothing had been sent.
std::atomic<bool> lostCancel{false};

void waitForTheStop()
{
    arrived = true;
    QElapsedTimer clock;
    clock.start();
    while (!answered && clock.elapsed() < 10000) QThread::msleep(2);
}

template <typename Function>
Function real(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// True when the call is refused: the reading's first call after a held cancel.
bool refuses(ISC_STATUS* status)
{
    if (!readingThread || !held.exchange(false)) return false;
    status[0] = isc_arg_gds;
    status[1] = isc_cancelled;
    status[2] = isc_arg_end;
    return true;
}

} // namespace held_cancel

} // namespace

extern "C" {

ISC_STATUS ISC_EXPORT fb_cancel_operation(ISC_STATUS* status, isc_db_handle* attachment, ISC_USHORT kind)
{
    using Function = ISC_STATUS (*)(ISC_STATUS*, isc_db_handle*, ISC_USHORT);
    static const auto next = held_cancel::real<Function>("fb_cancel_operation");
    if (held_cancel::lostCancel && kind == fb_cancel_raise) {
        status[0] = isc_arg_gds;
        status[1] = 0;
        status[2] = isc_arg_end;
        return 0;
    }
    if (held_cancel::playing && kind == fb_cancel_raise) {
        held_cancel::held = true;
        status[0] = isc_arg_gds;
        status[1] = 0;
        status[2] = isc_arg_end;
        return 0;
    }
    if (kind == fb_cancel_disable && !held_cancel::lateTakeBack) held_cancel::held = false;
    return next(status, attachment, kind);
}

ISC_STATUS ISC_EXPORT isc_commit_transaction(ISC_STATUS* status, isc_tr_handle* transaction)
{
    using Function = ISC_STATUS (*)(ISC_STATUS*, isc_tr_handle*);
    static const auto next = held_cancel::real<Function>("isc_commit_transaction");
    if (held_cancel::readingThread && held_cancel::stopInCommit.exchange(false)) held_cancel::waitForTheStop();
    return held_cancel::refuses(status) ? status[1] : next(status, transaction);
}

ISC_STATUS ISC_EXPORT isc_rollback_transaction(ISC_STATUS* status, isc_tr_handle* transaction)
{
    using Function = ISC_STATUS (*)(ISC_STATUS*, isc_tr_handle*);
    static const auto next = held_cancel::real<Function>("isc_rollback_transaction");
    return held_cancel::refuses(status) ? status[1] : next(status, transaction);
}

ISC_STATUS ISC_EXPORT isc_dsql_free_statement(ISC_STATUS* status, isc_stmt_handle* statement, unsigned short option)
{
    using Function = ISC_STATUS (*)(ISC_STATUS*, isc_stmt_handle*, unsigned short);
    static const auto next = held_cancel::real<Function>("isc_dsql_free_statement");
    return held_cancel::refuses(status) ? status[1] : next(status, statement, option);
}

ISC_STATUS ISC_EXPORT isc_dsql_fetch(ISC_STATUS* status, isc_stmt_handle* statement, unsigned short version,
                                     const XSQLDA* out)
{
    using Function = ISC_STATUS (*)(ISC_STATUS*, isc_stmt_handle*, unsigned short, const XSQLDA*);
    static const auto next = held_cancel::real<Function>("isc_dsql_fetch");
    return held_cancel::refuses(status) ? status[1] : next(status, statement, version, out);
}

ISC_STATUS ISC_EXPORT isc_dsql_execute(ISC_STATUS* status, isc_tr_handle* transaction, isc_stmt_handle* statement,
                                       unsigned short version, const XSQLDA* in)
{
    using Function = ISC_STATUS (*)(ISC_STATUS*, isc_tr_handle*, isc_stmt_handle*, unsigned short, const XSQLDA*);
    static const auto next = held_cancel::real<Function>("isc_dsql_execute");
    return held_cancel::refuses(status) ? status[1] : next(status, transaction, statement, version, in);
}

ISC_STATUS ISC_EXPORT isc_dsql_prepare(ISC_STATUS* status, isc_tr_handle* transaction, isc_stmt_handle* statement,
                                       unsigned short length, const ISC_SCHAR* text, unsigned short dialect,
                                       XSQLDA* out)
{
    using Function = ISC_STATUS (*)(ISC_STATUS*, isc_tr_handle*, isc_stmt_handle*, unsigned short,
                                    const ISC_SCHAR*, unsigned short, XSQLDA*);
    static const auto next = held_cancel::real<Function>("isc_dsql_prepare");
    return held_cancel::refuses(status) ? status[1] : next(status, transaction, statement, length, text, dialect, out);
}

ISC_STATUS ISC_EXPORT isc_detach_database(ISC_STATUS* status, isc_db_handle* attachment)
{
    using Function = ISC_STATUS (*)(ISC_STATUS*, isc_db_handle*);
    static const auto next = held_cancel::real<Function>("isc_detach_database");
    return held_cancel::refuses(status) ? status[1] : next(status, attachment);
}

} // extern "C"

namespace {

// A stop whose cancel the server holds (above) reached the reading between two calls, and the
// reading's next call was its clean-up: the Qt driver forgot the statement's transaction whose
// commit was refused (or the unit whose roll-back was), the detach was refused for it, and the
// driver forgot the attachment too, so the stopped reading's connection stayed open until the
// program ended (the test above failed so in one run in four on a loaded machine). Each reading
// here is stopped while it waits between two calls, goes on once the cancel is held, and must
// still have its connection gone moments later, with nothing written.
void stopsAtAHeldCancelLeaveNothingOpen(db::Connection& c, bool lateTakeBack)
{
    const db::ConnectionParams params = c.params();
    held_cancel::lateTakeBack = lateTakeBack;
    const auto played = qScopeGuard([] { held_cancel::lateTakeBack = false; });
    // Each reading calls `stopHere` between two calls: it is stopped there and goes on once the
    // stop's cancel is held.
    using Read = std::function<void(db::Connection&, const std::function<void()>& stopHere)>;
    struct Case {
        const char* name;
        Read read;
        bool stopInCommit = false;   // stopped inside the commit that ends its query, not at stopHere
    };
    const char* kRows = "SELECT FIRST 5 RDB$RELATION_ID FROM RDB$RELATIONS";
    const Case cases[] = {
        {"a query's rows, its next row after the stop",
         [&](db::Connection& own, const std::function<void()>& stopHere) {
             auto q = own.prepare(kRows);
             q.exec();
             q.next();
             stopHere();
             while (q.next()) {
             }
         }},
        {"a query's rows, ended with no row more",
         [&](db::Connection& own, const std::function<void()>& stopHere) {
             auto q = own.prepare(kRows);
             q.exec();
             q.next();
             stopHere();
         }},
        {"a unit of work, rolled back at its last stop",
         [&](db::Connection& own, const std::function<void()>& stopHere) {
             db::Transaction unit(own);
             own.exec("INSERT INTO GECTHK (USRNO, KAYNO, YHKOD, TUTAR) VALUES (8, 1, '10', 1)");
             stopHere();
             db::passLastStop();
             unit.commit();
         }},
        {"statements, the next one after the stop",
         [&](db::Connection& own, const std::function<void()>& stopHere) {
             own.scalar("SELECT COUNT(*) FROM RDB$RELATIONS");
             stopHere();
             own.scalar("SELECT COUNT(*) FROM RDB$RELATIONS");
         }},
        {"the fast reader's rows, its next row after the stop",
         [&](db::Connection& own, const std::function<void()>& stopHere) {
             db::FastSnapshot snapshot(own);
             db::FastQuery q(snapshot, kRows);
             q.next();
             stopHere();
             while (q.next()) {
             }
         }},
        {"a query's rows read to their end, stopped as its transaction commits",
         [&](db::Connection& own, const std::function<void()>&) {
             auto q = own.prepare(kRows);
             q.exec();
             while (q.next()) {
             }
         },
         true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Counted for each case, so that a connection one case leaves open fails that case alone.
        const int attachments = attachmentsBesidesMine(params);
        held_cancel::arrived = false;
        held_cancel::answered = false;
        held_cancel::stopInCommit = k.stopInCommit;
        held_cancel::playing = true;
        const db::BackgroundOutcome outcome = db::runInBackground(
            params,
            [read = k.read](db::Connection& own) {
                held_cancel::readingThread = true;
                read(own, held_cancel::waitForTheStop);
            },
            [](qint64, qint64) { return !held_cancel::arrived; });
        held_cancel::answered = true;
        EXPECT_EQ(outcome, db::BackgroundOutcome::Stopped);
        EXPECT_TRUE(attachmentsComeBackTo(params, attachments));
        held_cancel::playing = false;
        held_cancel::held = false;
    }
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM GECTHK WHERE USRNO=8").toInt(), 0);
}

TEST(BackgroundReadStop, ACancelTheServerHoldsForTheNextCallLeavesNothingOpen)
{
    auto c = testing_support::openFreshDatabase();
    stopsAtAHeldCancelLeaveNothingOpen(*c, false);
}

// Over the wire the take-back of the cancel may come too late for the clean-up's first call
// (above): that call is refused, the Qt driver forgets the transaction, and the detach would be
// refused for it. The stopped reading's connection goes all the same, ended from the client's side
// (the server rolls back what it left open), so nothing stays attached and nothing is written.
TEST(BackgroundReadStop, OverTheWireACancelTakenBackTooLateLeavesNothingOpen)
{
    const testing_support::TestServer server = testing_support::testServer();
    if (!server.available()) GTEST_SKIP() << "no test server (run through ./dev test)";
    db::Connection c(server.newYear(QStringLiteral("late-take-back")));
    c.open();
    stopsAtAHeldCancelLeaveNothingOpen(c, true);
    const QString file = c.params().database;
    c.close();
    QFile::remove(file);
}

// Over the wire a stopped reading whose call the server never answers (above: its cancel lost,
// its statement waiting for a row another desk holds) does not keep its connection, its
// transaction and its locks: its connection is ended from this side a while after the stop, the
// server rolls back what it left, and nothing is written.
TEST(BackgroundReadStop, OverTheWireAStoppedReadingTheServerNeverAnswersIsEndedFromThisSide)
{
    const testing_support::TestServer server = testing_support::testServer();
    if (!server.available()) GTEST_SKIP() << "no test server (run through ./dev test)";
    db::Connection c(server.newYear(QStringLiteral("unanswered")));
    c.open();
    const db::ConnectionParams params = c.params();
    c.exec("INSERT INTO GECTHK (USRNO, KAYNO, YHKOD, TUTAR) VALUES (9, 1, '10', 1)");
    const int attachments = attachmentsBesidesMine(params);
    // The reading would wait far longer than the look at the attachments below.
    const int wait = db::lockTimeoutSeconds();
    db::setLockTimeoutSeconds(600);
    db::Connection holder(params);
    holder.open();
    auto holding = std::make_unique<db::Transaction>(holder);
    holder.exec("UPDATE GECTHK SET TUTAR=2 WHERE USRNO=9");
    held_cancel::lostCancel = true;
    const auto played = qScopeGuard([&] {
        held_cancel::lostCancel = false;
        db::setLockTimeoutSeconds(wait);
    });

    db::Connection look(params);
    look.open();
    const db::BackgroundOutcome outcome = db::runInBackground(
        params,
        [](db::Connection& own) {
            db::Transaction unit(own);
            own.exec("UPDATE GECTHK SET TUTAR=3 WHERE USRNO=9");
            db::passLastStop();
            unit.commit();
        },
        [&](qint64, qint64) {
            // Stopped once its statement waits on the server for the held row.
            return look.scalar("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE=1 AND "
                               "MON$ATTACHMENT_ID<>CURRENT_CONNECTION AND MON$SQL_TEXT CONTAINING 'TUTAR=3'")
                       .toInt() == 0;
        });
    EXPECT_EQ(outcome, db::BackgroundOutcome::Stopped);
    // While the other desk still holds its row.
    EXPECT_TRUE(testing_support::attachmentsComeBackTo(look, attachments + 1));
    holding->rollback();
    look.close();
    holder.close();
    EXPECT_EQ(c.scalar("SELECT TUTAR FROM GECTHK WHERE USRNO=9").toInt(), 1);
    const QString file = c.params().database;
    c.close();
    QFile::remove(file);
}

// The same for a list's snapshot let go while a run of it is under way (the window hidden, the
// desk's database closed, under the progress window) and then stopped: its thread, already left
// to end on its own, is ended from this side all the same. It was left without that watch, its
// call unanswered, its transaction open on the server until the program's end.
TEST(BackgroundReadStop, OverTheWireASnapshotLetGoDuringARunThenStoppedIsEndedFromThisSide)
{
    const testing_support::TestServer server = testing_support::testServer();
    if (!server.available()) GTEST_SKIP() << "no test server (run through ./dev test)";
    db::Connection c(server.newYear(QStringLiteral("unanswered_snapshot")));
    c.open();
    const db::ConnectionParams params = c.params();
    c.exec("INSERT INTO GECTHK (USRNO, KAYNO, YHKOD, TUTAR) VALUES (9, 1, '10', 1)");
    const int attachments = attachmentsBesidesMine(params);
    const int wait = db::lockTimeoutSeconds();
    db::setLockTimeoutSeconds(600);
    db::Connection holder(params);
    holder.open();
    auto holding = std::make_unique<db::Transaction>(holder);
    holder.exec("UPDATE GECTHK SET TUTAR=2 WHERE USRNO=9");
    held_cancel::lostCancel = true;
    const auto played = qScopeGuard([&] {
        held_cancel::lostCancel = false;
        db::setLockTimeoutSeconds(wait);
    });

    db::Connection look(params);
    look.open();
    db::AsideSnapshot snapshot;
    const db::BackgroundOutcome outcome = snapshot.run(
        c, [](db::Connection& own) { own.exec("UPDATE GECTHK SET TUTAR=3 WHERE USRNO=9"); },
        [&](qint64, qint64) {
            // Once its statement waits on the server for the held row: let go, then stopped.
            if (snapshot.held()) {
                if (look.scalar("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE=1 AND "
                                "MON$ATTACHMENT_ID<>CURRENT_CONNECTION AND MON$SQL_TEXT CONTAINING 'TUTAR=3'")
                        .toInt() > 0)
                    snapshot.release();
                return true;
            }
            return false;
        });
    EXPECT_EQ(outcome, db::BackgroundOutcome::Stopped);
    // While the other desk still holds its row.
    EXPECT_TRUE(testing_support::attachmentsComeBackTo(look, attachments + 1));
    holding->rollback();
    look.close();
    holder.close();
    EXPECT_EQ(c.scalar("SELECT TUTAR FROM GECTHK WHERE USRNO=9").toInt(), 1);
    const QString file = c.params().database;
    c.close();
    QFile::remove(file);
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


// Over the wire a stopped reading whose call the server never answers is ended from this side a
// while after the stop (above); the server rolls back what it left only once it has seen the
// connection go, holding the unit's rows meanwhile, and a large unit's roll-back takes a while. The
// stopped work counts as ended (what "Vazgeç"'s wait and the run's clean-up look at) only once the
// server has let go: its attachment is no longer listed and its rows are free for the next
// command. Before, it counted as ended as soon as its connection was ended from this side, while
// the server still rolled back.
TEST(BackgroundReadStop, OverTheWireAStoppedUnitCountsAsEndedOnlyOnceTheServerLetItGo)
{
    const testing_support::TestServer server = testing_support::testServer();
    if (!server.available()) GTEST_SKIP() << "no test server (run through ./dev test)";
    db::Connection c(server.newYear(QStringLiteral("let-go")));
    c.open();
    const db::ConnectionParams params = c.params();
    c.exec("INSERT INTO GECTHK (USRNO, KAYNO, YHKOD, TUTAR) VALUES (9, 1, '10', 1)");
    const int wait = db::lockTimeoutSeconds();
    db::setLockTimeoutSeconds(600);
    db::Connection holder(params);
    holder.open();
    auto holding = std::make_unique<db::Transaction>(holder);
    holder.exec("UPDATE GECTHK SET TUTAR=2 WHERE USRNO=9");
    held_cancel::lostCancel = true;
    const auto played = qScopeGuard([&] {
        held_cancel::lostCancel = false;
        db::setLockTimeoutSeconds(wait);
    });

    auto attachment = std::make_shared<std::atomic<qint64>>(0);
    std::shared_ptr<const db::WorkEnd> stopped;
    db::Connection look(params);
    look.open();
    const db::BackgroundOutcome outcome = db::runInBackground(
        params,
        [attachment](db::Connection& own) {
            attachment->store(own.scalar("SELECT CURRENT_CONNECTION FROM RDB$DATABASE").toLongLong());
            db::Transaction unit(own);
            // Enough rows that the server's roll-back of them takes a while.
            // Run as it stands: its variable is no placeholder to bind.
            QSqlQuery block(own.database());
            ASSERT_TRUE(block.exec("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 150000) DO BEGIN"
                                   " INSERT INTO GECTHK (USRNO, KAYNO, YHKOD, TUTAR) VALUES (8, :I, '10', 1);"
                                   " I = I + 1; END END"));
            own.exec("UPDATE GECTHK SET TUTAR=3 WHERE USRNO=9");
            db::passLastStop();
            unit.commit();
        },
        [&](qint64, qint64) {
            // Stopped once its statement waits on the server for the held row.
            return look.scalar("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE=1 AND "
                               "MON$ATTACHMENT_ID<>CURRENT_CONNECTION AND MON$SQL_TEXT CONTAINING 'TUTAR=3'")
                       .toInt() == 0;
        },
        &stopped);
    ASSERT_EQ(outcome, db::BackgroundOutcome::Stopped);
    ASSERT_TRUE(stopped);
    ASSERT_GT(attachment->load(), 0);

    QElapsedTimer clock;
    clock.start();
    while (!stopped->ended() && clock.elapsed() < 120000) QThread::msleep(1);
    ASSERT_TRUE(stopped->ended());
    EXPECT_EQ(look.scalar("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID=:A", {{"A", attachment->load()}})
                  .toInt(),
              0)
        << "counted as ended while the server still held the stopped unit";
    // The next command that needs the rows meets none held (a short lock wait would refuse it).
    db::setLockTimeoutSeconds(1);
    EXPECT_NO_THROW(EXPECT_EQ(look.exec("DELETE FROM GECTHK WHERE USRNO=8"), 0));
    holding->rollback();
    look.close();
    holder.close();
    EXPECT_EQ(c.scalar("SELECT TUTAR FROM GECTHK WHERE USRNO=9").toInt(), 1);
    const QString file = params.database;
    c.close();
    QFile::remove(file);
}

} // namespace
