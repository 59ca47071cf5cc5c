#include "shell/screen_unit.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"

#include <QAtomicInt>

namespace shell {

namespace {

QString savepointName()
{
    static QAtomicInt counter;
    return QStringLiteral("ZSP%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

} // namespace

Savepoint::Savepoint(db::Connection& connection) : connection_(connection), name_(savepointName())
{
    if (!connection_.inTransaction()) throw db::DbError("Açık bir işlem olmadan ara kayıt noktası kurulamaz.");
    connection_.exec(connection_.type() == db::DbType::SqlServer ? "SAVE TRANSACTION " + name_ : "SAVEPOINT " + name_);
}

Savepoint::~Savepoint()
{
    if (done_) return;
    try {
        rollback();
    } catch (...) {
        // A destructor may not throw; a unit whose savepoint cannot be restored is rolled back
        // by its owner.
    }
}

void Savepoint::release()
{
    if (done_) return;
    done_ = true;
    // Oracle and SQL Server release their savepoints with the transaction.
    if (connection_.type() == db::DbType::Firebird) connection_.exec("RELEASE SAVEPOINT " + name_);
}

void Savepoint::rollback()
{
    if (done_) return;
    done_ = true;
    if (!connection_.inTransaction()) return;   // the unit itself is gone already
    connection_.exec(connection_.type() == db::DbType::SqlServer ? "ROLLBACK TRANSACTION " + name_
                                                                  : "ROLLBACK TO SAVEPOINT " + name_);
}

void runStep(db::Connection& connection, const std::function<void()>& work)
{
    if (connection.inTransaction()) {
        Savepoint step(connection);
        work();
        step.release();
        return;
    }
    db::Transaction unit(connection);
    work();
    unit.commit();
}

ScreenUnit::ScreenUnit() = default;

ScreenUnit::~ScreenUnit()
{
    cancel();
}

void ScreenUnit::begin(db::Connection& connection)
{
    cancel();
    connection_ = &connection;
    nested_ = connection.inTransaction();
    transaction_ = std::make_unique<db::Transaction>(connection);
    if (nested_) {
        try {
            savepoint_ = std::make_unique<Savepoint>(connection);
        } catch (...) {
            // Leaves the outer unit as it was: the joined scope ends without marking it.
            transaction_->commit();
            transaction_.reset();
            throw;
        }
    }
}

bool ScreenUnit::lost() const
{
    return transaction_ && connection_ && !connection_->inTransaction();
}

void ScreenUnit::save()
{
    if (!transaction_) throw db::DbError("İşlem daha önce geri alındı; kayıt yapılmadı.");
    std::unique_ptr<db::Transaction> unit = std::move(transaction_);
    std::unique_ptr<Savepoint> step = std::move(savepoint_);
    if (step) step->release();
    unit->commit();
}

void ScreenUnit::cancel()
{
    if (!transaction_) return;
    std::unique_ptr<db::Transaction> unit = std::move(transaction_);
    std::unique_ptr<Savepoint> step = std::move(savepoint_);
    try {
        if (step) {
            step->rollback();
            // The joined scope ends without marking the outer unit: only this screen's rows went.
            unit->commit();
        } else {
            unit->rollback();
        }
    } catch (...) {
        // A unit that cannot be rolled back cleanly is dropped by the connection; nothing of it
        // is committed.
    }
}

} // namespace shell
