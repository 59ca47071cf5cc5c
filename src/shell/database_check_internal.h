#pragma once

// Pieces the database check's source files share; not for other callers.

#include "ledger/repairs.h"
#include "shell/database_check.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace shell {

// One repair as a set-based update: the rows of `table` that satisfy `condition` get `set`.
// The table is named without an alias, so correlated subqueries refer to it by its name (the
// one form every database type accepts in UPDATE). `key` is an indexed integer column whose
// ranges split the work into batches; a range of one key value (one row where the key is
// unique) is the smallest piece a failing batch is split into. A repair of the ledger names
// only its table and key: what it writes is the ledger's (`ledgerRepair`), and a statement of
// the check's own is refused on a ledger table.
struct DatabaseCheck::BatchedUpdate {
    QString table;
    QString key;
    QString set;
    QString condition;
    std::optional<ledger::BatchedRepair> ledgerRepair;

    static BatchedUpdate onLedger(ledger::BatchedRepair repair)
    {
        BatchedUpdate update;
        update.table = ledger::batchedRepairTable(repair);
        update.key = ledger::batchedRepairKey(repair);
        update.ledgerRepair = repair;
        return update;
    }
};

namespace check_sql {

// An amount column read as money of four decimals, the way the money type reads a DOUBLE.
inline QString money(const QString& column)
{
    return "CAST(" + column + " AS NUMERIC(18,4))";
}

// The same with an empty value read as 0.
inline QString moneyOrZero(const QString& column)
{
    return "CAST(COALESCE(" + column + ",0) AS NUMERIC(18,4))";
}

// Amounts at or above this are no money anyone typed: no kuruş are left in a double that large,
// and the four-decimal form would overflow. The repairs leave such values to be seen in the
// report instead of failing whole batches on them.
inline const QString kAmountLimit = QStringLiteral("1e14");

} // namespace check_sql

// The print form of a value in a log line: dates "dd.MM.yyyy", whole numbers as digits, text
// trimmed, null empty.
QString checkText(const QVariant& value);

// The first line of an error's text (the driver adds the statement below it).
QString firstLine(const QString& text);

} // namespace shell
