#pragma once

#include "platform/db/connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <stdexcept>

#include <optional>
#include <utility>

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

// --- a row written back after it was read ---
//
// A window that reads a whole row when it opens and writes it back at F5 (the property editor,
// the declaration row editors, the person and taxpayer editors) would undo what another desk
// did to the row meanwhile: a sale closing it, a share sale, a renumbering, another clerk's save.
// So its save, inside its unit and before it writes, holds the row as it is now and compares it
// with the row as the window read it. The one test of all of them is rowSinceRead; each row type
// says only how it is held and read and which of its columns count.

enum class SinceRead {
    AsRead,    // the row is as the window read it: the save may write it back
    Changed,   // another desk changed it meanwhile: nothing is written, the input stays
    Gone,      // there is no such row any more (deleted, renumbered): nothing is written
};

// What a window says for SinceRead::Changed.
inline const QString kChangedSinceReadMessage =
    QStringLiteral("DİKKAT! Bu kayıt başka bir kullanıcı tarafından değiştirildi.");

// `holdNow()` reads the row as it is now under the unit's lock, held until the unit ends
// (std::optional<Row>, nothing when it is gone); `same(asRead, now)` compares the columns that
// count. Outside a unit the lock would end with the statement: refused with std::logic_error.
template <class Row, class HoldNow, class Same>
SinceRead rowSinceRead(Connection& connection, const Row& asRead, HoldNow&& holdNow, Same&& same)
{
    if (!connection.inTransaction()) throw std::logic_error("a row compared with the row as read outside a unit of work");
    const std::optional<Row> now = std::forward<HoldNow>(holdNow)();
    if (!now) return SinceRead::Gone;
    return std::forward<Same>(same)(asRead, *now) ? SinceRead::AsRead : SinceRead::Changed;
}

// The same for a row read by a plain reader: the row of `table` with `key` is held first
// (holdRow), then `read()` reads it as the window did.
template <class Row, class Read, class Same>
SinceRead heldRowSinceRead(Connection& connection, const QString& table, const Params& key, const Row& asRead,
                           Read&& read, Same&& same)
{
    return rowSinceRead(
        connection, asRead,
        [&]() -> std::optional<Row> {
            if (!holdRow(connection, table, key)) return std::nullopt;
            return std::forward<Read>(read)();
        },
        std::forward<Same>(same));
}

} // namespace db
