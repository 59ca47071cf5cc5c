#pragma once

#include "ledger/ledger.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace db { class Connection; }

// The shared writes of the ledger: storing a voucher with its lines, removing lines under one of
// the ledger's rules, keeping a voucher's total equal to its lines. They run inside the caller's
// unit of work (the caller writes its audit record there too) and report what they could not do
// instead of passing over it: a line that another desk froze meanwhile is never written, and the
// caller learns which one it was.
namespace ledger {

// Which lines a removal or change may touch, from the loosest to the strictest.
enum class LineRule {
    Open,                    // unpaid: THSFISNO 0 or empty
    Schedulable,             // unpaid, and in no plan, no restructuring, not under enforcement
    UnfrozenButDeclaration,  // the whole frozen-line rule except the declaration link
    Unfrozen,                // the whole frozen-line rule (lineGuard is None)
};
// The rule as SQL on `alias` (empty for the bare table).
QString lineRuleSql(LineRule rule, const QString& alias = {});
// The rule for one line read back, with its voucher's dispatch-list number.
bool lineMeets(LineRule rule, const LedgerLine& line, qint64 voucherIRSNO);

// Draws `count` consecutive line numbers from GEN_HARNO in one step where the engine can (the
// first is returned), else one by one as the lines are stored (0 is returned).
qint64 reserveLineNumbers(db::Connection& connection, qsizetype count);

// Stores a voucher header as given (DUZ and ACIK cut to their widths; an invalid TARIH stored
// empty).
void insertVoucherHeader(db::Connection& connection, const VoucherHeader& header);
// The same for several headers, with one prepared statement.
void insertVoucherHeaders(db::Connection& connection, const QList<VoucherHeader>& headers);

// Stores lines as given; a line with HARNO 0 gets the next number and keeps it in `lines`. TEFE,
// KATS, EICRNO and ETUTAR are the schedules' and the enforcement's parts of a line: a part left
// unset is stored empty, as every writer that had no such part always stored it.
struct LineExtras {
    std::optional<Money> TEFE;
    std::optional<Money> KATS;
    std::optional<qint64> EICRNO;
    std::optional<Money> ETUTAR;
};
void insertLines(db::Connection& connection, QList<LedgerLine>& lines, const QList<LineExtras>& extras = {});

// A new voucher with its lines, in one go: the voucher number is drawn when THKFISNO is 0, the
// lines take the header's revenue type, registry, taxpayer and voucher number, and the header's
// TUTAR is the exact sum of TUTAR + KDV of the lines. Returns the header as stored.
VoucherHeader addVoucher(db::Connection& connection, VoucherHeader header, QList<LedgerLine>& lines,
                         const QList<LineExtras>& extras = {});

// The header's total kept equal to its lines after lines were removed, moved or changed.
enum class WhenEmpty { Keep, Remove };
struct VoucherTotal {
    Money total;           // the sum of TUTAR + KDV of its lines now
    int lines = 0;         // how many lines it has now
    bool removed = false;  // it had none left and was removed (WhenEmpty::Remove)
    bool missing = false;  // no header was found to carry the total
};
VoucherTotal settleVoucherTotal(db::Connection& connection, const QString& TUR, const VoucherKey& key,
                                WhenEmpty whenEmpty);

// settleVoucherTotal for several vouchers of one taxpayer, in their order, with one prepared
// statement each for the read, the total and the removal (a plan may touch hundreds of vouchers).
QList<VoucherTotal> settleVoucherTotals(db::Connection& connection, const QString& TUR, qint64 TEKSICNO, qint64 MUKNO,
                                        const QList<qint64>& THKFISNOs, WhenEmpty whenEmpty);

// Removes a header (its lines are the caller's business); returns the rows removed.
int deleteVoucherHeader(db::Connection& connection, const QString& TUR, const VoucherKey& key);

// Removes the named lines of a voucher, each only while it meets `rule`. Returns the numbers that
// were not removed (paid, planned, transferred or gone meanwhile); the caller decides whether
// that undoes its unit.
QList<qint64> deleteLines(db::Connection& connection, const QString& TUR, const VoucherKey& key,
                          const QList<qint64>& HARNOs, LineRule rule);

// deleteLines for lines of several vouchers of one taxpayer (voucher number, line number), with
// one prepared statement; returns the line numbers not removed.
QList<qint64> deleteLines(db::Connection& connection, const QString& TUR, qint64 TEKSICNO, qint64 MUKNO,
                          const QList<QPair<qint64, qint64>>& lines, LineRule rule);

} // namespace ledger
