#pragma once

// Another desk's operation started while this desk holds its unit open, with no fixed wait: the
// holding desk goes on once the other desk's operation has ended or once the server shows it
// waiting for a row (a record wait counted for its attachment in the monitoring tables), which
// only the holding desk's unit can then end. So the same chain on the same database gives the
// same interleaving however loaded the machine is: the other desk meets every row the holding
// desk has locked by then, and none that it locks later.
//
// A wait for a unique key the holding desk wrote and has not committed (both desks drawing one
// document number) was counted as a record wait too on a quiet machine, but not found in a loaded
// run (DeskRace.DISABLED_TheOtherDeskIsFoundWaitingForARowOrAUniqueKeyTheHoldingDeskWrote). A wait the server
// does not count ends with the lock time-out, which the race makes long; such a race, and the
// saves that run their unit again after it, can still go another way on another run.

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
    // a connection outside any unit that reads the monitoring tables. `lateMs` delays the other
    // desk's start, as a loaded machine would: what the race gives must not depend on it.
    DeskRace(db::ConnectionParams params, db::Connection& watcher, int lateMs = 0);
    ~DeskRace();
    DeskRace(const DeskRace&) = delete;
    DeskRace& operator=(const DeskRace&) = delete;

    // Starts `work` at the other desk (once; later calls do nothing) and returns when it has ended
    // or provably waits for a row the calling desk holds.
    void start(std::function<void(db::Connection&)> work);
    // Waits for the other desk's end; what it threw, if anything ("" when it ended well).
    QString finish();
    // Whether the other desk was found waiting for a row (not ended) when start returned.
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

// The record waits the server has counted for an attachment (0 when it has none or is gone).
qint64 recordWaitsOf(db::Connection& watcher, qint64 attachment);

} // namespace testing_support
