/*
 * Marks accrual and collection vouchers with the number of the transfer (IRSNO) that carried them,
 * clears those marks, and keeps a copy in TERSKAYIT of a transferred collection being cancelled so
 * that a later transfer can reverse it. A kept row holds two numbers: IRSNO, the transfer that
 * posted it, and TERSIRS, the one that reverses it, null or 0 while it waits.
 * recordCancelledPosting reads the collection and its lines from their own tables, so it has to
 * run while they are still there. The reversal functions then work on the kept rows alone, and the
 * share functions cut amounts to whole kuruş. Nothing here starts or commits a transaction.
 */
#include "ledger/transfer_stamps.h"

#include "common/codes.h"
#include "ledger/payments.h"
#include "platform/db/connection.h"

#include <QStringList>
#include <algorithm>
#include <tuple>
#include <stdexcept>

namespace ledger {

// The name goes into SQL text as it is, so it comes from this fixed pair and not from a caller's
// string.
QString stampedTable(StampedVouchers vouchers)
{
    switch (vouchers) {
    case StampedVouchers::Accrual: return QStringLiteral("TAHAK");
    case StampedVouchers::Collection: return QStringLiteral("TAHSIL");
    }
    throw std::invalid_argument("unknown voucher table");
}

// The outer parentheses matter: callers append further conditions with AND, which would otherwise
// bind to the second half of the OR alone. Null and 0 both count as unstamped.
QString unstampedVoucherSql(const QString& alias)
{
    const QString column = alias.isEmpty() ? QStringLiteral("IRSNO") : alias + QStringLiteral(".IRSNO");
    return "(" + column + " IS NULL OR " + column + "=0)";
}

// With TAHSIL and alias V this gives "UPDATE TAHSIL V SET IRSNO=:IRSNO WHERE (V.IRSNO IS NULL OR
// V.IRSNO=0)" followed by the condition. The condition is joined without a separator, so it has to
// bring its own leading " AND ".
QString stampStatement(StampedVouchers vouchers, const VoucherSelection& selection)
{
    QString table = stampedTable(vouchers);
    if (!selection.alias.isEmpty()) table += ' ' + selection.alias;
    return "UPDATE " + table + " SET IRSNO=:IRSNO WHERE " + unstampedVoucherSql(selection.alias) + selection.condition;
}

// Vouchers that already carry a number are not touched, so the count returned is that of the newly
// stamped ones. The selection's parameters share one statement with :IRSNO and must not use that
// name for another value.
int stampVouchers(db::Connection& connection, StampedVouchers vouchers, const VoucherSelection& selection,
                  qint64 IRSNO)
{
    auto q = connection.prepare(stampStatement(vouchers, selection));
    q.bind(QStringLiteral("IRSNO"), IRSNO);
    q.bind(selection.params);
    q.exec();
    return q.rowsAffected();
}

int removeStamps(db::Connection& connection, StampedVouchers vouchers, const QList<qint64>& IRSNOs)
{
    // Placeholders restart at :N0 in each batch; 1200 numbers run as 500, 500 and 200. An empty
    // list never enters the loop, so no statement with an empty IN () is sent and the result is 0.
    constexpr qsizetype kBatch = 500;
    int reopened = 0;
    for (qsizetype from = 0; from < IRSNOs.size(); from += kBatch) {
        QStringList names;
        db::Params params;
        for (qsizetype i = from; i < std::min(IRSNOs.size(), from + kBatch); ++i) {
            names << QStringLiteral(":N%1").arg(i - from);
            params.append({QStringLiteral("N%1").arg(i - from), IRSNOs[i]});
        }
        reopened += connection.exec("UPDATE " + stampedTable(vouchers) + " SET IRSNO=NULL WHERE IRSNO IN (" +
                                        names.join(',') + ")",
                                    params);
    }
    return reopened;
}

namespace {

// Runs `statement` (ending in " IN (") for the numbers in batches of 500.
int forNumbers(db::Connection& connection, const QString& statement, const QList<qint64>& numbers)
{
    constexpr qsizetype kBatch = 500;
    int changed = 0;
    for (qsizetype from = 0; from < numbers.size(); from += kBatch) {
        QStringList names;
        db::Params params;
        for (qsizetype i = from; i < std::min(numbers.size(), from + kBatch); ++i) {
            names << QStringLiteral(":N%1").arg(i - from);
            params.append({QStringLiteral("N%1").arg(i - from), numbers[i]});
        }
        changed += connection.exec(statement + names.join(',') + ")", params);
    }
    return changed;
}

// One column list serves both the INSERT and the SELECT. readPostings reads by position and the
// INSERT lists its values in this order, so a column added or moved here has to change in both
// places.
const QString kPostingColumns = QStringLiteral(
    "TUR,THSFISNO,SIRA,TEKSICNO,MUKNO,MAKNO,BELGENO,ODTUR,THSTUR,IRSNO,IRSYIL,THKFISNO,HARNO,YIL,DONEM,YHKOD,TUTAR,KDV,GEC,"
    "TERSIRS");

} // namespace

// Returns the rows kept. It is 0 when the collection is not found, carries no transfer number, is
// of neither type N nor T, or is of type N with no lines.
int recordCancelledPosting(db::Connection& connection, const CollectionKey& voucher)
{
    const db::Params key{{"TSN", voucher.TEKSICNO}, {"MUK", voucher.MUKNO}, {"THSF", voucher.THSFISNO}};
    // The LEFT JOIN keeps a collection whose IRSALIYE row is gone; its IRSYIL is then empty.
    auto v = connection.prepare("SELECT V.IRSNO, V.THSTUR, V.ODTUR, V.MAKNO, V.BELGENO, V.TUTAR, I.YIL FROM TAHSIL V"
                                " LEFT JOIN IRSALIYE I ON I.IRSNO=V.IRSNO"
                                " WHERE V.TUR=" ZERPA_OWN_TUR " AND V.TEKSICNO=:TSN AND V.MUKNO=:MUK AND V.THSFISNO=:THSF");
    v.bind(key).exec();
    if (!v.next()) return 0;
    CancelledPosting head;
    head.TUR = kOwnRevenueType;
    head.THSFISNO = voucher.THSFISNO;
    head.TEKSICNO = voucher.TEKSICNO;
    head.MUKNO = voucher.MUKNO;
    head.IRSNO = v.value(0).toLongLong();
    head.THSTUR = v.value(1).toString().trimmed();
    head.ODTUR = v.value(2).toString().trimmed();
    head.MAKNO = v.value(3).toLongLong();
    head.BELGENO = v.value(4).toLongLong();
    const Money total = Money::fromVariant(v.value(5));
    head.IRSYIL = v.value(6).toString().trimmed();
    // A null IRSNO reads as 0, so a collection never transferred stops here: no transfer posted it
    // and there is nothing to reverse.
    if (head.IRSNO <= 0) return 0;

    QList<CancelledPosting> rows;
    if (head.THSTUR == QLatin1String("N")) {
        auto l = connection.prepare("SELECT THKFISNO, HARNO, YIL, DONEM, YHKOD, TUTAR, KDV, GEC FROM THKTHS"
                                    " WHERE TUR=" ZERPA_OWN_TUR " AND TEKSICNO=:TSN AND MUKNO=:MUK AND THSFISNO=:THSF");
        l.bind(key).exec();
        while (l.next()) {
            // Each row starts as a copy of the head, so it carries the collection's keys and
            // transfer number, and only the line's own fields are filled in.
            CancelledPosting r = head;
            r.THKFISNO = l.value(0).toLongLong();
            r.HARNO = l.value(1).toLongLong();
            r.YIL = l.value(2).toString().trimmed();
            r.DONEM = l.value(3).toInt();
            r.YHKOD = l.value(4).toString().trimmed();
            r.TUTAR = Money::fromVariant(l.value(5));
            r.KDV = Money::fromVariant(l.value(6));
            r.GEC = Money::fromVariant(l.value(7));
            rows.append(r);
        }
        // The query has no ORDER BY, and SIRA is numbered from this order. Lines (12,2), (9,4),
        // (12,1) get SIRA 3, 1 and 2.
        std::sort(rows.begin(), rows.end(), [](const CancelledPosting& a, const CancelledPosting& b) {
            return std::pair(a.THKFISNO, a.HARNO) < std::pair(b.THKFISNO, b.HARNO);
        });
    } else if (head.THSTUR == QLatin1String("T")) {
        // An instalment collection was posted through the summary's instalment total.
        CancelledPosting r = head;
        // The whole total goes into TUTAR, which is the only amount postedAmount reads for type T.
        r.TUTAR = total;
        rows.append(r);
    }
    auto insert = connection.prepare(
        "INSERT INTO TERSKAYIT(" + kPostingColumns +
        ",KAYTAR) VALUES (:TUR,:THSF,:SIRA,:TSN,:MUK,:MAK,:BEL,:OT,:TT,:IRS,:IY,:TFN,:HN,:YIL,:DON,:YH,:TU,:KD,:GE,NULL,"
        "CURRENT_TIMESTAMP)");
    int SIRA = 0;
    for (const CancelledPosting& r : rows) {
        insert.bind({{"TUR", r.TUR},          {"THSF", r.THSFISNO},     {"SIRA", ++SIRA},         {"TSN", r.TEKSICNO},
                     {"MUK", r.MUKNO},        {"MAK", r.MAKNO},         {"BEL", r.BELGENO},       {"OT", r.ODTUR},
                     {"TT", r.THSTUR},        {"IRS", r.IRSNO},         {"IY", r.IRSYIL},         {"TFN", r.THKFISNO},
                     {"HN", r.HARNO},         {"YIL", r.YIL},           {"DON", r.DONEM},         {"YH", r.YHKOD},
                     {"TU", r.TUTAR.toVariant()}, {"KD", r.KDV.toVariant()}, {"GE", r.GEC.toVariant()}});
        insert.exec();
    }
    return SIRA;
}

namespace {

// The kept rows a transfer of revenue type `TUR` ("0" or empty: every type) reverses: not
// reversed yet, and their own transfer settled (no pending record). One condition for the stamp
// and for the rows shown as waiting, so a dispatch list shows what its transfer carries.
QString waitingCondition(const QString& TUR, db::Params& params)
{
    // The columns are qualified with the full table name because IRSBEKLE has an IRSNO too; a
    // statement using this condition must therefore not give TERSKAYIT an alias.
    QString sql = QStringLiteral("(TERSKAYIT.TERSIRS IS NULL OR TERSKAYIT.TERSIRS=0)"
                                 " AND NOT EXISTS (SELECT 1 FROM IRSBEKLE B WHERE B.IRSNO=TERSKAYIT.IRSNO)");
    const QString type = TUR.trimmed();
    if (!type.isEmpty() && type != QLatin1String("0")) {
        sql += QStringLiteral(" AND TERSKAYIT.TUR=:TUR");
        params.append({"TUR", type});
    }
    return sql;
}

QList<CancelledPosting> readPostings(db::Query& q)
{
    QList<CancelledPosting> rows;
    while (q.next()) {
        CancelledPosting r;
        r.TUR = q.value(0).toString().trimmed();
        r.THSFISNO = q.value(1).toLongLong();
        r.SIRA = q.value(2).toInt();
        r.TEKSICNO = q.value(3).toLongLong();
        r.MUKNO = q.value(4).toLongLong();
        r.MAKNO = q.value(5).toLongLong();
        r.BELGENO = q.value(6).toLongLong();
        r.ODTUR = q.value(7).toString().trimmed();
        r.THSTUR = q.value(8).toString().trimmed();
        r.IRSNO = q.value(9).toLongLong();
        r.IRSYIL = q.value(10).toString().trimmed();
        r.THKFISNO = q.value(11).toLongLong();
        r.HARNO = q.value(12).toLongLong();
        r.YIL = q.value(13).toString().trimmed();
        r.DONEM = q.value(14).toInt();
        r.YHKOD = q.value(15).toString().trimmed();
        r.TUTAR = Money::fromVariant(q.value(16));
        r.KDV = Money::fromVariant(q.value(17));
        r.GEC = Money::fromVariant(q.value(18));
        r.TERSIRS = q.value(19).toLongLong();
        // A null, from a missing IRSHES row or an empty PAYYUV, reads as an empty string and so as
        // false.
        r.sharesPosted = q.value(20).toString().trimmed() == QLatin1String("E");
        rows.append(r);
    }
    std::sort(rows.begin(), rows.end(), [](const CancelledPosting& a, const CancelledPosting& b) {
        return std::tie(a.TUR, a.THSFISNO, a.SIRA) < std::tie(b.TUR, b.THSFISNO, b.SIRA);
    });
    return rows;
}

// The kept rows with what their transfer kept of its rounding (IRSHES.PAYYUV, empty for a transfer
// kept before it, none for one made before its accounts were kept).
QString selectPostings(const QString& where)
{
    // A subquery in place of a join keeps a posting whose transfer has no IRSHES row. It needs at
    // most one such row per IRSNO, and its value is column 20, after the twenty shared ones.
    return QStringLiteral("SELECT ") + kPostingColumns +
           QStringLiteral(",(SELECT H.PAYYUV FROM IRSHES H WHERE H.IRSNO=TERSKAYIT.IRSNO) FROM TERSKAYIT WHERE ") + where;
}

} // namespace

// TUTAR 100, KDV 20 and GEC 5 give 125 for a line.
Money postedAmount(const CancelledPosting& row)
{
    if (row.THSTUR == QLatin1String("T")) return row.TUTAR;
    return row.TUTAR + row.KDV + row.GEC;
}

QList<TransferShare> voucherShares(const QList<VoucherPart>& parts)
{
    QList<TransferShare> shares;
    Money exact;
    Money rounded;
    // The kuruş the running sum reaches once `amount` is added, less what was taken before.
    const auto take = [&](Money amount) {
        exact += amount;
        const Money now = takenAmount(exact);
        const Money share = now - rounded;
        rounded = now;
        return share;
    };
    for (const VoucherPart& p : parts) {
        TransferShare s;
        s.pastYears = take(p.pastYearsPrincipal);
        // principal includes the past years' part, so that part is taken off to avoid counting it
        // twice.
        s.workYear = take(p.principal - p.pastYearsPrincipal);
        s.KDV = take(p.KDV);
        s.GEC = take(p.GEC);
        shares.append(s);
    }
    return shares;
}

Money takenAmount(Money total)
{
    return total.roundedToCents();
}

Money instalmentShare(Money total)
{
    return takenAmount(total);
}

// Stamped rows no longer meet the waiting condition, so a second run does not move them to another
// transfer.
int stampReversals(db::Connection& connection, const QString& TUR, qint64 IRSNO)
{
    db::Params params{{"IRSNO", IRSNO}};
    const QString where = waitingCondition(TUR, params);
    return connection.exec("UPDATE TERSKAYIT SET TERSIRS=:IRSNO WHERE " + where, params);
}

QList<CancelledPosting> waitingReversals(db::Connection& connection, const QString& TUR)
{
    db::Params params;
    const QString where = waitingCondition(TUR, params);
    auto q = connection.prepare(selectPostings(where));
    q.bind(params).exec();
    return readPostings(q);
}

QList<CancelledPosting> stampedReversals(db::Connection& connection, qint64 IRSNO)
{
    auto q = connection.prepare(selectPostings(QStringLiteral("TERSIRS=:IRSNO")));
    q.bind("IRSNO", IRSNO).exec();
    return readPostings(q);
}

// The rows become unreversed again and can be picked up by a later stampReversals.
int removeReversalStamps(db::Connection& connection, const QList<qint64>& IRSNOs)
{
    return forNumbers(connection, QStringLiteral("UPDATE TERSKAYIT SET TERSIRS=NULL WHERE TERSIRS IN ("), IRSNOs);
}

// Here the numbers are those of the transfers that posted the rows, not of the reversing ones. A
// row with IRSNO 7 and TERSIRS 9 survives a call for 7 until removeReversalStamps has cleared the
// 9.
int forgetCancelledPostings(db::Connection& connection, const QList<qint64>& IRSNOs)
{
    return forNumbers(connection,
                      QStringLiteral("DELETE FROM TERSKAYIT WHERE (TERSIRS IS NULL OR TERSIRS=0) AND IRSNO IN ("),
                      IRSNOs);
}

} // namespace ledger
