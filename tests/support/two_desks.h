#pragma once

// Two desks on one fresh database of the private Firebird server on loopback, and a race between
// them: one desk's operation is held inside its unit (done, not yet committed) while the other
// desk runs its own; then the held unit commits. An operation that depends on a row the other
// changes must wait for it and, the lock time-out passed, be refused by the database with
// nothing of its unit written.

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/failures.h"
#include "office/schema.h"
#include "support/test_database.h"

#include <QCoreApplication>
#include <QFile>
#include <functional>
#include <memory>

namespace testing_support {

class TwoDesks {
public:
    ~TwoDesks() { close(); }

    // Makes the database and opens both desks, with a lock time-out of a second so a desk that
    // waits gives up quickly; false when no test server runs.
    bool open(const QString& name)
    {
        const TestServer server = testServer();
        if (!server.available()) return false;
        params_ = server.newYear(name);
        a_ = std::make_unique<db::Connection>(params_);
        b_ = std::make_unique<db::Connection>(params_);
        a_->open();
        b_->open();
        timeoutBefore_ = db::lockTimeoutSeconds();
        db::setLockTimeoutSeconds(1);
        return true;
    }
    void close()
    {
        if (!b_) return;
        db::setLockTimeoutSeconds(timeoutBefore_);
        if (watcher_) watcher_->close();
        watcher_.reset();
        if (a_) a_->close();
        b_->close();
        a_.reset();
        b_.reset();
        handedOver_ = nullptr;
        QFile::remove(params_.database);
    }
    // Desk A's connection for the data module of desk A's windows (shell::TDM::adoptMainConnection),
    // which closes it; a() still names it. Declare the TwoDesks before the module, so the module
    // closes the connection before the database is removed.
    std::unique_ptr<db::Connection> handOverA()
    {
        handedOver_ = a_.get();
        return std::move(a_);
    }
    db::Connection& a() { return handedOver_ ? *handedOver_ : *a_; }
    db::Connection& b() { return *b_; }
    // Where both desks are: a third desk, or a desk on a thread of its own, opens its own.
    const db::ConnectionParams& params() const { return params_; }
    // A connection of neither desk that takes part in no unit: what it reads of the monitoring
    // tables shows where the desks stand (support/desk_race.h).
    db::Connection& watcher()
    {
        if (!watcher_) {
            watcher_ = std::make_unique<db::Connection>(params_);
            watcher_->open();
        }
        return *watcher_;
    }

    // Desk B's program dies where it stands: desk A has the server end B's attachment, which
    // rolls back B's open unit as a killed process's would; whatever B tries after it fails.
    void killB()
    {
        const QVariant id = b_->scalar("SELECT CURRENT_CONNECTION FROM RDB$DATABASE");
        a().exec("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID=:A", {{"A", id}});
    }
    // Desk B's program is started again: a new attachment (the dead one is let go).
    void restartB()
    {
        try {
            b_->close();
        } catch (const db::DbError&) {
            // The killed attachment has nothing left to close.
        }
        b_ = std::make_unique<db::Connection>(params_);
        b_->open();
    }

private:
    db::ConnectionParams params_;
    std::unique_ptr<db::Connection> a_;
    std::unique_ptr<db::Connection> b_;
    std::unique_ptr<db::Connection> watcher_;
    db::Connection* handedOver_ = nullptr;
    int timeoutBefore_ = db::kDefaultLockTimeoutSeconds;
};

// An operation of a desk: true when it did its work, false when it refused.
using DeskWork = std::function<bool(db::Connection&)>;

struct RaceOutcome {
    bool heldDone = false;
    bool otherDone = false;
    db::Failure otherFailure = db::Failure::None;   // the database's refusal of the other desk
    QString otherMessage;                           // what the other desk's user reads then

    // The other desk lost to a row the held desk holds or changed.
    bool otherRefusedByTheDatabase() const
    {
        return otherFailure == db::Failure::LockConflict || otherFailure == db::Failure::UpdateConflict;
    }
};

// `held` runs on `first` inside a unit left open while `other` runs on `second` in a unit of its
// own; then the held unit commits.
inline RaceOutcome race(db::Connection& first, const DeskWork& held, db::Connection& second, const DeskWork& other)
{
    RaceOutcome outcome;
    db::Transaction unit(first);
    outcome.heldDone = held(first);
    try {
        outcome.otherDone = other(second);
    } catch (const db::DbError& e) {
        outcome.otherFailure = e.failure();
        outcome.otherMessage = e.message();
    }
    unit.commit();
    return outcome;
}

} // namespace testing_support
