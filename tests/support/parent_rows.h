#pragma once

// Rows whose parent is gone (registry/rows_without_parent.h), as lines a test compares with
// nothing: a database two desks worked on must have none.

#include "platform/db/connection.h"
#include "registry/rows_without_parent.h"

#include <QStringList>

namespace testing_support {

// One line for each finding; empty when every row has its parent.
inline QStringList rowsWithoutParent(db::Connection& connection)
{
    QStringList found;
    for (const registry::RowsWithoutParent& f : registry::rowsWithoutParent(connection)) found << registry::describe(f);
    return found;
}

} // namespace testing_support
