#pragma once

#include <QString>
#include <QStringList>

#include "ledger/ledger.h"

namespace db { class Connection; }

// Numbers rewritten on the ledger: a revenue account's code, a person's registry number
// (TEKSICNO), a taxpayer's number (MUKNO). The ledger's rows are read by revenue type, registry
// number, taxpayer number and account code together, so each of these moves must take exactly
// the rows that belong to what is renumbered. They run inside the caller's unit, which writes the
// audit record, and return the rows they changed (a move that finds no row is no fault: a person
// may have no ledger). A renumbering changes no amount, no voucher and no payment, so frozen
// lines (paid, transferred, planned) move with the rest: left behind, they would belong to no one.
namespace ledger {

// --- a revenue account's code ---

// The lines (THKTHS) of the own revenue type that carry `oldCode` take `newCode`; the other
// revenue types' lines keep theirs, as their accounts are theirs.
int recodeLines(db::Connection& connection, const QString& oldCode, const QString& newCode);
// The same on the archive of replaced lines (ESTHK), so that undoing a plan or a reduction
// restores the line under its account's new code.
int recodeArchivedLines(db::Connection& connection, const QString& oldCode, const QString& newCode);

// --- a person's or a taxpayer's number ---

enum class NumberMove {
    // TEKSICNO old -> new on every row, whatever the revenue type: the person is renumbered
    // across all revenue programs that share the registry.
    RegistryNo,
    // TEKSICNO -> new on every own revenue type's row of one taxpayer (MUKNO): the taxpayer moves
    // to another person with its property-tax ledger, a voucher that carried another registry
    // number than his too (left behind, it would stay with a person he no longer is).
    TaxpayerToPerson,
    // MUKNO old -> new on every own revenue type's row of the taxpayer, whatever registry number
    // it carries: a voucher of another registry number left under the old number would belong to
    // nobody and drop from every list.
    TaxpayerNo,
    // MUKNO old -> new on every own revenue type's row of the taxpayer, whatever registry number
    // it carries, and TEKSICNO to the target taxpayer's person, or the target would never find
    // them.
    Merge,
};

struct NumberMoveValues {
    qint64 oldNo = 0;        // TEKSICNO (RegistryNo) or MUKNO (TaxpayerNo, Merge)
    qint64 newNo = 0;
    qint64 MUKNO = 0;        // TaxpayerToPerson: the taxpayer whose rows move
    qint64 TEKSICNO = 0;     // the person the taxpayer is under (the rows may carry another)
    qint64 newTEKSICNO = 0;  // Merge: the target's person
};

// The statement of a move on one ledger table. Parameters: NEW and OLD (the number moved), MUK
// (the taxpayer), NEWTEK (the target's person), each only where the move names it.
// A table that is not the ledger's is refused (std::invalid_argument).
QString numberMoveSql(const QString& table, NumberMove move);
// Runs the move on one ledger table; returns the rows moved. Each table is its own call, so the
// caller keeps its order of tables.
int moveNumbers(db::Connection& connection, const QString& table, NumberMove move, const NumberMoveValues& values);

} // namespace ledger
