#include "platform/db/background_read.h"

#include "platform/db/connection.h"
#include "platform/db/statement_cancel.h"

#include <QElapsedTimer>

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

// What the reading thread and the window's thread share; the reading thread holds it too, so
// a thread left to finish on its own never outlives what it writes to.
struct Reading {
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;
    bool stopRequested = false;
    bool reading = false;       // past the opening: the read itself runs
    bool cancellable = false;   // ... and the server can stop it
    std::exception_ptr failure;
    StatementCancel cancel;
};

void readOn(const std::shared_ptr<Reading>& reading, const ConnectionParams& params,
            const std::function<void(Connection&)>& read)
{
    std::exception_ptr failure;
    try {
        Connection own(params);
        own.open();
        bool stop = false;
        {
            const bool cancellable = reading->cancel.arm(own);
            const std::lock_guard lock(reading->mutex);
            reading->cancellable = cancellable;
            stop = reading->stopRequested;
            reading->reading = !stop;
        }
        try {
            if (!stop) read(own);
        } catch (...) {
            failure = std::current_exception();
        }
        reading->cancel.disarm();
        own.close();
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    const std::lock_guard lock(reading->mutex);
    reading->failure = failure;
    reading->finished = true;
    reading->ended.notify_all();
}

} // namespace

BackgroundOutcome runInBackground(const ConnectionParams& params, std::function<void(Connection&)> read,
                                  const progress::Report& report)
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
        if (reading->ended.wait_for(lock, kLookEvery, [&] { return reading->finished; })) {
            lock.unlock();
            worker.join();
            if (reading->failure) std::rethrow_exception(reading->failure);
            return BackgroundOutcome::Done;
        }
    }
    bool waitForIt = true;
    {
        const std::lock_guard lock(reading->mutex);
        reading->stopRequested = true;
        // Only a statement that cannot be cancelled is not waited for; a thread still opening
        // its connection sees the request before it reads and ends at once.
        waitForIt = !reading->reading || reading->cancellable;
    }
    reading->cancel.cancel();
    if (waitForIt) worker.join();
    else worker.detach();   // it closes its connection when its statement has run out
    return BackgroundOutcome::Stopped;
}

} // namespace db
