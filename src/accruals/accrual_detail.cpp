/*
 * Reads a taxpayer's vouchers, their total, the lines of one voucher and the unpaid lines from
 * TAHAK and THKTHS. The first three keep to the program's own revenue type, while the debt list
 * takes whatever type the vouchers have. Results are read by column position, so a change to a
 * SELECT list must be matched in the value indexes below it.
 */
#include "accruals/accrual_detail.h"
#include "common/codes.h"

#include "platform/db/connection.h"

namespace accruals {

QList<VoucherRow> taxpayerVouchers(db::Connection& connection, qint64 MUKNO, qint64 TEKSICNO)
{
    // The voucher number settles the order of vouchers with the same date, so the list comes out
    // the same on each reading.
    auto q = connection.prepare("SELECT THKFISNO,TARIH,ACIK,TUTAR,DUZ,THSDUR FROM TAHAK"
                                " WHERE TUR=" ZERPA_OWN_TUR " AND TEKSICNO=:TSNO AND MUKNO=:MN ORDER BY TARIH DESC, THKFISNO DESC");
    q.bind("TSNO", TEKSICNO).bind("MN", MUKNO).exec();
    QList<VoucherRow> rows;
    while (q.next()) {
        VoucherRow r;
        r.THKFISNO = q.value(0).toLongLong();
        r.TARIH = q.value(1).toDate();
        r.ACIK = q.value(2).toString();
        r.TUTAR = Money::fromVariant(q.value(3));
        r.DUZ = q.value(4).toString();
        r.THSDUR = q.value(5).toString();
        rows.append(r);
    }
    return rows;
}

Money taxpayerAccrualTotal(db::Connection& connection, qint64 MUKNO, qint64 TEKSICNO)
{
    auto q = connection.prepare("SELECT TUTAR FROM TAHAK WHERE TUR=" ZERPA_OWN_TUR " AND TEKSICNO=:TSN AND MUKNO=:MK");
    q.bind("TSN", TEKSICNO).bind("MK", MUKNO).exec();
    // Added up here as Money rather than by the database, so no float sum enters the total. A
    // taxpayer without vouchers gets zero.
    Money total;
    while (q.next()) total += Money::fromVariant(q.value(0));
    return total;
}

QList<DetailLine> voucherDetailLines(db::Connection& connection, const VoucherKey& key)
{
    // Two joins to HESKOD, one for the line's own type and one for type '0', keep a line single
    // where one join over both types would return it twice. COALESCE prefers the name of the own
    // type.
    auto q = connection.prepare(
        "SELECT TH.HARNO,TH.YHKOD,COALESCE(H.YHADI,H0.YHADI) YHADI,TH.YIL,TH.DONEM,TH.THSFISNO,TH.MAKNO,TH.VTAR,"
        "TH.TUTAR,TH.KDV,TH.TAKFISNO,TH.YFISNO,TH.ICRANO,TH.ILGNO FROM THKTHS TH"
        " LEFT JOIN HESKOD H ON(H.YHKOD=TH.YHKOD AND H.TUR=TH.TUR)"
        " LEFT JOIN HESKOD H0 ON(H0.YHKOD=TH.YHKOD AND H0.TUR='0')"
        " WHERE TH.TUR=" ZERPA_OWN_TUR " AND TH.TEKSICNO=:TSNO AND TH.MUKNO=:MN AND TH.THKFISNO=:TFNO ORDER BY TH.VTAR, TH.HARNO");
    q.bind("TSNO", key.TEKSICNO).bind("MN", key.MUKNO).bind("TFNO", key.THKFISNO).exec();
    QList<DetailLine> lines;
    while (q.next()) {
        DetailLine d;
        LedgerLine& l = d.line;
        l.HARNO = q.value(0).toLongLong();
        // The three key numbers are not selected; the WHERE clause already fixes them to the
        // values of the key.
        l.THKFISNO = key.THKFISNO;
        l.TEKSICNO = key.TEKSICNO;
        l.MUKNO = key.MUKNO;
        l.YHKOD = q.value(1).toString();
        l.YIL = q.value(3).toString();
        l.DONEM = q.value(4).toInt();
        l.THSFISNO = q.value(5).toLongLong();
        l.MAKNO = q.value(6).toLongLong();
        l.VTAR = q.value(7).toDate();
        l.TUTAR = Money::fromVariant(q.value(8));
        l.KDV = Money::fromVariant(q.value(9));
        l.TAKFISNO = q.value(10).toLongLong();
        l.YFISNO = q.value(11).toLongLong();
        l.ICRANO = q.value(12).toLongLong();
        l.ILGNO = q.value(13).toLongLong();
        // The account name sits third in the SELECT list, between the columns of the line, which
        // is why index 2 is skipped above.
        d.YHADI = q.value(2).toString();
        lines.append(d);
    }
    return lines;
}

QList<UnpaidLine> unpaidLines(db::Connection& connection, qint64 TEKSICNO, qint64 MUKNO)
{
    // A line counts as unpaid when THSFISNO is null or 0. Line and voucher must agree in TUR as
    // well as in the numbers, since no condition limits the type here. The account name comes only
    // from the line's own type, without the fallback to type '0' used for the voucher's lines.
    auto q = connection.prepare(
        "SELECT T.THKFISNO,T.TARIH,H.YHADI,TH.YIL,TH.DONEM,TH.VTAR,TH.TUTAR,TH.KDV FROM TAHAK T"
        " JOIN THKTHS TH ON(TH.TUR=T.TUR AND TH.TEKSICNO=T.TEKSICNO AND TH.MUKNO=T.MUKNO AND TH.THKFISNO=T.THKFISNO)"
        " LEFT JOIN HESKOD H ON(H.YHKOD=TH.YHKOD AND H.TUR=TH.TUR)"
        " WHERE T.TEKSICNO=:TSN AND T.MUKNO=:ABN AND COALESCE(TH.THSFISNO,0)=0"
        " ORDER BY T.TARIH, T.THKFISNO, TH.VTAR, TH.HARNO");
    // The parameters come in the order TEKSICNO, MUKNO, the other way round from taxpayerVouchers
    // and taxpayerAccrualTotal.
    q.bind("TSN", TEKSICNO).bind("ABN", MUKNO).exec();
    QList<UnpaidLine> lines;
    while (q.next()) {
        UnpaidLine u;
        u.THKFISNO = q.value(0).toLongLong();
        u.TARIH = q.value(1).toDate();
        u.YHADI = q.value(2).toString();
        u.YIL = q.value(3).toString();
        u.DONEM = q.value(4).toInt();
        u.VTAR = q.value(5).toDate();
        // The debt of a line includes its KDV: a TUTAR of 100.00 with KDV of 20.00 shows as
        // 120.00.
        u.TOPLAM = Money::fromVariant(q.value(6)) + Money::fromVariant(q.value(7));
        lines.append(u);
    }
    return lines;
}

} // namespace accruals
