#pragma once

#include "platform/db/connection_params.h"
#include "platform/progress/progress.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace db {

class Connection;

enum class BackgroundOutcome {
    Done,      // the read ran to its end
    Stopped,   // the report answered false: the read was cancelled and its result dropped
};

// What is left of work stopped before its end: its thread still ends its statement, rolls its
// unit back and closes its connection, while the window has gone on. A window that would start
// the same work again looks here first: work that writes the same rows would meet the stopped
// unit's rows until the rollback has ended (a lock or update conflict).
class WorkEnd {
public:
    virtual ~WorkEnd() = default;
    // The thread has ended: the unit is rolled back and the connection closed; over the wire, for
    // a connection ended from this side, once the server no longer lists it (it has rolled back
    // what the unit left) or a minute has gone by.
    virtual bool ended() const = 0;
};

// Runs `read` on a thread of its own over a connection of its own, opened with `params`, so
// the window's thread stays free while a long read (a year's rows, its grouped statements)
// runs. Meanwhile `report` is asked a few times a second with the milliseconds gone by (the
// progress window keeps the window's events going). When it answers false, the statement running is cancelled on the
// server, the thread ends and closes its connection before this returns Stopped; where the
// engine offers no cancel, the thread is left to finish its statement on its own and close its
// connection, and what it reads is dropped. A failure of the read is raised here as it was
// raised there. `read` runs on the other thread: everything it touches it must own.
//
// Work that writes runs here too, in one unit of its connection that it commits after
// passLastStop() (read_stop.h): a stop before that rolls the unit back as the window goes on; a
// stop after it waits for the commit under way and returns Done, so Stopped always means that
// nothing was written.
//
// When it returns Stopped and `stopped` is given, `*stopped` is what is left of the work, to be
// looked at until it has ended.
BackgroundOutcome runInBackground(const ConnectionParams& params, std::function<void(Connection&)> read,
                                  const progress::Report& report, std::shared_ptr<const WorkEnd>* stopped = nullptr);

// One snapshot of the database held aside for a list read a page at a time: the pages a window
// asks for as it scrolls come from the moment its first page and its count were read, as
// HeldSnapshot gives a list read on the window's thread (held_snapshot.h), while each reading
// runs aside as runInBackground's does. The snapshot is a thread with a connection of its own
// (opened with the desk's parameters, marked as a list's snapshot) and one unit on it, begun by
// the first run after release() and ended, nothing written, by release(), by the window's end or
// by the desk's database closing. A run stopped by its report ("Vazgeç") or failed lets the
// snapshot go: its thread ends on its own as a stopped reading's does, and the next run takes a
// new one. Runs and release() are called on one thread (the window's).
class AsideSnapshot {
public:
    AsideSnapshot() = default;
    ~AsideSnapshot();
    AsideSnapshot(const AsideSnapshot&) = delete;
    AsideSnapshot& operator=(const AsideSnapshot&) = delete;

    // Runs `read` in the snapshot (taken first when none is held, of the database `desk` is
    // connected to), as runInBackground runs it.
    BackgroundOutcome run(Connection& desk, std::function<void(Connection&)> read, const progress::Report& report);
    // Ends the snapshot held, if any.
    void release();
    // A snapshot is held (its thread waits for the next run).
    bool held() const { return held_ != nullptr; }

    struct Held;

private:
    void forgetDesk();

    std::shared_ptr<Held> held_;
    Connection* desk_ = nullptr;
    int hook_ = 0;
};

template <typename Rows>
std::optional<Rows> readInSnapshotAside(AsideSnapshot& snapshot, Connection& desk, std::function<Rows(Connection&)> read,
                                        const progress::Report& report)
{
    auto rows = std::make_shared<std::optional<Rows>>();
    const BackgroundOutcome outcome =
        snapshot.run(desk, [rows, read = std::move(read)](Connection& c) { *rows = read(c); }, report);
    if (outcome != BackgroundOutcome::Done) return std::nullopt;
    return std::move(*rows);
}

// Clean-up asked for where nobody can wait (a destructor: no window to wait in) of rows that work
// stopped before may still hold while its unit rolls back: runs `work` on a thread and a
// connection of its own, opened with `params`, once `before` has ended (at once when it has or is
// none), so it never waits on those rows on the caller's thread nor meets them locked. The caller
// goes on at once and touches nothing of it; `work` must own everything it uses. Its failure is
// dropped (clean-up the database check does too). The program's end waits for it as for a
// stopped reading, after `before`.
void runAfterEnd(std::shared_ptr<const WorkEnd> before, const ConnectionParams& params,
                 std::function<void(Connection&)> work);

// The same for a read that returns its rows: nothing when it was stopped.
template <typename Rows>
std::optional<Rows> readInBackground(const ConnectionParams& params, std::function<Rows(Connection&)> read,
                                     const progress::Report& report, std::shared_ptr<const WorkEnd>* stopped = nullptr)
{
    auto rows = std::make_shared<std::optional<Rows>>();
    const BackgroundOutcome outcome =
        runInBackground(params, [rows, read = std::move(read)](Connection& c) { *rows = read(c); }, report, stopped);
    if (outcome != BackgroundOutcome::Done) return std::nullopt;
    return std::move(*rows);
}

// How far work aside has come: set on the work's thread, looked at on the caller's.
struct WorkCounts {
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
};

// Work that writes aside (one unit, committed after passLastStop()) with how far it has come:
// `work` hands the report it is given the done and total of its steps, and `report` is asked on
// this thread a few times a second with the latest of them; false stops the work as above.
// Nothing when it was stopped: then nothing was written, and `*stopped` (when given) is what is
// left of the work until its unit has rolled back.
template <typename Result>
std::optional<Result> workInBackground(const ConnectionParams& params,
                                       std::function<Result(Connection&, const progress::Report&)> work,
                                       const progress::Report& report, std::shared_ptr<const WorkEnd>* stopped = nullptr)
{
    auto counts = std::make_shared<WorkCounts>();
    const progress::Report look = [report, counts](qint64, qint64) {
        return progress::goOn(report, counts->done.load(), counts->total.load());
    };
    return readInBackground<Result>(
        params,
        [work = std::move(work), counts](Connection& c) {
            // The work's report only counts: its stop comes as ReadStopped at its next statement
            // or row, or at its last stop.
            return work(c, [counts](qint64 done, qint64 total) {
                counts->done = done;
                counts->total = total;
                return true;
            });
        },
        look, stopped);
}

} // namespace db
