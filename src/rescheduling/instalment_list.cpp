/*
 * Reads instalment plans and the debts around them from the ledger tables. The plan list is read
 * page by page: the filter and the last row shown become conditions of an inner query, and an
 * outer query adds names, sums and the archive mark. Before a new plan, two sums over the same
 * open lines, split by enforcement, decide whether a message stops it. The payment state folds a
 * plan's ledger lines into rows while reading them in sorted order.
 */
#include "rescheduling/instalment_list.h"

#include "ledger/ledger.h"
#include "ledger/sql_money.h"
#include "platform/db/connection.h"
#include "platform/db/keyset.h"
#include "platform/db/values.h"
#include "rescheduling/list_paging.h"

#include <QVariant>

namespace rescheduling {

namespace {

using db::number;
using db::text;
// The list's debt and paid columns are exact money, as the rows of the plan print them.
using ledger::sql::moneySumOf;

// The list's order, ending on the voucher's whole key (TUR, TEKSICNO, MUKNO, THKFISNO): "Taksit Fiş
// No" by the plan number, "Mükellef No" by the taxpayer and then the plan number.
QList<db::OrderKey> planListKeys(PlanListOrder order, const QString& alias)
{
    // Both orders hold the same five columns and differ only in where MUKNO stands.
    // planListKeyValues() must list its values in exactly this sequence.
    QStringList columns = {"TAKFISNO", "THKFISNO", "TUR", "TEKSICNO", "MUKNO"};
    if (order == PlanListOrder::TaxpayerNumber) columns = {"MUKNO", "TAKFISNO", "THKFISNO", "TUR", "TEKSICNO"};
    QList<db::OrderKey> keys;
    for (const QString& c : columns) keys << db::OrderKey{alias + c};
    return keys;
}

// The values of one row, position by position as planListKeys() names the columns. A mismatch
// would compare a column with another column's value, and pages would skip or repeat rows.
QVariantList planListKeyValues(PlanListOrder order, const PlanListRow& r)
{
    if (order == PlanListOrder::TaxpayerNumber) return {r.MUKNO, r.TAKFISNO, r.THKFISNO, r.TUR, r.TEKSICNO};
    return {r.TAKFISNO, r.THKFISNO, r.TUR, r.TEKSICNO, r.MUKNO};
}

// The enforcement flag picks which lines are summed: ICRANO above zero, or ICRANO zero or null. No
// line can fall into both sums.
Money debtSum(db::Connection& c, const QString& TUR, qint64 TEKSICNO, qint64 MUKNO, bool enforcement)
{
    // Every open line (the ledger's open line) outside plans, due or not.
    const QString sql = QStringLiteral("SELECT H.TUTAR,H.KDV FROM THKTHS H WHERE H.TUR=:PT AND H.TEKSICNO=:TK AND "
                                       "H.MUKNO=:MK AND ") +
                        ledger::openLineSql(QStringLiteral("H")) +
                        QStringLiteral(" AND (H.TAKFISNO=0 OR H.TAKFISNO IS NULL) AND ") +
                        (enforcement ? QStringLiteral("H.ICRANO>0") : QStringLiteral("(H.ICRANO=0 OR H.ICRANO IS NULL)"));
    db::Query q(c, sql);
    q.bind({{"PT", TUR}, {"TK", TEKSICNO}, {"MK", MUKNO}}).exec();
    // The amounts are added as Money, line by line, principal and VAT together; without any line
    // the sum stays zero.
    Money sum;
    while (q.next()) sum += Money::fromVariant(q.value(0)) + Money::fromVariant(q.value(1));
    return sum;
}

} // namespace

// STUR is the TUR of the taxpayer's SICIL record, not the revenue type of the voucher, which is
// PlanListRow::TUR.
QString PlanListRow::BILGI() const
{
    return STUR == QLatin1String("G") ? ADI + ' ' + SOYADI : KURUM;
}

// The codes count from 1: "1" gives "Su" and "6" gives "GTT". Text such as "0", "7" or "abc" gives
// an empty string.
QString revenueTypeText(const QString& TUR)
{
    static const QStringList names = {"Su", "Zerpa", "Kira", "İlan", "ÇTV", "GTT"};
    bool ok = false;
    const int i = TUR.toInt(&ok);
    return ok && i >= 1 && i <= names.size() ? names.at(i - 1) : QString();
}

// The outer optional tells whether the text is accepted, the inner one whether there is a year. "
// 2024 " gives 2024, while "0", "20245" and "abc" are refused with an empty outer value.
std::optional<std::optional<int>> parseListYear(const QString& text)
{
    const QString t = text.trimmed();
    // The inner type is spelled out so that the result is an accepted text without a year;
    // std::nullopt here would mean refused.
    if (t.isEmpty()) return std::optional<int>();
    bool ok = false;
    const int year = t.toInt(&ok);
    if (!ok || t.size() > 4 || year < 1) return std::nullopt;
    return std::optional<int>(year);
}

QList<PlanListRow> planListPage(db::Connection& connection, const PlanListFilter& filter, int pageSize,
                                const PlanListRow* after)
{
    // The page's vouchers are chosen and sorted first, so the three sums and the archive mark
    // are worked out for the rows shown only, not for every plan of the filter.
    QString inner = QStringLiteral(
        "SELECT T.TUR,T.TEKSICNO,T.MUKNO,T.TAKFISNO,T.THKFISNO,T.TARIH FROM TAHAK T WHERE T.TAKFISNO>0");
    db::Params params;
    if (!filter.TUR.isEmpty()) {
        inner += " AND T.TUR=:TT";
        params.append({"TT", filter.TUR});
    }
    if (filter.month > 0) {
        inner += " AND EXTRACT(MONTH FROM T.TARIH)=:AA";
        params.append({"AA", filter.month});
    }
    if (filter.year) {
        inner += " AND EXTRACT(YEAR FROM T.TARIH)=:YY";
        params.append({"YY", *filter.year});
    }
    // The next page goes on after the last row shown, by the sort keys, which end on the voucher's
    // whole key so that no two rows tie.
    const QList<db::OrderKey> keys = planListKeys(filter.order, QStringLiteral("T."));
    // The position is taken from the sort values of `after` alone, so the caller must keep the
    // same filter and order from page to page.
    if (after) {
        db::Keyset keyset(params, QStringLiteral("K"));
        inner += " AND " + keyset.row(keys, db::KeyOp::Greater, planListKeyValues(filter.order, *after)).sql();
    }
    inner += " ORDER BY " + orderByOf(keys);
    // ROWS follows ORDER BY, so it cuts the sorted list and not an arbitrary set of rows.
    if (pageSize > 0) inner += " ROWS " + QString::number(pageSize);
    // TAKSAY is the highest instalment number, not a count of lines, as an instalment can have a
    // line per account. RDB$DATABASE has a single row, so ARSIV comes out as 0 or 1. The left join
    // keeps plans whose taxpayer has no SICIL record. The order is given again outside because a
    // join need not keep the order of the inner query.
    const QString sql = QStringLiteral(
        "SELECT P.TUR,P.TEKSICNO,P.MUKNO,P.TAKFISNO,P.THKFISNO,P.TARIH,S.ADI,S.SOYADI,S.KURUM,S.TUR STUR,"
        "(SELECT MAX(H1.TAKNO) FROM THKTHS H1 WHERE H1.TAKFISNO=P.TAKFISNO AND H1.THKFISNO=P.THKFISNO) TAKSAY,"
        "(SELECT ") + moneySumOf({"H2.TUTAR", "H2.KDV"}) + QStringLiteral(" FROM THKTHS H2 WHERE H2.TAKFISNO=P.TAKFISNO AND "
        "H2.THKFISNO=P.THKFISNO) BORC,"
        "(SELECT ") + moneySumOf({"H3.TUTAR", "H3.KDV"}) + QStringLiteral(" FROM THKTHS H3 WHERE H3.TAKFISNO=P.TAKFISNO AND H3.THSFISNO>0 AND "
        "H3.THKFISNO=P.THKFISNO) ODENEN,"
        "(SELECT COUNT(*) FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM ESTHK E WHERE E.TUR=P.TUR AND "
        "E.TEKSICNO=P.TEKSICNO AND E.TAKFISNO=P.TAKFISNO)) ARSIV "
        "FROM (") + inner + ") P LEFT JOIN SICIL S ON S.TEKSICNO=P.TEKSICNO ORDER BY " +
        orderByOf(planListKeys(filter.order, QStringLiteral("P.")));

    db::Query q(connection, sql);
    q.bind(params).exec();
    QList<PlanListRow> rows;
    while (q.next()) {
        PlanListRow r;
        r.TUR = text(q.value(0));
        r.TEKSICNO = number(q.value(1));
        r.MUKNO = number(q.value(2));
        r.TAKFISNO = number(q.value(3));
        r.THKFISNO = number(q.value(4));
        r.TARIH = q.value(5).toDate();
        r.ADI = text(q.value(6));
        r.SOYADI = text(q.value(7));
        r.KURUM = text(q.value(8));
        r.STUR = text(q.value(9));
        r.TAKSAY = int(number(q.value(10)));
        r.BORC = Money::fromVariant(q.value(11));
        r.ODENEN = Money::fromVariant(q.value(12));
        // The mark is the reverse of ARSIV: 0 archive rows found gives "Y", 1 gives an empty
        // string.
        r.EHDUR = number(q.value(13)) > 0 ? QString() : QStringLiteral("Y");
        rows.append(r);
    }
    return rows;
}

// Page size 0 and no starting row: the whole filtered list in one read.
QList<PlanListRow> planList(db::Connection& connection, const PlanListFilter& filter)
{
    return planListPage(connection, filter, 0, nullptr);
}

Money enforcementDebt(db::Connection& connection, const QString& TUR, qint64 TEKSICNO, qint64 MUKNO)
{
    return debtSum(connection, TUR, TEKSICNO, MUKNO, true);
}

Money plannableDebt(db::Connection& connection, const QString& TUR, qint64 TEKSICNO, qint64 MUKNO)
{
    return debtSum(connection, TUR, TEKSICNO, MUKNO, false);
}

// Enforcement is tested first, so a single enforced debt stops the plan even when other lines
// could be planned. With nothing enforced and 150.00 plannable the result is empty and the plan
// may go on.
QString newPlanGuardMessage(db::Connection& connection, const QString& TUR, qint64 TEKSICNO, qint64 MUKNO)
{
    const Money enforced = enforcementDebt(connection, TUR, TEKSICNO, MUKNO);
    if (enforced > Money())
        return QStringLiteral("DİKKAT! Bu Mükellef için ") + enforced.toDisplay() +
               QStringLiteral(" TL. İcra Bulunmaktadır.");
    if (!(plannableDebt(connection, TUR, TEKSICNO, MUKNO) > Money())) return kNoDebt;
    return {};
}

QList<PaymentStateRow> paymentState(db::Connection& connection, const QString& TUR, qint64 TEKSICNO, qint64 MUKNO,
                                    qint64 TAKFISNO)
{
    // THSFISNO>0 stands in the join condition and not in WHERE, so unpaid lines stay in the result
    // with an empty TARIH. They sort after the paid lines of the same instalment and due date.
    db::Query q(connection,
                "SELECT H.TAKNO,H.VTAR,T.TARIH,H.TUTAR,H.KDV,H.TEFE,H.KATS FROM THKTHS H "
                "LEFT JOIN TAHSIL T ON T.TUR=H.TUR AND T.THSFISNO=H.THSFISNO AND H.THSFISNO>0 "
                "WHERE H.TUR=:TT AND H.TEKSICNO=:TEK AND H.MUKNO=:MUK AND H.TAKFISNO=:YF "
                "ORDER BY H.TAKNO,H.VTAR,T.TARIH NULLS LAST");
    q.bind({{"TT", TUR}, {"TEK", TEKSICNO}, {"MUK", MUKNO}, {"YF", TAKFISNO}}).exec();
    QList<PaymentStateRow> rows;
    while (q.next()) {
        const int TAKNO = q.value(0).toInt();
        const QDate VTAR = q.value(1).toDate();
        const QDate TARIH = q.value(2).toDate();
        // A new row starts when any of the three dates or numbers changes, which works because the
        // query sorts by them. Two lines of instalment 1 paid on the same day share a row; if one
        // of them is unpaid, there are two rows.
        if (rows.isEmpty() || rows.last().TAKNO != TAKNO || rows.last().VTAR != VTAR || rows.last().TARIH != TARIH)
            rows.append({TAKNO, VTAR, TARIH, {}, {}, {}});
        PaymentStateRow& r = rows.last();
        // TEFE and KATS are not added to TOPLAM; PaymentStateRow::TUTAR() subtracts them from it
        // to get the remaining part.
        r.TOPLAM += Money::fromVariant(q.value(3)) + Money::fromVariant(q.value(4));
        r.GEC += Money::fromVariant(q.value(5));
        r.TECIL += Money::fromVariant(q.value(6));
    }
    return rows;
}

} // namespace rescheduling
