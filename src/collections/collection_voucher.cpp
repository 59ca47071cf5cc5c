/*
 * Reads one stored collection voucher and the ledger lines it paid; nothing here writes to the
 * database. One function fetches the TAHSIL row, a second passes that row through the screen's
 * rule for changeable vouchers, and a third gathers the matching THKTHS lines. Both queries are
 * held to ZERPA_OWN_TUR, so a row of another revenue type is not found even when its numbers
 * match.
 */
#include "collections/collection_voucher.h"
#include "common/codes.h"

#include "collections/collection_codes.h"
#include "platform/db/connection.h"

#include <algorithm>

namespace collections {

std::optional<CollectionVoucher> loadCollectionVoucher(db::Connection& connection, qint64 TEKSICNO, qint64 THSFISNO)
{
    // The values below are read by position, so a column added or moved here must shift the
    // q.value() indexes with it.
    auto q = connection.prepare(
        "SELECT THSFISNO, TEKSICNO, MUKNO, TARIH, ODTUR, DUZ, ACIK, VEZNO, SERI, USRNO, TUTAR, MAKNO, BELGENO,"
        " THSTUR, VEZ, IRSNO FROM TAHSIL WHERE TUR=" ZERPA_OWN_TUR " AND THSFISNO=:TSF AND TEKSICNO=:TSN");
    q.bind("TSF", THSFISNO).bind("TSN", TEKSICNO).exec();
    if (!q.next()) return std::nullopt;
    CollectionVoucher v;
    v.THSFISNO = q.value(0).toLongLong();
    v.TEKSICNO = q.value(1).toLongLong();
    v.MUKNO = q.value(2).toLongLong();
    v.TARIH = q.value(3).toDate();
    v.ODTUR = q.value(4).toString().trimmed();
    v.DUZ = q.value(5).toString();
    v.ACIK = q.value(6).toString();
    v.VEZNO = q.value(7).toInt();
    v.SERI = q.value(8).toString();
    v.USRNO = q.value(9).toInt();
    v.TUTAR = Money::fromVariant(q.value(10));
    v.MAKNO = q.value(11).toLongLong();
    v.BELGENO = q.value(12).toLongLong();
    // Trimmed, like VEZ below, so that column padding cannot reach the check in voucherForChange.
    v.THSTUR = q.value(13).toString().trimmed();
    v.VEZ = q.value(14).toString().trimmed();
    v.IRSNO = q.value(15).toLongLong();
    return v;
}

std::optional<CollectionVoucher> voucherForChange(db::Connection& connection, qint64 TEKSICNO, qint64 THSFISNO)
{
    auto v = loadCollectionVoucher(connection, TEKSICNO, THSFISNO);
    // A missing voucher and a refused one both give nullopt, so the caller cannot tell them apart;
    // v is tested first because the rule reads its fields.
    if (!v || !changeableOnCollectionScreen(v->THSTUR, v->VEZ)) return std::nullopt;
    return v;
}

QList<ledger::LedgerLine> collectedLines(db::Connection& connection, qint64 TEKSICNO, qint64 MUKNO,
                                           qint64 THSFISNO)
{
    // Sorted here: an ORDER BY HARNO would let the engine walk the ledger's line-number index.
    QList<ledger::LedgerLine> lines;
    auto q = connection.prepare(
        "SELECT HARNO, THKFISNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, GEC, MAKNO, BELGENO FROM THKTHS"
        " WHERE TUR=" ZERPA_OWN_TUR " AND TEKSICNO=:TSN AND MUKNO=:MUK AND THSFISNO=:TSF");
    q.bind("TSN", TEKSICNO).bind("MUK", MUKNO).bind("TSF", THSFISNO).exec();
    while (q.next()) {
        ledger::LedgerLine l;
        l.HARNO = q.value(0).toLongLong();
        l.THKFISNO = q.value(1).toLongLong();
        // TEKSICNO, MUKNO and THSFISNO are filled from the arguments: the WHERE clause already
        // holds each row to them, so they are not selected.
        l.TEKSICNO = TEKSICNO;
        l.MUKNO = MUKNO;
        l.YHKOD = q.value(2).toString();
        l.YIL = q.value(3).toString();
        l.DONEM = q.value(4).toInt();
        l.VTAR = q.value(5).toDate();
        l.TUTAR = Money::fromVariant(q.value(6));
        l.KDV = Money::fromVariant(q.value(7));
        l.GEC = Money::fromVariant(q.value(8));
        l.THSFISNO = THSFISNO;
        l.MAKNO = q.value(9).toLongLong();
        l.BELGENO = q.value(10).toLongLong();
        lines.append(l);
    }
    std::sort(lines.begin(), lines.end(),
              [](const ledger::LedgerLine& a, const ledger::LedgerLine& b) { return a.HARNO < b.HARNO; });
    return lines;
}

} // namespace collections
