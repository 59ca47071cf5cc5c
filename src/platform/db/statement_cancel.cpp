#include "platform/db/statement_cancel.h"

#include "platform/db/connection.h"

#include <QSqlDriver>

#include <cstring>

#include <ibase.h>

namespace db {

static_assert(sizeof(isc_db_handle) <= sizeof(std::uint64_t), "an attachment handle fits the stored value");

bool StatementCancel::arm(Connection& connection)
{
    if (connection.type() != DbType::Firebird) return false;
    const QSqlDatabase database = connection.database();
    if (!database.isOpen() || !database.driver()) return false;
    const QVariant v = database.driver()->handle();
    if (!v.isValid() || v.metaType().sizeOf() != int(sizeof(isc_db_handle))) return false;
    isc_db_handle handle = 0;
    std::memcpy(&handle, v.constData(), sizeof handle);
    if (!handle) return false;
    const std::lock_guard lock(mutex_);
    attachment_ = 0;
    std::memcpy(&attachment_, &handle, sizeof handle);
    return true;
}

void StatementCancel::disarm()
{
    // Under the lock: a cancel never reaches a handle that was closed (and may be reused).
    const std::lock_guard lock(mutex_);
    attachment_ = 0;
}

bool StatementCancel::cancel()
{
    const std::lock_guard lock(mutex_);
    if (!attachment_) return false;
    isc_db_handle handle = 0;
    std::memcpy(&handle, &attachment_, sizeof handle);
    ISC_STATUS_ARRAY status;
    // The request only marks the attachment; the statement ends on the server's side with
    // "operation was cancelled" raised to the thread that runs it.
    return fb_cancel_operation(status, &handle, fb_cancel_raise) == 0;
}

} // namespace db
