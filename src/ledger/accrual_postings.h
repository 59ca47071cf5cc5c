#pragma once

#include "ledger/archive.h"
#include "ledger/ledger.h"
#include "ledger/postings.h"

#include <QList>
#include <QString>
#include <optional>

namespace db { class Connection; }

// The writes of the accrual screens that the shared ones (postings.h, archive.h) do not cover:
// the manual voucher's change of a stored line and of its header, the deletion of a whole
// voucher, and a reduction ("Azaltan") with its undo. Like every writer of the ledger they run
// inside the caller's unit of work (the caller writes the audit record there too), touch a
// stored line only while the ledger's rule lets them, and say what they could not do; the
// caller decides whether that undoes its unit.
namespace ledger {

// --- the voucher screen (TFRMTAHAK) ---

// Writes the editable columns of a stored line of the own revenue type (YHKOD, YIL, DONEM, VTAR,
// TUTAR, KDV, TAKNO) as given in `line`, found by `key` and line.HARNO, only while the line is
// not frozen under the whole rule, the declaration link included (LineRule::Unfrozen). False when
// no line was changed: frozen, or gone meanwhile.
bool changeVoucherLine(db::Connection& connection, const VoucherKey& key, const LedgerLine& line);

// Writes the header's payment kind, description (cut to its width) and total as the voucher
// screen saves them, only while the voucher is not transferred to accounting (IRSNO not above
// 0). False when no header was changed: transferred, or gone meanwhile.
bool reviseVoucherHeader(db::Connection& connection, const VoucherKey& key, const QString& THSDUR,
                         const QString& ACIK, const Money& TUTAR);

// --- the deletion of a whole voucher (detail and list layouts) ---

enum class VoucherRemoval {
    Removed,
    LineKept,    // a named line was frozen or gone meanwhile
    LinesLeft,   // the voucher still has lines the caller did not name (added meanwhile)
    HeaderKept,  // the header is transferred or gone
};
// Removes an accrual voucher of the own revenue type whole: each named line while it meets the
// frozen-line rule except the declaration link (the caller has judged the declarations), then,
// when no line of the voucher is left, its header while it is not transferred. The first thing
// that did not happen is returned; what was removed before it stays removed for the caller's
// unit to keep or undo.
VoucherRemoval removeAccrualVoucher(db::Connection& connection, const VoucherKey& key, const QList<qint64>& HARNOs);

// --- a reduction ("Azaltan") ---

// Takes reduced lines out of the ledger into the archive: every row is stored in ESTHK exactly
// as given (the caller fills the line's columns, its voucher's header columns, ISLTUR "1", the
// operation date and the description), then each line is removed from THKTHS while it is still
// schedulable (unpaid, in no plan, no restructuring, not under enforcement). Returns the line
// numbers that were not removed (paid, planned or gone meanwhile).
QList<qint64> archiveReducedLines(db::Connection& connection, const QList<ArchiveRow>& rows);

// A voucher of the own revenue type that a reduction took lines from, settled: its total is that
// of its remaining lines; when none is left it is removed, unless a restructuring names it
// (YFISNO set), which keeps it with a total of 0. `missing` when there was no header to settle.
VoucherTotal settleReducedVoucher(db::Connection& connection, const VoucherKey& key);

// The undo of a reduction: `rows` are the archive rows of ONE reduced voucher (one TUR,
// TEKSICNO, MUKNO, ISLTUR and THKFISNO), as read for the undo. `newHeader`, when given, is stored
// first (the voucher was removed with its last line). Each row goes back into THKTHS with its own
// line number, open and with instalment number 1; then the archive rows of that voucher and
// operation are removed, and the header found by revenue type, taxpayer and voucher number
// carries the sum of its lines. A header already there that is transferred to accounting (IRSNO
// above 0) takes nothing back: nothing is written and `voucherTransferred` says why.
struct RestoredReduction {
    int restored = 0;           // lines written back
    int archiveRemoved = 0;     // archive rows removed: the caller compares it with rows.size()
    bool voucherMissing = false;// no header took the total
    bool voucherTransferred = false; // the header still there is transferred: nothing written
    Money total;                // the voucher's total now
};
RestoredReduction restoreReducedLines(db::Connection& connection, const QList<ArchiveRow>& rows,
                                      const std::optional<VoucherHeader>& newHeader);

} // namespace ledger
