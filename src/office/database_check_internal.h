#pragma once

// Pieces the database check's source files share; not for other callers.

#include "ledger/repairs.h"
#include "ledger/sql_money.h"
#include "office/database_check.h"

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

// The check reads amounts in SQL exactly as the ledger's repairs do.
namespace check_sql = ledger::sql;

// The print form of a value in a log line: dates "dd.MM.yyyy", whole numbers as digits, text
// trimmed, null empty.
QString checkText(const QVariant& value);

using ledger::sql::firstLine;

} // namespace shell
