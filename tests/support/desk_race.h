#pragma once

// Another desk's operation started while this desk holds its unit open, with no fixed wait: the
// holding desk goes on once the other desk's operation has ended or once the server's lock manager
// shows it waiting for a transaction to end (a row or a unique key another unit wrote and has not
// committed), which only the holding desk's unit can then end. So the same chain on the same
// database gives the same interleaving however loaded the machine is: the other desk meets every
// row and key the holding desk has written by then, and none that it writes later.
//
// The wait is read from the lock table as it stands (fb_lock_print), not from the monitoring
// tables: the server dumps an attachment's figures there at the first look since its current call
// began and not again until its next call, so a look taken while the other desk's statement ran
// towards the row kept showing no wait for as long as the wait lasted (a loaded machine, or a
// statement that works before it meets the row, made that likely).

#include "platform/db/connection.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace testing_support {

class DeskRace {
public:
    // `params`: where the other desk attaches (a connection of its own, on its thread); `watcher`:
    // a connection outside any unit that reads from the monitoring tables which server process
    // serves the other desk. `lateMs` delays the other
    // desk's start, as a loaded machine would: what the race gives must not depend on it.
    DeskRace(db::ConnectionParams params, db::Connection& watcher, int lateMs = 0);
    ~DeskRace();
    DeskRace(const DeskRace&) = delete;
    DeskRace& operator=(const DeskRace&) = delete;

    // Starts `work` at the other desk (once; later calls do nothing) and returns when it has ended
    // or provably waits for a transaction to end (a row or key the calling desk wrote).
    void start(std::function<void(db::Connection&)> work);
    // Waits for the other desk's end; what it threw, if anything ("" when it ended well).
    QString finish();
    // Whether the other desk was found waiting (not ended) when start returned.
    bool foundWaiting() const { return foundWaiting_; }

    // The lock time-out of the race's units, in seconds.
    static constexpr int kLockTimeoutSeconds = 20;

private:
    db::ConnectionParams params_;
    db::Connection& watcher_;
    int lateMs_;
    std::thread thread_;
    std::atomic<bool> done_{false};
    std::atomic<qint64> attachment_{0};
    QString threw_;
    bool foundWaiting_ = false;
    int timeoutBefore_ = 0;
};

// What fb_lock_print shows of a test database's lock table: its pending owners and locks.
using LockTableText = QString;

struct LockTable {
    // Reads the pending owners and locks of the database (a file of the test server), under the
    // lock manager's mutex; throws when the table cannot be read.
    static LockTableText read(const QString& database);
    // Whether the server process `serverPid` has a request pending for a transaction's lock: it
    // waits for a transaction that wrote what it met to end.
    static bool waitsForATransaction(const LockTableText& text, qint64 serverPid);
};

// The server process of an attachment (MON$SERVER_PID; 0 when it is gone).
qint64 serverProcessOf(db::Connection& watcher, qint64 attachment);

} // namespace testing_support
