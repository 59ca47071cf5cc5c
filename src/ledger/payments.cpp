/*
 * Writes and reads the two sides of a payment: the TAHSIL row and the THSFISNO, MAKNO, BELGENO and
 * GEC it leaves on THKTHS lines. The link is the voucher number alone, so lines must be read
 * before they are freed; afterwards nothing ties them to the voucher. A change locks the row,
 * frees the dropped lines, marks the kept ones and writes the header. Nothing here commits, and
 * refusals come back as lists, counts or false for the caller to act on.
 */
#include "ledger/payments.h"

#include "common/codes.h"
#include "ledger/ledger.h"
#include "platform/db/connection.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace ledger {

namespace {

// Fits both TAHSIL and THKTHS, as the two tables name these columns alike. On THKTHS the voucher
// number must be above 0, because 0 would match the taxpayer's open lines.
const QString kVoucherWhere =
    QStringLiteral(" WHERE TUR=" ZERPA_OWN_TUR " AND TEKSICNO=:TSN AND MUKNO=:MUK AND THSFISNO=:THSF");

db::Params keyParams(const CollectionKey& key)
{
    return {{"TSN", key.TEKSICNO}, {"MUK", key.MUKNO}, {"THSF", key.THSFISNO}};
}

// The insert and the update use exactly these placeholders, so a column added to one statement
// needs its value here and a place in the other. Texts are cut here, which gives both statements
// the same widths.
db::Params headerParams(const CollectionHeader& h)
{
    return keyParams(h.key()) + db::Params{{"TR", h.TARIH},
                                           {"OT", h.ODTUR},
                                           {"DUZ", issuerText(h.DUZ)},
                                           {"AC", descriptionText(h.ACIK)},
                                           {"VN", h.VEZNO},
                                           {"SR", h.SERI.left(kCollectionSeriesWidth)},
                                           {"U", h.USRNO},
                                           {"T", h.TUTAR.toVariant()},
                                           {"MK", h.MAKNO},
                                           {"BN", h.BELGENO}};
}

} // namespace

PaidLineMarker::PaidLineMarker(db::Connection& connection, const CollectionPayment& payment)
    : payment_(payment)
{
    // Open or already this voucher's (a change marks its kept lines again), never under
    // enforcement, and at the amount and VAT the cashier was shown: a line paid or re-priced at
    // another desk since the pick changes no row.
    statement_ = std::make_unique<db::Query>(
        connection, "UPDATE THKTHS SET THSFISNO=:THSF, MAKNO=:MK, BELGENO=:BN, GEC=:G WHERE TUR=" ZERPA_OWN_TUR
                    " AND TEKSICNO=:TSN AND MUKNO=:MUK AND THKFISNO=:TFN AND HARNO=:HN AND (" +
                        openLineSql() + " OR THSFISNO=:OWN) AND COALESCE(ICRANO,0)<=0"
                                        " AND ABS(COALESCE(TUTAR,0)-:TU)<" ZERPA_MONEY_TOLERANCE
                                        " AND ABS(COALESCE(KDV,0)-:KD)<" ZERPA_MONEY_TOLERANCE);
}

// Defined here because the header only forward-declares db::Query, and unique_ptr needs the
// complete type to delete it.
PaidLineMarker::~PaidLineMarker() = default;

// The row count is the verdict: the WHERE tests and the write are one statement, so no other desk
// can get between them. OWN repeats the voucher number for the test against the stored THSFISNO,
// which lets a line already marked by this voucher pass again with a new GEC.
bool PaidLineMarker::mark(const PaidLine& line)
{
    db::Query& mark = *statement_;
    mark.bind(keyParams(payment_.key())).bind("OWN", payment_.THSFISNO);
    mark.bind("MK", payment_.MAKNO).bind("BN", payment_.BELGENO).bind("G", line.GEC.toVariant());
    mark.bind("TFN", line.THKFISNO).bind("HN", line.HARNO);
    mark.bind("TU", line.TUTAR.toVariant()).bind("KD", line.KDV.toVariant());
    return mark.exec().rowsAffected() == 1;
}

// Goes on after a refusal, so the caller gets the full list of refused lines while the others are
// already marked in its unit. A line named twice is not refused: the second pass matches as the
// voucher's own.
QList<PaidLine> markLinesPaid(db::Connection& connection, const CollectionPayment& payment,
                              const QList<PaidLine>& lines)
{
    QList<PaidLine> refused;
    if (lines.isEmpty()) return refused;
    PaidLineMarker marker(connection, payment);
    for (const PaidLine& line : lines)
        if (!marker.mark(line)) refused.append(line);
    return refused;
}

QList<PaidLine> paidLines(db::Connection& connection, const CollectionKey& voucher)
{
    auto q = connection.prepare("SELECT THKFISNO, HARNO, TUTAR, KDV, GEC FROM THKTHS" + kVoucherWhere);
    q.bind(keyParams(voucher)).exec();
    QList<PaidLine> lines;
    while (q.next())
        lines.append({q.value(0).toLongLong(), q.value(1).toLongLong(), Money::fromVariant(q.value(2)),
                      Money::fromVariant(q.value(3)), Money::fromVariant(q.value(4))});
    // Sorted here: an ORDER BY would walk the line-number index of the whole ledger.
    std::sort(lines.begin(), lines.end(), [](const PaidLine& a, const PaidLine& b) {
        return std::pair(a.THKFISNO, a.HARNO) < std::pair(b.THKFISNO, b.HARNO);
    });
    return lines;
}

// For lines of 100 + 20 + 5 and 50 + 10 + 0 the total is 185. The charge counts only while the
// lines are marked, since freeing sets GEC to 0.
Money paidLinesTotal(db::Connection& connection, const CollectionKey& voucher)
{
    auto q = connection.prepare("SELECT TUTAR, KDV, GEC FROM THKTHS" + kVoucherWhere);
    q.bind(keyParams(voucher)).exec();
    Money total;
    while (q.next())
        total += Money::fromVariant(q.value(0)) + Money::fromVariant(q.value(1)) + Money::fromVariant(q.value(2));
    return total;
}

int freeCollectionLines(db::Connection& connection, const CollectionKey& voucher)
{
    return connection.exec("UPDATE THKTHS SET THSFISNO=0, MAKNO=0, BELGENO=0, GEC=0" + kVoucherWhere,
                           keyParams(voucher));
}

// A line named twice comes back as not freed, because its first pass has already set THSFISNO to
// 0.
QList<PaidLine> freeCollectionLines(db::Connection& connection, const CollectionKey& voucher,
                                    const QList<PaidLine>& lines)
{
    QList<PaidLine> kept;
    if (lines.isEmpty()) return kept;
    db::Query free(connection, "UPDATE THKTHS SET THSFISNO=0, MAKNO=0, BELGENO=0, GEC=0" + kVoucherWhere +
                                   " AND THKFISNO=:TFN AND HARNO=:HN");
    for (const PaidLine& line : lines) {
        free.bind(keyParams(voucher)).bind("TFN", line.THKFISNO).bind("HN", line.HARNO);
        if (free.exec().rowsAffected() != 1) kept.append(line);
    }
    return kept;
}

// If the voucher carries (7,1), (7,2) and (8,1) and `kept` names (7,1) and (8,1), only (7,2) is
// freed. Amounts play no part in the match, so a kept line with a new charge stays marked until it
// is marked again.
QList<PaidLine> freeLinesNoLongerPicked(db::Connection& connection, const CollectionKey& voucher,
                                        const QList<PaidLine>& kept)
{
    QSet<std::pair<qint64, qint64>> keep;
    for (const PaidLine& line : kept) keep.insert({line.THKFISNO, line.HARNO});
    QList<PaidLine> dropped;
    for (const PaidLine& line : paidLines(connection, voucher))
        if (line.THKFISNO > 0 && line.HARNO > 0 && !keep.contains({line.THKFISNO, line.HARNO}))
            dropped.append(line);
    return freeCollectionLines(connection, voucher, dropped);
}

std::optional<LockedCollectionVoucher> lockCollectionVoucher(db::Connection& connection, const CollectionKey& voucher)
{
    // The lock suffix has to end the statement, after the WHERE.
    auto q = connection.prepare("SELECT THSTUR, VEZ, IRSNO, MAKNO, TARIH, TUTAR FROM TAHSIL" + kVoucherWhere +
                                connection.dialect().lockSuffix());
    q.bind(keyParams(voucher)).exec();
    if (!q.next()) return std::nullopt;
    LockedCollectionVoucher v;
    v.THSTUR = q.value(0).toString().trimmed();
    v.VEZ = q.value(1).toString().trimmed();
    v.IRSNO = q.value(2).toLongLong();
    v.MAKNO = q.value(3).toLongLong();
    v.TARIH = q.value(4).toDate();
    v.TUTAR = Money::fromVariant(q.value(5));
    return v;
}

void insertCollectionVoucher(db::Connection& connection, const CollectionHeader& header)
{
    connection.exec("INSERT INTO TAHSIL (TUR, TEKSICNO, THSFISNO, TARIH, MUKNO, ODTUR, DUZ, ACIK, VEZNO, SERI, USRNO,"
                    " TUTAR, MAKNO, THSTUR, BELGENO) VALUES (" ZERPA_OWN_TUR ", :TSN, :THSF, :TR, :MUK, :OT, :DUZ, :AC,"
                    " :VN, :SR, :U, :T, :MK, 'N', :BN)",
                    headerParams(header));
}

// THSTUR, VEZ and IRSNO are neither written nor tested, so the caller judges them from the row
// lockCollectionVoucher returned.
bool updateCollectionVoucher(db::Connection& connection, const CollectionHeader& header)
{
    return connection.exec("UPDATE TAHSIL SET TARIH=:TR, ODTUR=:OT, DUZ=:DUZ, ACIK=:AC, VEZNO=:VN, SERI=:SR, USRNO=:U,"
                           " TUTAR=:T, MAKNO=:MK, BELGENO=:BN" +
                               kVoucherWhere,
                           headerParams(header)) == 1;
}

// Lines not freed beforehand would keep a THSFISNO above 0 and so never count as open again.
bool deleteCollectionVoucher(db::Connection& connection, const CollectionKey& voucher)
{
    return connection.exec("DELETE FROM TAHSIL" + kVoucherWhere, keyParams(voucher)) == 1;
}

// Touches only the header; the total of 0 agrees with paidLinesTotal once the lines have been
// freed.
bool cancelCollectionVoucher(db::Connection& connection, const CollectionKey& voucher)
{
    return connection.exec("UPDATE TAHSIL SET THSTUR='İ', ACIK='İPTAL', TUTAR=0" + kVoucherWhere, keyParams(voucher)) == 1;
}

} // namespace ledger
