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
    owned_ = attachment_;
    sent_ = false;
    cleanUps_ = 0;
    return true;
}

void StatementCancel::takeBack()
{
    if (attachment_ && sent_) {
        isc_db_handle handle = 0;
        std::memcpy(&handle, &attachment_, sizeof handle);
        ISC_STATUS_ARRAY status;
        // Clears a cancel the server holds for the attachment's next call. The request goes the
        // way the cancel went, after it, and ahead of this thread's next call, so the server has
        // it before that call whether the cancel was raised meanwhile or not.
        fb_cancel_operation(status, &handle, fb_cancel_disable);
    }
    if (sent_) attachment_ = 0;
    sent_ = false;
}

void StatementCancel::disarm()
{
    // Under the lock: a cancel never reaches a handle that was closed (and may be reused), and
    // none is sent after the one taken back here.
    const std::lock_guard lock(mutex_);
    takeBack();
    attachment_ = 0;
    owned_ = 0;
}

void StatementCancel::abandon()
{
    const std::lock_guard lock(mutex_);
    if (owned_) {
        isc_db_handle handle = 0;
        std::memcpy(&handle, &owned_, sizeof handle);
        ISC_STATUS_ARRAY status;
        // The client closes its side of the connection; the detach that follows only frees what
        // the client kept of it.
        fb_cancel_operation(status, &handle, fb_cancel_abort);
    }
    attachment_ = 0;
    owned_ = 0;
    sent_ = false;
}

void StatementCancel::beginCleanUp()
{
    const std::lock_guard lock(mutex_);
    takeBack();
    ++cleanUps_;
}

void StatementCancel::endCleanUp()
{
    const std::lock_guard lock(mutex_);
    if (cleanUps_ > 0) --cleanUps_;
}

bool StatementCancel::cancel()
{
    const std::lock_guard lock(mutex_);
    // During a clean-up call the cancel could only refuse it (see the header); the stop ends the
    // reading at its next row or statement all the same.
    if (!attachment_ || cleanUps_ > 0) return false;
    isc_db_handle handle = 0;
    std::memcpy(&handle, &attachment_, sizeof handle);
    ISC_STATUS_ARRAY status;
    // The request only marks the attachment; the statement ends on the server's side with
    // "operation was cancelled" raised to the thread that runs it (or, when it comes after the
    // call's last look, to the attachment's next call: see disarm()).
    sent_ = true;
    return fb_cancel_operation(status, &handle, fb_cancel_raise) == 0;
}

} // namespace db
