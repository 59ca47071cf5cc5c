/*
 * Builds the DbError for the program's own messages, leaving Failure::None.
 */
#include "platform/db/db_error.h"

namespace db {

DbError::DbError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

} // namespace db
