#include "support/desk_race.h"

#include "platform/db/failures.h"

#include <chrono>
#include <stdexcept>

namespace testing_support {

qint64 recordWaitsOf(db::Connection& watcher, qint64 attachment)
{
    // A statement outside a unit runs in a transaction of its own: a fresh snapshot of the
    // monitoring tables each time.
    return watcher
        .scalar(QStringLiteral("SELECT COALESCE(MAX(R.MON$RECORD_WAITS), 0) FROM MON$ATTACHMENTS A JOIN "
                               "MON$RECORD_STATS R ON R.MON$STAT_ID=A.MON$STAT_ID WHERE A.MON$ATTACHMENT_ID=:A"),
                {{"A", attachment}})
        .toLongLong();
}

DeskRace::DeskRace(db::ConnectionParams params, db::Connection& watcher, int lateMs)
    : params_(std::move(params)), watcher_(watcher), lateMs_(lateMs)
{
}

DeskRace::~DeskRace()
{
    if (thread_.joinable()) thread_.join();
    if (timeoutBefore_) db::setLockTimeoutSeconds(timeoutBefore_);
}

void DeskRace::start(std::function<void(db::Connection&)> work)
{
    if (thread_.joinable()) return;
    // The other desk's unit starts after this: its wait for the holding desk ends when that desk
    // commits, not at a time-out a busy machine could reach first.
    timeoutBefore_ = db::lockTimeoutSeconds();
    db::setLockTimeoutSeconds(kLockTimeoutSeconds);
    thread_ = std::thread([this, work = std::move(work)] {
        try {
            if (lateMs_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(lateMs_));
            db::Connection desk(params_);
            desk.open();
            attachment_ = desk.scalar(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toLongLong();
            work(desk);
            desk.close();
        } catch (const std::exception& e) {
            threw_ = QString::fromUtf8(e.what());
        }
        done_ = true;
    });
    // Longer than any lock time-out: a desk neither ending nor waiting is stuck.
    const auto stuck = std::chrono::steady_clock::now() + std::chrono::seconds(4 * kLockTimeoutSeconds);
    while (!done_.load()) {
        const qint64 attachment = attachment_.load();
        if (attachment != 0 && recordWaitsOf(watcher_, attachment) > 0) {
            // The monitoring snapshot may be taken as the desk ends: waiting only if it still runs.
            foundWaiting_ = !done_.load();
            return;
        }
        if (std::chrono::steady_clock::now() > stuck)
            throw std::runtime_error("the other desk neither ended nor waited for a row");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

QString DeskRace::finish()
{
    if (thread_.joinable()) thread_.join();
    if (timeoutBefore_) {
        db::setLockTimeoutSeconds(timeoutBefore_);
        timeoutBefore_ = 0;
    }
    return threw_;
}

} // namespace testing_support
