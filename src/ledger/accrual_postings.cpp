/*
 * Changes, removes, archives and restores accrual vouchers, whose headers are in TAHAK and whose
 * lines are in THKTHS. The conditions that protect a row sit in the WHERE clause of the write
 * itself, and the affected row count tells whether they held, so there is no gap between a check
 * and its write. A reduction runs archiveReducedLines() and then settleReducedVoucher();
 * restoreReducedLines() goes the other way. Nothing here commits or rolls back, so a partial
 * result stays in the caller's unit until the caller decides.
 */
#include "ledger/accrual_postings.h"

#include "ledger/accounts_standing.h"

#include "platform/db/connection.h"

#include <QVariant>
#include <map>
#include <tuple>

namespace ledger {

namespace {

// TAHAK and THKTHS share these key columns, so one clause serves both. It starts with a space and
// ends in a condition, which lets callers append it directly and add further AND parts.
const QString kOwnVoucherWhere =
    QStringLiteral(" WHERE TUR=" ZERPA_OWN_TUR " AND TEKSICNO=:TSN AND MUKNO=:MUK AND THKFISNO=:TFN");

// The names must match the placeholders in kOwnVoucherWhere. Callers append their own parameters
// under other names.
db::Params keyParams(const VoucherKey& key)
{
    return {{"TSN", key.TEKSICNO}, {"MUK", key.MUKNO}, {"TFN", key.THKFISNO}};
}

} // namespace

bool changeVoucherLine(db::Connection& connection, const VoucherKey& key, const LedgerLine& line)
{
    db::Params p = keyParams(key);
    p.append({{"H", line.HARNO},
              {"YHKOD", line.YHKOD},
              {"YIL", line.YIL},
              {"DONEM", line.DONEM},
              {"VTAR", line.VTAR},
              {"TUTAR", line.TUTAR.toVariant()},
              {"KDV", line.KDV.toVariant()},
              {"TAKNO", line.TAKNO}});
    if (connection.exec("UPDATE THKTHS SET YHKOD=:YHKOD,YIL=:YIL,DONEM=:DONEM,VTAR=:VTAR,TUTAR=:TUTAR,KDV=:KDV,"
                        "TAKNO=:TAKNO" + kOwnVoucherWhere + " AND HARNO=:H AND " + lineRuleSql(LineRule::Unfrozen),
                        p) != 1)
        return false;
    // Reached only after the line was changed. A missing account raises an error instead of
    // returning false, so the update before it must be undone by the caller's unit.
    requireAccountsStand(connection, {line.YHKOD});
    return true;
}

bool reviseVoucherHeader(db::Connection& connection, const VoucherKey& key, const QString& THSDUR,
                         const QString& ACIK, const Money& TUTAR)
{
    db::Params p = keyParams(key);
    p.append({{"THSDUR", THSDUR}, {"ACIK", descriptionText(ACIK)}, {"TUTAR", TUTAR.toVariant()}});
    // COALESCE makes an empty IRSNO count as not transferred: NULL and 0 let the update through,
    // 15 blocks it and the result is false.
    return connection.exec("UPDATE TAHAK SET THSDUR=:THSDUR,ACIK=:ACIK,TUTAR=:TUTAR" + kOwnVoucherWhere +
                               " AND COALESCE(IRSNO,0)<=0",
                           p) == 1;
}

VoucherRemoval removeAccrualVoucher(db::Connection& connection, const VoucherKey& key, const QList<qint64>& HARNOs)
{
    // The order matters: lines first, then the count, then the header, so a header is not deleted
    // while lines still name it. deleteLines() returns the lines it could not remove, and one such
    // line is enough to stop here.
    if (!deleteLines(connection, kRevenueType, key, HARNOs, LineRule::UnfrozenButDeclaration).isEmpty())
        return VoucherRemoval::LineKept;
    if (connection.scalar("SELECT COUNT(*) FROM THKTHS" + kOwnVoucherWhere, keyParams(key)).toInt() != 0)
        return VoucherRemoval::LinesLeft;
    if (connection.exec("DELETE FROM TAHAK" + kOwnVoucherWhere + " AND COALESCE(IRSNO,0)<=0", keyParams(key)) != 1)
        return VoucherRemoval::HeaderKept;
    return VoucherRemoval::Removed;
}

QList<qint64> archiveReducedLines(db::Connection& connection, const QList<ArchiveRow>& rows)
{
    // Archive rows are written before the lines are deleted. A line that ends up in the returned
    // list therefore has its archive row already, and is in both tables unless the caller rolls
    // back.
    insertArchiveRows(connection, rows);
    // By voucher, in voucher order: every desk removes in the same order.
    std::map<std::tuple<QString, qint64, qint64, qint64>, QList<qint64>> byVoucher;
    // Rows for vouchers 12, 10 and 12 under the same type and taxpayer become two deletions:
    // voucher 10 with one line, then voucher 12 with two.
    for (const ArchiveRow& r : rows) byVoucher[{r.TUR, r.TEKSICNO, r.MUKNO, r.THKFISNO}].append(r.HARNO);
    QList<qint64> kept;
    for (const auto& [voucher, HARNOs] : byVoucher) {
        const auto& [TUR, TEKSICNO, MUKNO, THKFISNO] = voucher;
        kept += deleteLines(connection, TUR, {TEKSICNO, MUKNO, THKFISNO}, HARNOs, LineRule::Schedulable);
    }
    return kept;
}

VoucherTotal settleReducedVoucher(db::Connection& connection, const VoucherKey& key)
{
    // Keep leaves the empty header in place, because its deletion depends on the YFISNO condition
    // below.
    VoucherTotal r = settleVoucherTotal(connection, kRevenueType, key, WhenEmpty::Keep);
    if (r.missing || r.lines > 0) return r;
    // A voucher a restructuring names stays, so that its cancellation finds it.
    r.removed = connection.exec("DELETE FROM TAHAK" + kOwnVoucherWhere + " AND COALESCE(YFISNO,0)=0", keyParams(key)) == 1;
    return r;
}

RestoredReduction restoreReducedLines(db::Connection& connection, const QList<ArchiveRow>& rows,
                                      const std::optional<VoucherHeader>& newHeader)
{
    RestoredReduction r;
    if (rows.isEmpty()) return r;
    const ArchiveRow& first = rows.first();
    // The first row supplies type and key for the whole list, so rows of a second voucher would be
    // written under the first one's number.
    const VoucherKey key{first.TEKSICNO, first.MUKNO, first.THKFISNO};
    // The header found as the total is set below: a transferred one keeps what accounting took.
    if (!newHeader &&
        connection
                .scalar("SELECT COUNT(*) FROM TAHAK WHERE TUR=:TT AND MUKNO=:MK AND THKFISNO=:TFN AND IRSNO>0",
                        {{"TT", first.TUR}, {"MK", key.MUKNO}, {"TFN", key.THKFISNO}})
                .toInt() > 0) {
        r.voucherTransferred = true;
        return r;
    }
    if (newHeader) insertVoucherHeader(connection, *newHeader);
    QList<LedgerLine> lines;
    for (const ArchiveRow& a : rows) {
        LedgerLine l;
        // The original line number is kept, so ILGNO and other references by number still fit.
        l.HARNO = a.HARNO;
        l.TUR = first.TUR;
        l.THKFISNO = key.THKFISNO;
        l.TEKSICNO = key.TEKSICNO;
        l.MUKNO = key.MUKNO;
        l.VTAR = a.VTAR;
        l.YIL = a.YIL;
        l.DONEM = a.DONEM;
        l.YHKOD = a.YHKOD;
        l.TUTAR = a.TUTAR;
        l.KDV = a.KDV;
        l.ILGNO = a.ILGNO;
        l.TAKNO = 1;
        lines.append(l);
    }
    insertLines(connection, lines);
    r.restored = int(lines.size());
    r.archiveRemoved = connection.exec("DELETE FROM ESTHK WHERE TUR=:TT AND TEKSICNO=:TSN AND MUKNO=:MK AND ISLTUR=:IT "
                                       "AND THKFISNO=:TFN",
                                       {{"TT", first.TUR},
                                        {"TSN", key.TEKSICNO},
                                        {"MK", key.MUKNO},
                                        {"IT", first.ISLTUR},
                                        {"TFN", key.THKFISNO}});
    // The header carries the sum of its lines, whatever it carried before; it is found by its
    // number, as the reduction list names it.
    r.total = storedLinesTotal(connection, first.TUR, key);
    // The total was read after the insert, so it covers restored lines and those that had stayed:
    // 300 left plus 200 restored gives 500. Anything but exactly one updated header is reported as
    // missing.
    r.voucherMissing = connection.exec("UPDATE TAHAK SET TUTAR=:T WHERE TUR=:TT AND MUKNO=:MK AND THKFISNO=:TFN",
                                       {{"T", r.total.toVariant()},
                                        {"TT", first.TUR},
                                        {"MK", key.MUKNO},
                                        {"TFN", key.THKFISNO}}) != 1;
    return r;
}

} // namespace ledger
