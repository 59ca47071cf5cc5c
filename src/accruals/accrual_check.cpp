/*
 * Looks for vouchers whose stored total differs from the sum of their lines and for vouchers
 * without lines. Both statements select the same five leading columns, which findingOf turns into
 * a row of the result. The first search follows the filter of the list and the second does not,
 * and their results are simply joined. A voucher of total 100.00 without lines can therefore
 * appear twice, once under each text.
 */
#include "accruals/accrual_check.h"
#include "shell/right_codes.h"
#include "ledger/sql_money.h"
#include "common/codes.h"

#include "platform/db/connection.h"
#include "shell/global_settings.h"
#include "shell/rights.h"

namespace accruals {

namespace {

// Null reads as zero, so a voucher whose line sums come back null is compared as having lines
// worth nothing.
Money moneyOf(const QVariant& v)
{
    return v.isNull() ? Money() : Money::fromVariant(v);
}

CheckFinding findingOf(const db::Query& q, const QString& ACIK)
{
    CheckFinding f;
    // Columns are read by position, so both SELECT lists must keep the order TEKSICNO, MUKNO,
    // THKFISNO, TARIH, TUTAR.
    f.HARNO = q.value(0).toLongLong();
    f.MUKNO = q.value(1).toLongLong();
    f.THKFISNO = q.value(2).toLongLong();
    f.TARIH = q.value(3).toDate();
    f.TUTAR = moneyOf(q.value(4));
    f.ACIK = ACIK;
    return f;
}

} // namespace

QList<CheckFinding> amountFindings(db::Connection& c, const Layout0Filter& filter)
{
    // One grouped statement over the list's vouchers, each with the sums of its own lines; the
    // comparison is made on money, as the sums of DOUBLE columns carry float noise.
    db::Params params;
    const QString fromWhere = layout0FromWhere(c, filter, params);
    // The filter's text is cut at its first WHERE because the join to the lines has to stand
    // before it. This relies on that text holding WHERE in capitals between spaces and naming the
    // voucher table T.
    const int where = fromWhere.indexOf(QStringLiteral(" WHERE "));
    // The LEFT JOIN keeps vouchers without lines in the comparison, and grouping by the voucher's
    // columns gives one row for each voucher.
    const QString sql = QStringLiteral("SELECT T.TEKSICNO,T.MUKNO,T.THKFISNO,T.TARIH,T.TUTAR,") + ledger::sql::moneySumOf({"H.TUTAR"}) + "," +
                        ledger::sql::moneySumOf({"H.KDV"}) +
                        fromWhere.left(where) +
                        QStringLiteral(" LEFT JOIN THKTHS H ON(H.TUR=" ZERPA_OWN_TUR " AND H.THKFISNO=T.THKFISNO"
                                       " AND H.TEKSICNO=T.TEKSICNO AND H.MUKNO=T.MUKNO)") +
                        fromWhere.mid(where) +
                        QStringLiteral(" GROUP BY T.TEKSICNO,T.MUKNO,T.THKFISNO,T.TARIH,T.TUTAR ORDER BY T.THKFISNO");
    auto q = c.prepare(sql);
    q.bind(params).exec();
    QList<CheckFinding> found;
    while (q.next()) {
        // Lines of 80.00 with KDV of 20.00 match a total of 100.00; against a total of 100.01 the
        // voucher becomes a finding.
        const Money lines = moneyOf(q.value(5)) + moneyOf(q.value(6));
        if (lines != moneyOf(q.value(4))) found << findingOf(q, kAmountWrong);
    }
    return found;
}

QList<CheckFinding> noLineFindings(db::Connection& c)
{
    auto q = c.prepare(QStringLiteral("SELECT T.TEKSICNO,T.MUKNO,T.THKFISNO,T.TARIH,T.TUTAR FROM TAHAK T"
                                      " WHERE T.TUR=" ZERPA_OWN_TUR " AND NOT EXISTS (SELECT 1 FROM THKTHS H"
                                      " WHERE H.TUR=" ZERPA_OWN_TUR " AND H.THKFISNO=T.THKFISNO) ORDER BY T.THKFISNO"));
    q.exec();
    QList<CheckFinding> found;
    while (q.next()) found << findingOf(q, kNoLines);
    return found;
}

QList<CheckFinding> accrualCheck(db::Connection& c, const Layout0Filter& filter)
{
    return amountFindings(c, filter) + noLineFindings(c);
}

bool mayCorrectFromCheck(const shell::GlobalSettings& settings, const CheckFinding& finding)
{
    // A row without a voucher number is refused before the user's right is even asked.
    return finding.THKFISNO != 0 && shell::isAllowed(settings, shell::right_code::kAccrualVouchers, shell::Right::Change);
}

} // namespace accruals
