#include "definitions/pending_work.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "shell/undm.h"

#include <QRegularExpression>

namespace definitions {

namespace {

// A savepoint's name is pasted into SQL text, so only a plain name passes.
QString checkedName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_]{0,30}$"));
    if (!plain.match(name).hasMatch()) throw db::DbError("Geçersiz ad: " + name);
    return name;
}

} // namespace

QString savepointStatement(db::DbType type, const QString& name)
{
    if (type == db::DbType::SqlServer) return "SAVE TRANSACTION " + checkedName(name);
    return "SAVEPOINT " + checkedName(name);
}

QString rollbackToSavepointStatement(db::DbType type, const QString& name)
{
    if (type == db::DbType::SqlServer) return "ROLLBACK TRANSACTION " + checkedName(name);
    return "ROLLBACK TO SAVEPOINT " + checkedName(name);
}

PendingWork::PendingWork(db::Connection& connection) : connection_(connection) {}

PendingWork::~PendingWork()
{
    // The Transaction's own destructor rolls back what it still holds.
    unit_.reset();
}

bool PendingWork::isOpen() const
{
    return unit_ && connection_.inTransaction();
}

void PendingWork::forgetLostUnit()
{
    // A unit rolled back by someone else: its scope is stale and lets go without touching the
    // connection.
    unit_.reset();
    savepoint_.clear();
}

bool PendingWork::ensureOpen()
{
    if (isOpen()) return false;
    const bool lost = unit_ != nullptr;
    forgetLostUnit();
    unit_ = std::make_unique<db::Transaction>(connection_);
    ++generation_;
    return lost;
}

void PendingWork::commit()
{
    std::unique_ptr<db::Transaction> unit = std::move(unit_);
    savepoint_.clear();
    if (unit) unit->commit();
}

void PendingWork::rollback()
{
    std::unique_ptr<db::Transaction> unit = std::move(unit_);
    savepoint_.clear();
    if (unit) unit->rollback();
}

void PendingWork::abandon()
{
    // Deliberately not destroyed: the scope's destructor would end its unit on the freed
    // connection. A few bytes at the program's end.
    [[maybe_unused]] db::Transaction* gone = unit_.release();
    savepoint_.clear();
}

bool onMainConnection(shell::TDM& dm, const PendingWork& work)
{
    return dm.hasMainConnection() && &dm.main() == &work.connection();
}

db::Connection* mainConnectionOrNull(shell::TDM& dm)
{
    return dm.hasMainConnection() ? &dm.main() : nullptr;
}

void PendingWork::setSavepoint(const QString& name)
{
    ensureOpen();
    connection_.exec(savepointStatement(connection_.type(), name));
    savepoint_ = name;
    savepointGeneration_ = generation_;
}

bool PendingWork::rollbackToSavepoint(const QString& name)
{
    if (!isOpen() || savepoint_ != name || savepointGeneration_ != generation_) return false;
    connection_.exec(rollbackToSavepointStatement(connection_.type(), name));
    return true;
}

} // namespace definitions
