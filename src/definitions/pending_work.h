#pragma once

#include "platform/db/dialect.h"

#include <QString>
#include <QtGlobal>
#include <memory>

namespace db {
class Connection;
class Transaction;
} // namespace db

namespace shell { class TDM; }

namespace definitions {

// The unit of work a screen keeps open from its opening to its own save (F5) or cancel (F6).
// The dialogs the screen opens work inside it: their statements join the unit, so what they do
// becomes durable with the screen's save and is dropped by its cancel.
//
// The error boundary rolls the connection's open unit back when a command fails; the unit held
// here is then lost. ensureOpen() notices that and opens a new one, and says so, so the screen
// can read again what the database now holds.
class PendingWork {
public:
    explicit PendingWork(db::Connection& connection);
    // Drops whatever is still pending.
    ~PendingWork();
    PendingWork(const PendingWork&) = delete;
    PendingWork& operator=(const PendingWork&) = delete;

    db::Connection& connection() { return connection_; }
    const db::Connection& connection() const { return connection_; }

    // Opens the unit unless it is open. Returns true when a unit held before had been rolled back
    // behind this holder's back (its pending work is gone).
    bool ensureOpen();
    // The unit is held and still open on the connection.
    bool isOpen() const;
    // Makes everything pending durable. Raises db::DbError when the commit fails; the unit is
    // rolled back then and nothing is held either way.
    void commit();
    // Drops everything pending; nothing is held afterwards.
    void rollback();
    // The connection was closed (and freed) with the unit still held, as when the program ends
    // while the screen is open: the unit went with it, and the scope is let go without touching
    // what no longer exists.
    void abandon();

    // A mark inside the unit that a dialog working inside it can go back to, undoing only its
    // own work. The name must be a plain SQL name (letters, digits, "_").
    void setSavepoint(const QString& name);
    // Undoes the work done since the mark, when the mark is still in the open unit; returns
    // whether it did (a unit rolled back since took the mark with it).
    bool rollbackToSavepoint(const QString& name);

private:
    void forgetLostUnit();

    db::Connection& connection_;
    std::unique_ptr<db::Transaction> unit_;
    quint64 generation_ = 0;   // counts the units opened, so a mark knows its unit
    QString savepoint_;
    quint64 savepointGeneration_ = 0;
};

// Whether `work` still runs on the data module's open main connection (the program may have
// closed it, or opened another year, while a screen held its unit).
bool onMainConnection(shell::TDM& dm, const PendingWork& work);
// The main connection, or nullptr when none is open (for the error boundary).
db::Connection* mainConnectionOrNull(shell::TDM& dm);

// The statements that set and go back to a savepoint, in the dialect of the database type.
QString savepointStatement(db::DbType type, const QString& name);
QString rollbackToSavepointStatement(db::DbType type, const QString& name);

} // namespace definitions
