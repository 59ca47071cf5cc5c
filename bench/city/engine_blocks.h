#pragma once

// How the city's generators hand their rows to the engine: blocks made from the shape's own
// numbers only (never from text that came from outside), sent as they are, since the engine's
// block language marks its variables with ":", which a prepared statement would take for
// parameters.

#include <QString>

namespace db { class Connection; }

namespace city {

// Runs an engine-side block; a failure throws db::DbError with the block's beginning.
void runBlock(db::Connection& connection, const QString& sql);

// A number as the blocks write it.
inline QString n(qint64 value) { return QString::number(value); }

} // namespace city
