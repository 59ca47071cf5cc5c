#pragma once

#include "platform/db/dialect.h"

#include <QString>

namespace db {

// The server's clock as a timestamp without a zone, to be written into a statement: the moment a
// row is recorded, where rows written at different desks are compared by their moments. A desk's
// own clock may be hours off; the server's is one for every desk. Fixed within the statement.
inline QString serverMoment(DbType type)
{
    return type == DbType::SqlServer ? QStringLiteral("SYSDATETIME()") : QStringLiteral("LOCALTIMESTAMP");
}

} // namespace db
