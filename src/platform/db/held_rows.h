#pragma once

#include "platform/db/connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace db {

// Holding the rows an operation depends on. An operation that attaches rows to a parent (a
// taxpayer, a person, a type code, a street) reads the parent through here inside its unit, and a
// delete of a parent reads it through here before it counts the parent's children. The read takes
// the unit's lock on the row (Dialect::lockSuffix; on SQL Server the table hint), so of two desks
// one waits for the other: the later meets a row the earlier holds or changed, and the engine
// refuses it (a lock or update conflict, said in Turkish by platform/db/failures) with nothing of
// its unit written. A plain read would let each desk find what it looks for in its own snapshot,
// and both would commit rows that point at nothing.
//
// `table` and the columns are the program's own names (upper-case letters, digits and "_"; they
// are pasted into the statement, anything else is refused with std::invalid_argument); the key's
// values are always bound. Outside a unit the lock would end with the statement: that is refused
// with std::logic_error.

// The rows of `table` whose key columns hold the key's values (every row for an empty key), read
// under the unit's lock: the values of `columns` of each row, in their order.
QList<QVariantList> holdRows(Connection& connection, const QString& table, const Params& key,
                             const QStringList& columns);

// One parent row: whether it is there, held until the unit ends.
bool holdRow(Connection& connection, const QString& table, const Params& key);

} // namespace db
