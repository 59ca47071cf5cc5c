/*
 * Turns a taxpayer's overdue ledger lines into an instalment plan. The lines are selected, given
 * their late charge as of one moment, and grouped into accounts that also receive a deferral
 * amount. buildPlan() checks the accounts and the typed values, splits each account into parts per
 * instalment and sums the parts into plan rows. Amounts are split in whole cents, and the last
 * instalment takes what rounding leaves over. The selection can also lock the lines for a save.
 */
#include "rescheduling/instalment_plan.h"

#include "ledger/ledger.h"
#include "platform/db/connection.h"
#include "platform/db/values.h"

#include <QMap>
#include <QVariant>

namespace rescheduling {

namespace {

using db::number;
using db::text;

// x / d at four decimals, an exact half to the even ten-thousandth.
qint64 divideHalfEven(qint64 x, qint64 d)
{
    // Division truncates toward zero and the remainder has the sign of x, so a correction moves q
    // away from zero. 25 / 10 stays 2, 35 / 10 becomes 4 and -35 / 10 becomes -4.
    qint64 q = x / d;
    qint64 r = x % d;
    if (r == 0) return q;
    // Twice the remainder is compared with d itself, so d must be above zero; the callers pass a
    // number of parts.
    const qint64 twice = 2 * (r < 0 ? -r : r);
    const bool negative = (x < 0) != (d < 0);
    if (twice > d || (twice == d && (q % 2 != 0))) q += negative ? -1 : 1;
    return q;
}

} // namespace

// GEC and ACIK are left out: the charge is calculated and changes with time, and the account's
// name comes from HESKOD. For TEFE and KATS an empty value differs from a zero one. A column added
// to GatheredLine that matters to the ledger has to be added here too.
bool GatheredLine::sameLedgerState(const GatheredLine& o) const
{
    return TUR == o.TUR && TEKSICNO == o.TEKSICNO && MUKNO == o.MUKNO && THKFISNO == o.THKFISNO && HARNO == o.HARNO &&
           VTAR == o.VTAR && YIL == o.YIL && DONEM == o.DONEM && YHKOD == o.YHKOD && TUTAR == o.TUTAR &&
           KDV == o.KDV && TAKNO == o.TAKNO && ILGNO == o.ILGNO && YFISNO == o.YFISNO && YTAKNO == o.YTAKNO &&
           TAKFISNO == o.TAKFISNO && ICRANO == o.ICRANO && EICRNO == o.EICRNO && ETUTAR == o.ETUTAR &&
           TEFE == o.TEFE && KATS == o.KATS &&
           IRSNO == o.IRSNO && TARIH == o.TARIH && THSDUR == o.THSDUR && THKTUR == o.THKTUR &&
           voucherACIK == o.voucherACIK;
}

// Payment wins over the date. The due date counts from its midnight, so an instalment due today
// already shows "V.Geçmiş" at 09:00.
QString PlanRow::DRM(const QDateTime& now) const
{
    if (paid) return QStringLiteral("Ödendi");
    if (VTAR.isValid() && QDateTime(VTAR, QTime(0, 0)) < now) return QStringLiteral("V.Geçmiş");
    return {};
}

QList<GatheredLine> selectOpenLines(db::Connection& connection, const QString& TUR, qint64 TEKSICNO, qint64 MUKNO,
                                    const QDate& today, bool lock)
{
    const db::Params params = {{"PT", TUR}, {"PT2", TUR}, {"TSN", TEKSICNO}, {"MN", MUKNO}, {"VTR", today}};
    const QString where =
        QStringLiteral(" WHERE T.TUR=:PT AND TH.TUR=:PT2 AND TH.TEKSICNO=:TSN AND TH.MUKNO=:MN AND TH.VTAR<=:VTR AND ") +
        ledger::openLineSql(QStringLiteral("TH")) +
        QStringLiteral(" AND (TH.ICRANO=0 OR TH.ICRANO IS NULL)"
                       " AND (TH.YFISNO=0 OR TH.YFISNO IS NULL) AND (TH.TAKFISNO=0 OR TH.TAKFISNO IS NULL)");
    if (lock) {
        // Every line the plan could take is locked first, so nothing pays, plans or changes
        // them between this read and the end of the save's unit.
        db::Query l(connection, "SELECT TH.HARNO FROM THKTHS TH WHERE TH.TUR=:PT AND TH.TEKSICNO=:TSN AND "
                                "TH.MUKNO=:MN" + connection.dialect().lockSuffix());
        l.bind({{"PT", TUR}, {"TSN", TEKSICNO}, {"MN", MUKNO}}).exec();
        // The rows are read to the end and dropped, as the query runs for its locks alone; a
        // database that locks a row when it is fetched would leave the rest unlocked if this
        // stopped early.
        while (l.next()) {
        }
    }
    // The values are read below by position, so a column added in the middle shifts every index
    // after it. HESKOD is joined from the left so that a line whose account code is not there
    // still enters the plan.
    db::Query q(connection,
                "SELECT TH.THKFISNO,TH.TUR,TH.TEKSICNO,TH.MUKNO,TH.HARNO,T.TARIH,TH.DONEM,TH.YIL,TH.VTAR,TH.YHKOD,"
                "H.YHADI,TH.TUTAR,TH.KDV,TH.TAKNO,TH.ICRANO,TH.EICRNO,TH.ETUTAR,TH.YFISNO,TH.TAKFISNO,TH.YTAKNO,"
                "TH.ILGNO,T.THSDUR,T.THKTUR,T.ACIK,T.IRSNO,TH.TEFE,TH.KATS FROM THKTHS TH"
                " JOIN TAHAK T ON (TH.THKFISNO=T.THKFISNO AND TH.TEKSICNO=T.TEKSICNO)"
                " LEFT JOIN HESKOD H ON (H.YHKOD=TH.YHKOD AND H.TUR=TH.TUR)" +
                    where + " ORDER BY TH.YIL,TH.DONEM,TH.HARNO");
    q.bind(params).exec();
    QList<GatheredLine> lines;
    while (q.next()) {
        GatheredLine g;
        g.THKFISNO = number(q.value(0));
        g.TUR = text(q.value(1));
        g.TEKSICNO = number(q.value(2));
        g.MUKNO = number(q.value(3));
        g.HARNO = number(q.value(4));
        g.TARIH = q.value(5).toDate();
        g.DONEM = int(number(q.value(6)));
        g.YIL = text(q.value(7));
        g.VTAR = q.value(8).toDate();
        g.YHKOD = text(q.value(9));
        g.ACIK = text(q.value(10));
        g.TUTAR = Money::fromVariant(q.value(11));
        g.KDV = Money::fromVariant(q.value(12));
        g.TAKNO = int(number(q.value(13)));
        g.ICRANO = number(q.value(14));
        g.EICRNO = number(q.value(15));
        g.ETUTAR = Money::fromVariant(q.value(16));
        g.YFISNO = number(q.value(17));
        g.TAKFISNO = number(q.value(18));
        g.YTAKNO = number(q.value(19));
        g.ILGNO = number(q.value(20));
        g.THSDUR = text(q.value(21));
        g.THKTUR = text(q.value(22));
        g.voucherACIK = text(q.value(23));
        g.IRSNO = number(q.value(24));
        // TEFE and KATS stay empty for null instead of becoming zero, which sameLedgerState()
        // relies on to tell the two apart.
        if (!q.value(25).isNull()) g.TEFE = Money::fromVariant(q.value(25));
        if (!q.value(26).isNull()) g.KATS = Money::fromVariant(q.value(26));
        lines.append(g);
    }
    return lines;
}

void computeCharges(QList<GatheredLine>& lines, const ChargeContext& context)
{
    const QDateTime now = context.now;
    // The clock is frozen at the context's moment, so every line is charged as of the same time
    // however long the loop takes.
    const shell::Clock clock = [now] { return now; };
    for (GatheredLine& line : lines) {
        // The charge is reset first, so a second call replaces the old amounts, and lines without
        // a valid or passed due date end at zero.
        line.GEC = Money();
        if (!line.VTAR.isValid() || !(QDateTime(line.VTAR, QTime(0, 0)) < now)) continue;
        Money discount;
        // The charge is worked out on principal and VAT together. context.rates is dereferenced
        // here, so the caller must set it. The discount is an output of the call that is not used
        // further.
        line.GEC = shell::GECIKMEBEDELI(*context.rates, context.settings, line.YHKOD, discount, line.TUTAR + line.KDV,
                                        line.VTAR, now.date(), clock);
    }
}

QList<GatheredLine> gatherOpenLines(db::Connection& connection, const QString& TUR, qint64 TEKSICNO, qint64 MUKNO,
                                    const ChargeContext& context)
{
    // The selection's day and the charges come from the same context.now, so both agree even
    // around midnight. The lines are not locked here.
    QList<GatheredLine> lines = selectOpenLines(connection, TUR, TEKSICNO, MUKNO, context.now.date(), false);
    computeCharges(lines, context);
    return lines;
}

QList<AccountRow> accountRows(const QList<GatheredLine>& lines, Money deferralRate, bool chargeInDeferral)
{
    // The map sorts by code and then name, which fixes the order of the accounts in the grid and
    // in the plan's parts. One code with two names makes two accounts.
    QMap<QPair<QString, QString>, AccountRow> groups;
    for (const GatheredLine& line : lines) {
        AccountRow& a = groups[{line.YHKOD, line.ACIK}];
        a.YHKOD = line.YHKOD;
        a.ACIK = line.ACIK;
        a.TUTAR += line.TUTAR;
        a.KDV += line.KDV;
        a.GEC += line.GEC;
    }
    QList<AccountRow> rows;
    for (AccountRow a : groups) {
        // With TUTAR 1000.00, KDV 180.00, GEC 20.00 and rate 0.0183 the deferral is 1200.00 ×
        // 0.0183 = 21.96. Without the charge it is 1180.00 × 0.0183 = 21.594, rounded to 21.59.
        const Money base = a.TUTAR + a.KDV + (chargeInDeferral ? a.GEC : Money());
        a.TUT1 = base.multipliedByHalfEven(deferralRate).roundedToCents();
        rows.append(a);
    }
    return rows;
}

DebtTotals debtTotals(const QList<AccountRow>& accounts)
{
    DebtTotals t;
    for (const AccountRow& a : accounts) {
        t.DebtPrincipal += a.TUTAR + a.KDV;
        t.DebtCharge += a.GEC;
        t.DebtDeferral += a.TUT1;
    }
    return t;
}

PlanTotals planTotals(const QList<PlanRow>& rows)
{
    PlanTotals t;
    for (const PlanRow& r : rows) {
        t.PlanPrincipal += r.TUTAR;
        t.PlanCharge += r.GEC;
        // PlanRow::KDV holds the deferral; the VAT is already inside TUTAR.
        t.PlanDeferral += r.KDV;
    }
    return t;
}

// Money units are ten-thousandths, so dividing them gives the four-decimal quotient directly:
// 100.00 / 3 is 1000000 / 3 = 333333 units, or 33.3333.
Money quotientHalfEven(Money amount, int parts)
{
    return Money::fromUnits(divideHalfEven(amount.units(), parts));
}

// 100.00 in 6 parts is held as 16.6667 and becomes 16.67. Six such shares make 100.02, which is
// why planParts() works out the last one by subtraction.
Money instalmentShare(Money amount, int parts)
{
    return quotientHalfEven(amount, parts).roundedToCents();
}

// Empty text, "-5" and "3.5" give 10, since a sign or a point is no digit. "0" comes back as 0 and
// "12345" as 100, both of which buildPlan() refuses.
int instalmentCount(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return kDefaultInstalments;
    // isDigit() also accepts the decimal digits of other scripts; the second test keeps to 0 to 9.
    for (const QChar ch : t)
        if (!ch.isDigit() || ch.unicode() > '9') return kDefaultInstalments;
    // Leading zeros are no part of the count ("00005" is 5); a whole number still too long to be
    // a count is refused as too high, not taken as 10.
    qsizetype first = 0;
    while (first < t.size() - 1 && t.at(first) == QLatin1Char('0')) ++first;
    // The loop above stops before the last character, so "000" leaves "0" and not an empty text.
    const QString digits = t.mid(first);
    if (digits.size() > 4) return kMaxInstalments + 1;
    return digits.toInt();
}

// The parts come out instalment by instalment, with the accounts in their given order inside each
// one. buildPlan() depends on this when it sums neighbouring parts into rows.
QList<LinePart> planParts(const QList<AccountRow>& accounts, const PlanOptions& options, int N, const QDate& firstDate)
{
    QList<LinePart> parts;
    // From 31 January 2023 the next dates are 28 February and 28 March.
    QDate due = firstDate;
    for (int i = 1; i <= N; ++i) {
        for (const AccountRow& a : accounts) {
            LinePart p;
            p.TAKNO = i;
            p.VTAR = due;
            p.YIL = QString::number(due.year());
            p.DONEM = due.month();
            p.YHKOD = a.YHKOD;
            const Money tutarShare = instalmentShare(a.TUTAR, N);
            const Money kdvShare = instalmentShare(a.KDV, N);
            const Money chargeShare = options.charge ? instalmentShare(a.GEC, N) : Money();
            const bool last = i == N;
            // The last instalment takes the total less the N - 1 shares before it, so the parts
            // add up to the account exactly: 100.00 in 3 gives 33.33, 33.33 and 33.34. With N = 1
            // the whole amount falls here.
            p.principal = last ? a.TUTAR - tutarShare * (N - 1) : tutarShare;
            p.vat = last ? a.KDV - kdvShare * (N - 1) : kdvShare;
            p.charge = options.charge ? (last ? a.GEC - chargeShare * (N - 1) : chargeShare) : Money();
            // The deferral is not divided: a TUT1 of 21.96 over 3 instalments adds 65.88 to the
            // plan.
            p.deferral = options.deferral ? a.TUT1 : Money();
            parts.append(p);
        }
        // One calendar month after the previous due date: a day cut once stays cut.
        due = due.addMonths(1);
    }
    return parts;
}

PlanResult buildPlan(const QList<AccountRow>& accounts, const PlanTotals& existingPlan, const PlanOptions& options,
                     const QString& countText, const QDate& firstDate)
{
    PlanResult result;
    const DebtTotals debt = debtTotals(accounts);
    const Money planTotal = existingPlan.PlanTotal();
    // An existing plan with any positive total refuses the command before the typed values are
    // looked at.
    if (planTotal > Money()) {
        result.message = kAlreadyPlanned;
        return result;
    }
    if (debt.DebtTotal().isZero() || debt.DebtTotal() + debt.DebtCharge == planTotal) {
        result.message = kNothingToPlan;
        return result;
    }
    if (debt.DebtTotal() + debt.DebtCharge < planTotal) {
        result.message = kWrongDebt;
        return result;
    }
    const int N = instalmentCount(countText);
    // This also keeps a zero count away from the divisions in planParts().
    if (N < 1 || N > kMaxInstalments) {
        result.message = kWrongCount;
        return result;
    }
    if (!firstDate.isValid()) {
        result.message = kWrongFirstDate;
        return result;
    }
    const QList<LinePart> parts = planParts(accounts, options, N, firstDate);
    QList<PlanRow> rows;
    for (const LinePart& p : parts) {
        // A new row opens when the instalment number changes; 3 accounts over 4 instalments give
        // 12 parts and 4 rows.
        if (rows.isEmpty() || rows.last().HARNO != p.TAKNO)
            rows.append({p.TAKNO, p.VTAR, p.YIL, p.DONEM, {}, {}, {}, false});
        PlanRow& r = rows.last();
        r.TUTAR += p.principal + p.vat;
        r.GEC += p.charge;
        r.KDV += p.deferral;
    }
    // An instalment without principal is no instalment: when even the first is empty the debt
    // is too small for any plan, otherwise the count is too high for the debt.
    for (const PlanRow& r : rows) {
        // With one account of 0.02 in 10 parts the first share rounds to 0.00, so the message is
        // kEmptyAmount. With 0.09 in 10 parts nine shares of 0.01 leave 0.00 for the last, so it
        // is kWrongCount.
        if (!r.TUTAR.isZero()) continue;
        result.message = rows.first().TUTAR.isZero() ? kEmptyAmount : kWrongCount;
        return result;
    }
    // Rows and parts are handed over only after the last check, so a refused result carries a
    // message and no half-built plan.
    result.rows = rows;
    result.parts = parts;
    return result;
}

} // namespace rescheduling
