#include "platform/db/background_read.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/held_snapshot.h"
#include "platform/db/read_stop.h"
#include "platform/db/statement_cancel.h"

#include <QElapsedTimer>

#include <atomic>
#include <list>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace db {

namespace {

// How long the window's thread waits between two looks at the report: short enough that the
// bar and "Vazgeç" answer at once, long enough to cost nothing.
constexpr auto kLookEvery = std::chrono::milliseconds(25);

// How long the program's end waits for a stopped reading to end on its own.
constexpr auto kEndingGrace = std::chrono::seconds(10);

// How long a stopped reading over the wire is given to end on its own before its connection is
// ended from this side. The server's cancel ends a statement within moments; a reading not ended
// by then is one whose call the server will never answer (see StoppedReadings::adopt). Long
// enough for the roll-back of a large unit on a loaded server: once the connection is ended from
// this side the reading counts as ended while the server may still be rolling back, and the
// window's next command then meets the rows the server has not let go yet.
constexpr auto kAnswerGrace = std::chrono::seconds(10);

// How long a stopped reading over the wire, its connection ended from this side, waits for the
// server to let go of what it held (see waitForServerLetGo) before it counts as ended all the same.
constexpr auto kLetGoGrace = std::chrono::seconds(60);

// What the reading thread and the window's thread share; the reading thread holds it too, so
// a thread left to finish on its own never outlives what it writes to.
struct Reading : LastStop, WorkEnd {
    mutable std::mutex mutex;
    std::condition_variable endSeen;
    bool finished = false;
    bool stopRequested = false;
    // The work passed its last stop (passLastStop, read_stop.h): it commits, and a "Vazgeç"
    // from now on waits for its end instead of stopping it.
    bool lastStopPassed = false;
    std::exception_ptr failure;
    StatementCancel cancel;
    // Set by "Vazgeç": the reading's statements and rows refuse to go on (read_stop.h).
    std::atomic<bool> stop{false};
    // Set at the program's end: a stopped reading no longer waits for its server to let go.
    std::atomic<bool> programEnds{false};

    bool ended() const override
    {
        const std::lock_guard lock(mutex);
        return finished;
    }

    void pass() override
    {
        const std::lock_guard lock(mutex);
        if (stopRequested) throw ReadStopped{};
        lastStopPassed = true;
    }
};

// The threads of stopped readings, left to end on their own: the window never waits for one. A
// stopped reading ends at its next row or statement, or when the server's cancel ends the
// statement running, and then closes its connection; the threads that ended are joined at the
// next stop, and any left when the program ends are waited for then (by then each has been
// told to stop and ends at once).
class StoppedReadings {
public:
    static StoppedReadings& instance()
    {
        static StoppedReadings readings;
        return readings;
    }
    // `overTheWire`: the reading's connection goes to a server over the network. The server's
    // cancel travels there beside the reading's call, and a cancel that met the call at an unlucky
    // moment was seen to leave the call unanswered for good: the server's process waiting for the
    // connection's next request, the reading waiting for the answer to its last one, holding its
    // transaction and its locks (the other desks then waited on them, and the program hung at its
    // end). Such a reading is ended from this side once it has had its while: the server sees
    // the connection go and rolls back what it left, as for a desk that went away. Nothing a
    // stopped reading did is kept, so ending it early loses nothing.
    void adopt(std::thread thread, std::shared_ptr<Reading> reading, bool overTheWire)
    {
        const std::lock_guard lock(mutex_);
        for (auto it = left_.begin(); it != left_.end();) {
            bool finished = false;
            {
                const std::lock_guard readingLock(it->reading->mutex);
                finished = it->reading->finished;
            }
            if (finished) {
                it->thread.join();
                if (it->watch.joinable()) it->watch.join();
                it = left_.erase(it);
            } else {
                ++it;
            }
        }
        std::thread watch;
        if (overTheWire) watch = std::thread([reading] { endUnlessEnded(*reading, kAnswerGrace); });
        left_.push_back(Left{std::move(thread), std::move(watch), std::move(reading)});
    }
    // A reading adopted as not stopped (a list's snapshot let go while a run of it was under way)
    // and stopped since: over the wire, watched as adopt watches one stopped.
    void watch(const std::shared_ptr<Reading>& reading)
    {
        const std::lock_guard lock(mutex_);
        for (Left& left : left_)
            if (left.reading == reading && !left.watch.joinable())
                left.watch = std::thread([reading] { endUnlessEnded(*reading, kAnswerGrace); });
    }
    ~StoppedReadings()
    {
        // The program ends: a stopped reading still under way (a call its server has not answered
        // yet) is given a while to end, and then its connection is ended from this side, so that
        // its call returns and the program's end never waits on it.
        for (Left& left : left_) left.reading->programEnds = true;
        for (Left& left : left_) {
            if (left.watch.joinable()) left.watch.join();
            endUnlessEnded(*left.reading, kEndingGrace);
            left.thread.join();
        }
    }

private:
    struct Left {
        std::thread thread;
        std::thread watch;   // over the wire: ends the reading's connection if it does not end
        std::shared_ptr<Reading> reading;
    };

    // Waits for the reading to end for at most `grace`, then ends its connection from this side.
    static void endUnlessEnded(Reading& reading, std::chrono::milliseconds grace)
    {
        std::unique_lock lock(reading.mutex);
        if (reading.endSeen.wait_for(lock, grace, [&] { return reading.finished; })) return;
        lock.unlock();
        reading.cancel.abandon();
    }

    std::mutex mutex_;
    std::list<Left> left_;
};

// The attachment's number on the server, for a connection over the wire (0 where it is not asked
// or cannot be read): a stopped reading waits for the server to let it go (waitForServerLetGo).
qint64 serverAttachmentOf(Connection& own, const ConnectionParams& params)
{
    if (params.host.isEmpty() || own.type() != DbType::Firebird) return 0;
    try {
        return own.scalar(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toLongLong();
    } catch (...) {
        return 0;
    }
}

// A stopped reading's connection over the wire is ended from this side (below); the server sees it
// go a moment later and only then rolls back what the reading left open, which for a large unit
// takes a while, holding its rows meanwhile. Counted as ended before that, the reading let the
// window's next command meet those rows still held ("Vazgeç"'s wait, the run's clean-up). So the
// reading ends only once the server no longer lists its attachment (MON$ATTACHMENTS, asked through
// a connection of its own, each look a unit of its own and so a fresh look), for at most
// kLetGoGrace, and never holds up the program's end.
void waitForServerLetGo(const ConnectionParams& params, qint64 attachment, const Reading& reading)
{
    if (!attachment) return;
    try {
        Connection probe(params);
        probe.open();
        const auto until = std::chrono::steady_clock::now() + kLetGoGrace;
        while (!reading.programEnds.load() && std::chrono::steady_clock::now() < until) {
            // A unit of its own for each look: the server's monitoring tables stand still within one.
            db::Transaction look(probe);
            const qint64 listed =
                probe.scalar(QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID=:A"),
                             {{QStringLiteral("A"), attachment}})
                    .toLongLong();
            look.commit();
            if (listed == 0) break;
            std::this_thread::sleep_for(kLookEvery);
        }
        probe.close();
    } catch (...) {
        // A server that cannot be asked: the reading ends as it did, and the next command that
        // meets its rows still held says so and asks to try again.
    }
}

void readOn(const std::shared_ptr<Reading>& reading, const ConnectionParams& params,
            const std::function<void(Connection&)>& read)
{
    std::exception_ptr failure;
    qint64 abandonedAttachment = 0;
    try {
        Connection own(params);
        own.open();
        const qint64 serverAttachment = serverAttachmentOf(own, params);
        bool stop = false;
        {
            reading->cancel.arm(own);
            const std::lock_guard lock(reading->mutex);
            stop = reading->stopRequested;
        }
        try {
            // Every statement and row of the read looks at the stop (read_stop.h).
            const ReadStopScope scope(&reading->stop, &reading->cancel);
            const LastStopScope gate(reading.get());
            if (!stop) read(own);
        } catch (...) {
            failure = std::current_exception();
        }
        bool stopped = false;
        {
            const std::lock_guard lock(reading->mutex);
            stopped = reading->stopRequested;
        }
        if (stopped && !params.host.isEmpty()) {
            // Over the wire a cancel can reach the server after its take-back: the connection of a
            // stopped reading is ended from this side, never left attached (statement_cancel.h).
            reading->cancel.abandon();
            abandonedAttachment = serverAttachment;
        } else {
            // Takes back a cancel of a stop that came after the read's last call, before the detach.
            reading->cancel.disarm();
        }
        own.close();
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    waitForServerLetGo(params, abandonedAttachment, *reading);
    const std::lock_guard lock(reading->mutex);
    reading->failure = failure;
    reading->finished = true;
    reading->endSeen.notify_all();
}

} // namespace

// What the window's thread and the snapshot's thread share: the run asked for and its end.
struct AsideSnapshot::Held {
    std::shared_ptr<Reading> reading = std::make_shared<Reading>();
    ConnectionParams params;
    std::thread worker;
    std::mutex mutex;
    std::condition_variable changed;
    std::function<void(Connection&)> run;
    bool asked = false;
    bool done = false;
    bool quit = false;
    std::exception_ptr failure;
};

namespace {

// The snapshot's thread, inside readOn (which opens and closes its connection and meets the stop):
// one unit, and the runs in it one after another until told to quit. A run that fails (a stop
// among them) ends the unit and the thread with it.
void serveSnapshot(AsideSnapshot::Held& held, Connection& own)
{
    markListSnapshot(own);
    Transaction unit(own);
    for (;;) {
        std::function<void(Connection&)> run;
        {
            std::unique_lock lock(held.mutex);
            held.changed.wait(lock, [&] { return held.asked || held.quit; });
            if (!held.asked) break;
            run = std::move(held.run);
            held.asked = false;
        }
        std::exception_ptr failure;
        try {
            run(own);
        } catch (...) {
            failure = std::current_exception();
        }
        {
            const std::lock_guard lock(held.mutex);
            held.done = true;
            held.failure = failure;
        }
        held.changed.notify_all();
        if (failure) std::rethrow_exception(failure);
    }
    // A unit that only read: its rollback ends it as a commit would.
}

} // namespace

AsideSnapshot::~AsideSnapshot()
{
    forgetDesk();
    release();
}

void AsideSnapshot::forgetDesk()
{
    if (desk_) desk_->removeCloseHook(hook_);
    desk_ = nullptr;
}

void AsideSnapshot::release()
{
    if (!held_) return;
    {
        const std::lock_guard lock(held_->mutex);
        held_->quit = true;
    }
    held_->changed.notify_all();
    // The thread rolls its unit back and closes its connection on its own; the window never
    // waits for it. (A run under way keeps its share of the snapshot and ends with it.)
    if (held_->worker.joinable()) StoppedReadings::instance().adopt(std::move(held_->worker), held_->reading, false);
    held_.reset();
}

BackgroundOutcome AsideSnapshot::run(Connection& desk, std::function<void(Connection&)> read,
                                     const progress::Report& report)
{
    if (desk_ != &desk) {
        forgetDesk();
        desk_ = &desk;
        // The desk's database closing (a change of year, a restore, the end of the program) ends
        // the snapshot first.
        hook_ = desk.addCloseHook([this] {
            desk_ = nullptr;
            release();
        });
    }
    if (held_ && (held_->reading->ended() || !sameDatabase(held_->params, desk.params()))) release();
    if (!held_) {
        auto held = std::make_shared<Held>();
        held->params = desk.params();
        held->worker = std::thread([held] {
            readOn(held->reading, held->params, [&held](Connection& own) { serveSnapshot(*held, own); });
        });
        held_ = std::move(held);
    }
    const std::shared_ptr<Held> held = held_;
    {
        const std::lock_guard lock(held->mutex);
        held->run = std::move(read);
        held->asked = true;
        held->done = false;
        held->failure = nullptr;
    }
    held->changed.notify_all();
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // The report is asked before the first wait, so a cancel at its first step always stops.
        if (!progress::goOn(report, clock.elapsed(), 0)) break;
        std::unique_lock lock(held->mutex);
        if (held->changed.wait_for(lock, kLookEvery, [&] { return held->done; })) {
            const std::exception_ptr failure = held->failure;
            lock.unlock();
            if (!failure) return BackgroundOutcome::Done;
            release();
            std::rethrow_exception(failure);
        }
        lock.unlock();
        if (held->reading->ended()) {
            // The thread ended before the run (its connection could not be opened): its failure.
            std::exception_ptr failure;
            {
                const std::lock_guard readingLock(held->reading->mutex);
                failure = held->reading->failure;
            }
            release();
            if (failure) std::rethrow_exception(failure);
            throw DbError(QStringLiteral("Liste okunamadı: okuma bağlantısı kapandı."));
        }
    }
    {
        const std::lock_guard lock(held->reading->mutex);
        held->reading->stopRequested = true;
        held->reading->stop.store(true);
    }
    // A run that ended just as the stop came leaves its thread waiting for the next: told to quit.
    {
        const std::lock_guard lock(held->mutex);
        held->quit = true;
    }
    held->changed.notify_all();
    // As runInBackground: the run refuses its next statement and row, the server ends the
    // statement running, and the window goes on at once; the snapshot ends with the run.
    held->reading->cancel.cancel();
    const bool overTheWire = !held->params.host.isEmpty();
    if (held->worker.joinable())
        StoppedReadings::instance().adopt(std::move(held->worker), held->reading, overTheWire);
    else if (overTheWire)
        // Let go while the run was under way (release(): the window hidden, the desk's database
        // closed), its thread already left to end on its own: now a stopped reading all the same.
        StoppedReadings::instance().watch(held->reading);
    if (held_ == held) held_.reset();
    return BackgroundOutcome::Stopped;
}

void runAfterEnd(std::shared_ptr<const WorkEnd> before, const ConnectionParams& params,
                 std::function<void(Connection&)> work)
{
    auto reading = std::make_shared<Reading>();
    std::thread worker([reading, before = std::move(before), params, work = std::move(work)] {
        // The work before ends on its own (its stop was asked for, and the program's end ends it
        // first); only then are its rows free.
        while (before && !before->ended()) std::this_thread::sleep_for(kLookEvery);
        readOn(reading, params, work);
    });
    StoppedReadings::instance().adopt(std::move(worker), reading, false);
}

BackgroundOutcome runInBackground(const ConnectionParams& params, std::function<void(Connection&)> read,
                                  const progress::Report& report, std::shared_ptr<const WorkEnd>* stopped)
{
    auto reading = std::make_shared<Reading>();
    std::thread worker([reading, params, read = std::move(read)] { readOn(reading, params, read); });
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // The report is asked before the first wait, so a cancel at its first step always
        // stops, however quick the read.
        if (!progress::goOn(report, clock.elapsed(), 0)) break;
        std::unique_lock lock(reading->mutex);
        if (reading->endSeen.wait_for(lock, kLookEvery, [&] { return reading->finished; })) {
            lock.unlock();
            worker.join();
            if (reading->failure) std::rethrow_exception(reading->failure);
            return BackgroundOutcome::Done;
        }
    }
    {
        std::unique_lock lock(reading->mutex);
        if (reading->lastStopPassed) {
            // The work is past its last stop and commits: what it wrote is there, so it is done;
            // the wait is for a commit already under way, never for the work itself.
            reading->endSeen.wait(lock, [&] { return reading->finished; });
            lock.unlock();
            worker.join();
            if (reading->failure) std::rethrow_exception(reading->failure);
            return BackgroundOutcome::Done;
        }
        reading->stopRequested = true;
        // Under the lock, so that the work's last stop sees it and rolls back.
        reading->stop.store(true);
    }
    // The reading refuses its next statement and row, the server ends the statement running,
    // and the window goes on at once: what the reading still does is dropped, and its thread
    // ends on its own (on an engine without a cancel, when its statement has run out).
    reading->cancel.cancel();
    if (stopped) *stopped = reading;
    StoppedReadings::instance().adopt(std::move(worker), reading, !params.host.isEmpty());
    return BackgroundOutcome::Stopped;
}

} // namespace db
