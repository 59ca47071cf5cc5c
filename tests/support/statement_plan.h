#pragma once

// The plan the engine chooses for a statement (its PLAN text, as isql's SET PLAN shows it), read
// over the client library on the connection's own attachment: whether a list walks an index in
// its order or sorts what it found is seen, not guessed.

#include "platform/db/connection.h"

#include <QString>

namespace testing_support {

// Prepares `sql` (":NAME" parameters allowed) in a read-only transaction of its own and returns
// its plan; throws when the connection is not an open Firebird connection or the statement does
// not prepare.
QString planOf(db::Connection& connection, const QString& sql);

} // namespace testing_support
