#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace db {
class Connection;
class Transaction;
} // namespace db

namespace shell {

// A step inside the open unit of work that can be undone on its own. Left without release() it
// rolls back to where it was set, and the unit goes on with everything done before the step.
class Savepoint {
public:
    // The connection must have a unit open.
    explicit Savepoint(db::Connection& connection);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    void release();
    void rollback();

private:
    db::Connection& connection_;
    QString name_;
    bool done_ = false;
};

// Runs one write step: inside an open unit as a savepoint, so that a failing step undoes only
// itself and the screen's pending work stays; outside any unit as a short unit of its own. A
// failure is raised to the caller once the step is undone.
void runStep(db::Connection& connection, const std::function<void()>& work);

// The pending work of an editing screen from its opening to its F5 or F6: the rows it posts
// live in this one unit until F5 commits it or F6 rolls it back.
//
// A screen opened from another screen that holds a unit (the field-land values opened from the
// type tables) works inside that unit, as the callers' shared transaction always did: its F5
// keeps its rows for the outer screen's save, its F6 undoes only its own rows (a savepoint), and
// the outer screen's F6 undoes them too.
class ScreenUnit {
public:
    ScreenUnit();
    ~ScreenUnit();
    ScreenUnit(const ScreenUnit&) = delete;
    ScreenUnit& operator=(const ScreenUnit&) = delete;

    // Opens the unit (a screen's opening). A unit still open from an earlier opening is rolled
    // back first.
    void begin(db::Connection& connection);
    // F5: commits the unit, or keeps a nested unit's work for the outer one. Raises DbError when
    // the commit fails or the unit was rolled back meanwhile; nothing is then reported saved.
    void save();
    // F6: rolls the unit back (a nested one to its savepoint). Never raises.
    void cancel();

    bool active() const { return transaction_ != nullptr; }
    bool nested() const { return nested_; }
    // The unit was rolled back behind the screen's back (an error that ended in the handler
    // boundary): the work posted since the opening is gone.
    bool lost() const;

private:
    db::Connection* connection_ = nullptr;
    std::unique_ptr<db::Transaction> transaction_;
    std::unique_ptr<Savepoint> savepoint_;
    bool nested_ = false;
};

} // namespace shell
