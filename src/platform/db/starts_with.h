#pragma once

#include "platform/db/dialect.h"

#include <QString>

namespace db {

// "Begins with the parameter, taken literally". Firebird's STARTING WITH walks an index with a
// parameter; the other engines do the same with a LIKE whose pattern has no leading wildcard.
// The condition on the column, and the value to bind to the parameter (on the LIKE engines the
// text with its wildcards escaped and a "%" after it).
QString startsWithCondition(DbType type, const QString& column, const QString& parameter);
QString startsWithValue(DbType type, const QString& text);

} // namespace db
