/*
 * Sends a block unprepared, and on failure throws the driver's message with the block's first 400
 * characters.
 */
#include "city/engine_blocks.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"

#include <QSqlError>
#include <QSqlQuery>

namespace city {

void runBlock(db::Connection& c, const QString& sql)
{
    QSqlQuery q(c.database());
    if (!q.exec(sql)) throw db::DbError(q.lastError().text() + "\n" + sql.left(400));
}

} // namespace city
