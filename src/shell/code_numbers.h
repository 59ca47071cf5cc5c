#pragma once

#include <QString>
#include <QtGlobal>

namespace db { class Connection; }

namespace shell {

// New codes of the tables whose codes rows elsewhere keep (a construction type, a usage, a
// field-land kind, a template, a neighbourhood, a street): a code is never one that was ever
// handed out, so a row that still names a deleted code can never come to mean a new one.
//
// The next value of the generator GEN_<generator>, above every code `column` of `table` holds: a
// code written without the generator (by another program, or before the generator existed)
// moves the generator past it first. Drawn as a statement of its own, outside the caller's unit:
// a code drawn and then not saved is only a gap.
qint64 nextUnusedCode(db::Connection& connection, const QString& generator, const QString& table,
                      const QString& column);

// Whether GEN_<generator> exists (Firebird); makes it when it does not, in a unit of its own.
bool generatorExists(db::Connection& connection, const QString& generator);
void ensureGenerator(db::Connection& connection, const QString& generator);

// Moves GEN_<generator> forward to at least `value` (never back); by an increment on Firebird, so
// numbers another desk draws meanwhile only move it further.
void raiseGeneratorTo(db::Connection& connection, const QString& generator, qint64 value);

} // namespace shell
