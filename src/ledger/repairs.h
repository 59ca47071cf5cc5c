#pragma once

#include "common/money.h"
#include "ledger/ledger.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

namespace db { class Connection; }

// The database check's repairs of the ledger. The check (office/database_check.h) asks the user,
// writes the log, walks the batches and opens and commits the units of work; what a repair may
// touch and what it writes is decided here. Every function runs inside the caller's unit and
// returns what it did: the rows it changed, and where a row could not be written, how many and
// why. Unless a function says otherwise it touches only the own revenue type (TUR "2").
namespace ledger {

// What a repair did: the rows it changed, the rows it found wrong but could not write and the
// first line of the first refusal's text.
struct RepairOutcome {
    qint64 changed = 0;
    qint64 failed = 0;
    QString firstError;
};

// --- set-based repairs, walked in ranges of an indexed key -------------------------------------

// Each is one UPDATE of only the rows that need it within a range of the key, so a city's
// ledger moves in a few dozen statements and a range that fails can be split until the rows
// that cannot be written are found. Every one is idempotent.
enum class BatchedRepair {
    // THKTHS by THKFISNO: the lines of a voucher that a rounding may touch (open, and frozen by
    // nothing but the declaration that made them: unfrozenLineSql without its declaration guard)
    // cut to kuruş so that they still add up as they did, TUTAR and KDV each on its own: every
    // line but the voucher's last (by line number) rounded as the money type rounds (read as
    // four decimals, half away from zero), the last taking what is left; GEC of each cut to
    // kuruş; an empty amount becomes 0. A paid, transferred, restructured, scheduled or enforced
    // line stays as it is (linesLeftUnrounded lists those that are not in kuruş), so no voucher,
    // receipt or dispatch list changes its total. A voucher with an amount too large to be money
    // anyone typed (1e14 and above) stays to be seen in the report. The condition of
    // batchedRepairSql names the lines that are not in kuruş.
    LineCents,
    // TAHAK by THKFISNO: the total is the sum of TUTAR + KDV of the voucher's lines (0 without
    // lines), where it differs as money of four decimals; an empty total counts as 0.
    AccrualTotals,
    // TAHSIL by THSFISNO, vouchers of THSTUR "N" only: the total is what was paid, TUTAR + KDV +
    // GEC of its lines. Vouchers of other kinds carry no lines and keep their totals.
    CollectionTotals,
};
// The table and the key whose ranges the batches walk.
QString batchedRepairTable(BatchedRepair repair);
QString batchedRepairKey(BatchedRepair repair);
// The rows the repair changes, as a condition on the bare table name: the report lists exactly
// these (a voucher total that differs from its lines).
QString batchedRepairSql(BatchedRepair repair);
// Repairs the rows with low <= key < high that need it; returns how many were changed. A line
// another desk changed since it was read fails the batch (db::DbError), which then changes nothing.
int repairBatch(db::Connection& connection, BatchedRepair repair, qint64 low, qint64 high);
// How many rows with low <= key < high still need the repair (what a refused batch left).
qint64 rowsNeedingRepair(db::Connection& connection, BatchedRepair repair, qint64 low, qint64 high);

// A line the two-decimal formatting leaves as it is though it is not in whole kuruş, with why:
// money received or sent to accounting is not rounded after the fact.
struct UnroundedLine {
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    qint64 THKFISNO = 0;
    qint64 HARNO = 0;
    QString YIL;
    int DONEM = 0;
    Money TUTAR;
    Money KDV;
    Money GEC;
    LineGuard why = LineGuard::None;
};
QList<UnroundedLine> linesLeftUnrounded(db::Connection& connection);

// --- rows that miss their counterpart ----------------------------------------------------------

// The findings of the consistency report; the report lists them and the orphan repair acts on
// the same text.
enum class Orphans {
    AccrualsWithoutLines,     // TAHAK: an accrual voucher with no line
    LinesWithoutAccrual,      // THKTHS: a line whose accrual voucher is missing, paid or not
    OpenLinesWithoutAccrual,  // THKTHS: the same, open (THSFISNO empty or 0)
    PaidLinesWithoutAccrual,  // THKTHS: the same, paid (THSFISNO above 0)
    CollectionsWithoutLines,  // TAHSIL: a collection voucher of lines (THSTUR "N") with none
    LinesWithoutCollection,   // THKTHS: a paid line whose collection voucher is missing
    AccrualsWithoutPerson,    // TAHAK: a registry number that no person (SICIL) has
    CollectionsWithoutPerson, // TAHSIL: the same
    LinesWithoutPerson,       // THKTHS: the same
};
QString orphanTable(Orphans orphans);
// The condition on the bare table name (correlated subqueries name it).
QString orphanSql(Orphans orphans);
qint64 countOrphans(db::Connection& connection, Orphans orphans);
// Deletes the rows of a finding; returns how many went. Paid lines are money received: the
// findings that hold them whatever their person (LinesWithoutAccrual, PaidLinesWithoutAccrual,
// LinesWithoutCollection) are never deleted here (std::invalid_argument); their vouchers are
// made again instead.
qint64 deleteOrphans(db::Connection& connection, Orphans orphans);

// Rows of THKTHS, TAHAK and TAHSIL that carry no revenue type at all (TUR empty): no program
// reads them. Returns how many went.
qint64 deleteRowsWithoutRevenueType(db::Connection& connection);

// The accrual vouchers of paid lines whose voucher is missing, made again: one per missing
// voucher number (of the lines' revenue type, registry and taxpayer), its total the sum of all
// its lines (paid or not), its date the earliest due date, "Dosya Kontrol ile Açılan". A number
// another voucher holds meanwhile is counted as failed with the refusal's text.
RepairOutcome recreateAccrualHeaders(db::Connection& connection);
// The same for paid lines whose collection voucher is missing: one voucher of THSTUR "N" per
// missing number, its total what was paid (late-payment charges included), its receipt and
// document numbers the lines' highest, "Dosya Kontrol ile Açıldı".
RepairOutcome recreateCollectionHeaders(db::Connection& connection);

// Lines without a period (DONEM empty or 0) get period 1; returns how many.
qint64 fillMissingPeriods(db::Connection& connection);
// Lines without a year (YIL empty) get the year of their due date; returns how many.
qint64 fillMissingYears(db::Connection& connection);
// Lines still without a year: they have no due date to give one.
qint64 linesWithoutYear(db::Connection& connection);

// --- archive number collisions -----------------------------------------------------------------

// Voucher and line numbers of the archive (ESTHK) given new numbers because live ledger lines of
// another voucher header (another revenue type, person, taxpayer or voucher date) use them,
// whatever the revenue type (the numbers are shared). Archived lines of a voucher whose other
// lines are still live under the same header are no collision and keep their numbers. The
// archived rows of one header move together. The new numbers come from the caller, which keeps
// them clear of every number in use.
struct ArchiveCollisions {
    QList<QPair<qint64, qint64>> vouchers;   // THKFISNO old -> new
    QList<QPair<qint64, qint64>> lines;      // HARNO old -> new
};
ArchiveCollisions renumberArchiveCollisions(db::Connection& connection, const std::function<qint64()>& freshVoucherNo,
                                            const std::function<qint64()>& freshLineNo);

} // namespace ledger
