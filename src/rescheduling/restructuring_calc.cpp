/*
 * Computes what a taxpayer owes under a debt restructuring and how it is paid. Working rows are
 * gathered either from open ledger lines or, for a saved restructuring, from the archive, and
 * fillRowAmounts sets their charge, index rate and reduction. applyOption then works out each
 * row's new debt for a payment option, and workingTotals adds the rows up for that same option.
 * The remaining functions check the typed first due date, lay out the schedule and prepare the
 * petition and payment lists.
 */
#include "rescheduling/restructuring_calc.h"

#include "ledger/ledger.h"
#include "ledger/sql_money.h"
#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "rescheduling/instalment_plan.h"
#include "rescheduling/restructuring_law.h"

#include <QMap>
#include <QVariant>
#include <algorithm>

namespace rescheduling {

namespace {

using db::number;
using db::text;

// A whole number typed in a field, or nullopt for anything else.
std::optional<int> wholeNumber(const QString& text)
{
    const QString t = text.trimmed();
    // Nine digits at most keeps toInt within range, as 999999999 fits in an int. Signs, decimals
    // and inner spaces are refused by the digit check.
    if (t.isEmpty() || t.size() > 9) return std::nullopt;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    return t.toInt();
}

QString twoDigits(const QString& text)
{
    // Pads a single character only: "7" becomes "07", while empty or longer text passes unchanged.
    return text.size() == 1 ? QLatin1Char('0') + text : text;
}

// The period as the working row's description writes it: an empty period stays empty.
QString periodText(const QVariant& DONEM)
{
    return DONEM.isNull() ? QString() : QString::number(DONEM.toLongLong());
}

// "YIL/DONEM " and the first 22 characters of the account name.
QString rowDescription(const QString& YIL, const QVariant& DONEM, const QVariant& YHADI)
{
    return YIL + QLatin1Char('/') + periodText(DONEM) + QLatin1Char(' ') + text(YHADI).left(22);
}

} // namespace

const QList<PaymentOption>& paymentOptions()
{
    // Coefficients are in ten-thousandths, so 10900 units is 1.09. The cash entry must stay first:
    // optionForCount skips index 0, and applyOption falls back to it.
    static const QList<PaymentOption> options = {
        {QStringLiteral("Peşin Ödeme"), 0, QStringLiteral("0"), Money()},
        {QStringLiteral("12 Eşit Taksit"), 12, QStringLiteral("1,09"), Money::fromUnits(10900)},
        {QStringLiteral("18 Eşit Taksit"), 18, QStringLiteral("1,135"), Money::fromUnits(11350)},
        {QStringLiteral("24 Eşit Taksit"), 24, QStringLiteral("1,18"), Money::fromUnits(11800)},
        {QStringLiteral("36 Eşit Taksit"), 36, QStringLiteral("1,27"), Money::fromUnits(12700)},
        {QStringLiteral("48 Eşit Taksit"), 48, QStringLiteral("1,36"), Money::fromUnits(13600)},
    };
    return options;
}

int optionForCount(int count)
{
    const QList<PaymentOption>& options = paymentOptions();
    // Starts after the cash entry, so a count of 0 or one not offered ends at kCashOption.
    for (int i = 1; i < options.size(); ++i)
        if (options.at(i).instalmentCount == count) return i;
    return kCashOption;
}

Money WorkingRow::base() const
{
    // A zero or negative reduction leaves the whole debt as the base; only a positive one switches
    // to the reduced amount.
    return TUT4 > Money() ? ISLTUT() : ANABORC();
}

// For example, a TUT1 of 1250 is 12.50 %: on 200.00 it gives 25.00, and with cash 1.25 %, that is
// 2.50.
Money WorkingRow::TEFETUT(bool cash) const
{
    // The index amount is defined for no reduction (on the whole debt, a credit too) and for a
    // positive one (on what is left of the debt, nothing when nothing is left). A negative
    // reduction is a credit line on an account with a reduction: it carries no index amount.
    Money on;
    if (TUT4.isZero()) on = ANABORC();
    else if (TUT4 > Money()) on = ISLTUT() > Money() ? ISLTUT() : Money();
    else return Money();
    // TUT1 is in hundredths of a percent, so the rate is TUT1 ÷ 100 % (a tenth of it with cash):
    // computed exactly and held at four decimals, an exact half to the even ten-thousandth.
    return on.percentHalfEven(Money::fromUnits(qint64(TUT1) * (cash ? 10 : 100)));
}

// The row's TUTAR, KDV, VTAR and YHKOD must be set before the call, since the charge, rate and
// reduction are derived from them.
void fillRowAmounts(WorkingRow& row, const QVariant& YOR, int lawYear, int endMonth, const QDateTime& now,
                    const RestructuringContext& context, bool reductionWithVat)
{
    row.GEC = Money();
    // A line due today is already charged: its due date's midnight lies before the moment.
    if (row.VTAR.isValid() && QDateTime(row.VTAR, QTime(0, 0)) < now && context.rates) {
        // The charge function needs somewhere to put a discount; the value is not used here.
        Money discount;
        // The clock is pinned to the given moment, so the charge is worked out for the same
        // instant as the due-date test above.
        const shell::Clock clock = [now] { return now; };
        // The charge is taken on TUTAR without KDV. A line not yet due, without a due date, or
        // with no rates in the context keeps a zero charge.
        row.GEC = shell::GECIKMEBEDELI(*context.rates, context.settings, row.YHKOD, discount, row.TUTAR, row.VTAR,
                                       now.date(), clock);
    }
    row.TUT1 = indexRateHundredths(row.VTAR.year(), row.VTAR.month(), lawYear, endMonth);
    row.TUT4 = Money();
    // A null YOR counts as no reduction, and a YOR of zero or less leaves TUT4 at zero.
    const int yor = YOR.isNull() ? 0 : YOR.toInt();
    if (yor > 0) {
        // With TUTAR 100, KDV 18 and a YOR of 50, the reduction is 59.00 when VAT is included and
        // 50.00 when it is not.
        const Money on = reductionWithVat ? row.TUTAR + row.KDV : row.TUTAR;
        // Held at four decimals (an exact half to the even), then to the cent.
        row.TUT4 = on.percentHalfEven(Money::fromUnits(qint64(yor) * Money::kUnitsPerLira)).roundedToCents();
        // A zero rate makes TEFETUT zero, so an account with this reduction carries no index
        // amount.
        if (yor == 25) row.TUT1 = 0;
    }
    // Both stay zero until applyOption fills them for the chosen payment option.
    row.TUT2 = Money();
    row.TUT3 = Money();
}

// The aliases TH and T are relied on by restructurableLinesWhere and by the gathering query's
// column list.
QString restructurableLinesFrom()
{
    // A line whose voucher header is missing is taken too: its debt is owed all the same.
    return QStringLiteral("THKTHS TH LEFT JOIN TAHAK T ON(TH.THKFISNO=T.THKFISNO AND TH.TEKSICNO=T.TEKSICNO AND "
                          "T.TUR=TH.TUR)");
}

// Zero and NULL both mean that the line belongs to no instalment plan or no restructuring. The
// four placeholders are bound by restructurableLinesParams, so the names must change in both
// together.
QString restructurableLinesWhere()
{
    return "TH.TUR=:TT AND TH.TEKSICNO=:TSN AND TH.MUKNO=:MN AND TH.VTAR<=:YST AND " + ledger::openLineSql("TH") +
           " AND (TH.TAKFISNO=0 OR TH.TAKFISNO IS NULL) AND (TH.YFISNO=0 OR TH.YFISNO IS NULL)";
}

db::Params restructurableLinesParams(const QString& TUR, qint64 TEKSICNO, qint64 MUKNO, const QDate& cutOffDate)
{
    return {{"TT", TUR}, {"TSN", TEKSICNO}, {"MN", MUKNO}, {"YST", cutOffDate}};
}

QList<WorkingRow> gatherRestructuringRows(db::Connection& connection, const QString& TUR, qint64 TEKSICNO,
                                          qint64 MUKNO, const QDate& cutOffDate, int lawYear,
                                          const RestructuringContext& context)
{
    db::Query q(connection,
                "SELECT TH.THKFISNO,TH.HARNO,T.TARIH,TH.DONEM,T.ACIK,TH.YIL,TH.VTAR,TH.YHKOD,YHADI,TH.TUTAR,TH.KDV,"
                "H.YOR FROM " + restructurableLinesFrom() +
                " LEFT JOIN HESKOD H ON(H.YHKOD=TH.YHKOD AND H.TUR=TH.TUR) WHERE " + restructurableLinesWhere() +
                " ORDER BY TH.VTAR,TH.HARNO");
    q.bind(restructurableLinesParams(TUR, TEKSICNO, MUKNO, cutOffDate)).exec();
    QList<WorkingRow> rows;
    while (q.next()) {
        WorkingRow r;
        // Numbered from 1 in query order, by due date and then line number. sortForList moves rows
        // later without renumbering them.
        r.KAYNO = int(rows.size()) + 1;
        r.THKFISNO = number(q.value(0));
        r.HARNO = number(q.value(1));
        r.TARIH = q.value(2).toDate();
        r.lineDONEM = int(number(q.value(3)));
        r.YIL = text(q.value(5)).trimmed();
        r.VTAR = q.value(6).toDate();
        r.YHKOD = text(q.value(7));
        r.ACIK = rowDescription(r.YIL, q.value(3), q.value(8));
        r.TUTAR = Money::fromVariant(q.value(9));
        r.KDV = Money::fromVariant(q.value(10));
        // The index runs to the current month, and the reduction is taken on TUTAR plus KDV.
        fillRowAmounts(r, q.value(11), lawYear, context.now.date().month(), context.now, context, true);
        rows.append(r);
    }
    return rows;
}

// Rebuilds the rows of a saved restructuring from ESTHK. The voucher date comes from the archive
// row itself, so no join to the voucher is needed.
QList<WorkingRow> gatherRestructuringViewRows(db::Connection& connection, const QString& TUR, qint64 TEKSICNO,
                                              qint64 MUKNO, qint64 YFISNO, int lawYear, const QDate& voucherDate,
                                              const RestructuringContext& context)
{
    db::Query q(connection,
                "SELECT TH.THKFISNO,TH.HARNO,TH.THKTAR,TH.DONEM,TH.YIL,TH.VTAR,TH.YHKOD,H.YHADI,TH.TUTAR,TH.KDV,H.YOR "
                "FROM ESTHK TH LEFT JOIN HESKOD H ON(H.YHKOD=TH.YHKOD AND H.TUR=TH.TUR)"
                " WHERE TH.MUKNO=:MN AND TH.TEKSICNO=:SC AND TH.TUR=:TT AND TH.YFISNO=:YST AND TH.ISLTUR='3'"
                " ORDER BY TH.VTAR,TH.HARNO");
    q.bind({{"MN", MUKNO}, {"SC", TEKSICNO}, {"TT", TUR}, {"YST", YFISNO}}).exec();
    QList<WorkingRow> rows;
    while (q.next()) {
        WorkingRow r;
        r.KAYNO = int(rows.size()) + 1;
        r.THKFISNO = number(q.value(0));
        r.HARNO = number(q.value(1));
        r.TARIH = q.value(2).toDate();
        r.lineDONEM = int(number(q.value(3)));
        r.YIL = text(q.value(4)).trimmed();
        r.VTAR = q.value(5).toDate();
        r.YHKOD = text(q.value(6));
        r.ACIK = rowDescription(r.YIL, q.value(3), q.value(7));
        r.TUTAR = Money::fromVariant(q.value(8));
        r.KDV = Money::fromVariant(q.value(9));
        // Unlike the gathering of new rows, the index ends at the voucher's month and the
        // reduction leaves out KDV. The late charge still runs to the present moment.
        fillRowAmounts(r, q.value(10), lawYear, voucherDate.month(), context.now, context, false);
        rows.append(r);
    }
    return rows;
}

SavedRestructuring loadSavedRestructuring(db::Connection& connection, const QString& TUR, qint64 TEKSICNO,
                                          qint64 YFISNO)
{
    SavedRestructuring s;
    const db::Params key = {{"TT", TUR}, {"TSN", TEKSICNO}, {"TK", YFISNO}};
    db::Query h(connection, "SELECT THKFISNO,TARIH,DUZ,YFISNO FROM TAHAK WHERE TUR=:TT AND TEKSICNO=:TSN AND "
                            "YFISNO=:TK ORDER BY THKFISNO");
    h.bind(key).exec();
    // Only the voucher with the lowest number supplies the date and preparer; without one, found
    // stays false while the other fields are still read.
    if (h.next()) {
        s.found = true;
        s.TARIH = h.value(1).toDate();
        s.DUZ = text(h.value(2));
    }
    s.maxYTAKNO = int(number(connection.scalar(
        "SELECT MAX(YTAKNO) TNO FROM THKTHS WHERE TUR=:TT AND TEKSICNO=:TSN AND YFISNO=:TK", key)));
    db::Query f(connection, "SELECT VTAR FROM THKTHS WHERE TUR=:TT AND TEKSICNO=:TSN AND YFISNO=:TK ORDER BY YTAKNO,VTAR");
    f.bind(key).exec();
    // This is the due date of the lowest instalment number, which the sort puts ahead of the date
    // itself.
    if (f.next()) s.firstVTAR = f.value(0).toDate();
    return s;
}

void sortForList(QList<WorkingRow>& rows)
{
    // Stability keeps rows of the same account and due date in the order they were gathered.
    std::stable_sort(rows.begin(), rows.end(), [](const WorkingRow& a, const WorkingRow& b) {
        if (a.YHKOD != b.YHKOD) return a.YHKOD < b.YHKOD;
        return a.VTAR < b.VTAR;
    });
}

// Writes only TUT2 and TUT3, replacing what an earlier option left there. The rows must already
// have gone through fillRowAmounts.
void applyOption(QList<WorkingRow>& rows, int optionIndex)
{
    const QList<PaymentOption>& options = paymentOptions();
    // An index outside the list is treated as cash payment.
    const PaymentOption& option = options.at(optionIndex >= 0 && optionIndex < options.size() ? optionIndex : 0);
    const bool cash = option.instalmentCount == 0;
    for (WorkingRow& row : rows) {
        const Money R = row.base();
        const Money index = row.TEFETUT(cash);
        Money increase;
        // With R 100.00 and an index of 10.00, B is 110.00; the coefficient 1.09 makes it 119.90,
        // so the increase is 9.90. Cash has a zero coefficient and a row without a positive base
        // gets no increase either.
        if (option.coefficient > Money() && R > Money()) {
            // k × B held at four decimals, an exact half to the even ten-thousandth.
            const Money B = index + R;
            increase = B.multipliedByHalfEven(option.coefficient) - B;
        }
        // The sum is rounded once from the four-decimal parts. Adding parts already rounded to
        // cents could give a different last cent.
        row.TUT3 = (index + R + increase).roundedToCents();
        row.TUT2 = increase.roundedToCents();
    }
}

WorkingTotals workingTotals(const QList<WorkingRow>& rows, int optionIndex)
{
    // Follows the same fallback to cash as applyOption. Pass the index last applied to the rows,
    // or the index total will not belong to the TUT2 and TUT3 being summed.
    const bool cash = optionIndex <= 0 || optionIndex >= paymentOptions().size();
    WorkingTotals t;
    for (const WorkingRow& r : rows) {
        t.STANA += r.ANABORC();
        t.STGEC += r.GEC;
        t.STTOPLAM += r.TOPLAM();
        // The index amounts are added at four decimals, while TUT2 and TUT3 were already rounded
        // to cents, so the totals can differ by fractions of a cent.
        t.STTEFE += r.TEFETUT(cash);
        t.STKATSAYI += r.TUT2;
        t.STYENI += r.TUT3;
    }
    return t;
}

Money instalmentAmount(Money newTotal, int instalmentCount)
{
    // Cash payment has a count of 0, which must not reach the division.
    if (instalmentCount == 0) return Money();
    return quotientHalfEven(newTotal, instalmentCount);
}

QString dayFieldEmptied()
{
    return QStringLiteral("25");
}

QString monthFieldEmptied(int lawFirstMonth)
{
    // Returned without padding; monthFieldLeft adds the leading zero, so month 9 shows as "09".
    return QString::number(lawFirstMonth);
}

QString yearFieldEmptied(int lawYear)
{
    return QString::number(lawYear);
}

QString dayFieldLeft(const QString& text)
{
    const std::optional<int> n = wholeNumber(text);
    // Only the upper bound is checked here: "7" becomes "07" and "32" becomes "25", but "0"
    // becomes "00", which firstDueDate refuses later.
    if (!n || *n > 31) return dayFieldEmptied();
    return twoDigits(text.trimmed());
}

QString monthFieldLeft(const QString& text, int lawFirstMonth)
{
    const std::optional<int> n = wholeNumber(text);
    if (!n || *n > 12) return twoDigits(monthFieldEmptied(lawFirstMonth));
    return twoDigits(text.trimmed());
}

QString yearFieldLeft(const QString& text, int lawYear)
{
    const std::optional<int> n = wholeNumber(text);
    // Years after the law's year are replaced by it. Earlier ones are kept as typed, and
    // firstDueDate refuses those below 1900.
    if (!n || *n > lawYear) return yearFieldEmptied(lawYear);
    return text.trimmed();
}

// Checks day, month and year in that order and names the first wrong one in field, which may be
// null when the caller does not need it.
std::optional<QDate> firstDueDate(const QString& day, const QString& month, const QString& year, QString* field)
{
    const std::optional<int> d = wholeNumber(day);
    const std::optional<int> m = wholeNumber(month);
    const std::optional<int> y = wholeNumber(year);
    auto refuse = [field](const char* name) -> std::optional<QDate> {
        if (field) *field = QString::fromUtf8(name);
        return std::nullopt;
    };
    if (!d || *d < 1 || *d > 31) return refuse("Ödeme Günü");
    if (!m || *m < 1 || *m > 12) return refuse("İlk Ay");
    if (!y || *y < 1900 || *y > 9999) return refuse("Yıl");
    // A payment day the month does not have stands for the month's last day (31 with month 9 is
    // 30.09; 29, 30 or 31 with February the 28th or, in a leap year, the 29th), as every later
    // instalment's day is when the month is shorter.
    return QDate(*y, *m, std::min(*d, QDate(*y, *m, 1).daysInMonth()));
}

QDate instalmentDueDate(const QDate& first, int n)
{
    QDate date = first;
    // Steps one month at a time, as scheduleRows does, so both give the same dates. addMonths
    // shortens the day when needed and the shorter day then stays: 31 January leads to 28 February
    // in a common year and on to 28 March. An n of 1 or less gives the first date.
    for (int i = 1; i < n; ++i) date = date.addMonths(1);
    return date;
}

QList<ScheduleRow> scheduleRows(int count, Money amount, const QDate& first)
{
    QList<ScheduleRow> rows;
    QDate due = first;
    for (int i = 1; i <= count; ++i) {
        // The date is stored before it advances, so row 1 falls on the first due date. Each row
        // carries the same amount, and a count of 0 gives an empty list.
        rows.append({i, due, amount});
        due = due.addMonths(1);
    }
    return rows;
}

QList<PetitionDebtRow> petitionDebtRows(const QList<WorkingRow>& rows)
{
    // The map adds up debt, VAT and charge per year and hands the years back sorted as text. Rows
    // without a year form a group of their own.
    QMap<QString, Money> byYear;
    for (const WorkingRow& r : rows) byYear[r.YIL] += r.TUTAR + r.KDV + r.GEC;
    QList<PetitionDebtRow> out;
    for (auto it = byYear.cbegin(); it != byYear.cend(); ++it) out.append({it.key(), it.value()});
    return out;
}

QString petitionDebtKind(const QString& TUR)
{
    static const QMap<QString, QString> kinds = {
        {"1", QStringLiteral("Su Borçları")},          {"2", QStringLiteral("Zerpa Vergi Borçları")},
        {"3", QStringLiteral("Kira Borçları")},        {"4", QStringLiteral("İlan/Reklam Borçları")},
        {"5", QStringLiteral("Ç.T.V. Borçları")},      {"6", QStringLiteral("Genel Borçları")},
    };
    // A revenue type not in the table gives an empty string.
    return kinds.value(TUR);
}

// Returns one row per instalment, due date and collection date, so an instalment collected on two
// days appears twice. The left join keeps uncollected lines, whose collection date is then an
// invalid QDate.
QList<RestructuringPaymentRow> restructuringPaymentRows(db::Connection& connection, const QString& TUR,
                                                        qint64 TEKSICNO, qint64 MUKNO, qint64 YFISNO)
{
    db::Query q(connection,
                "SELECT H.YTAKNO,H.VTAR,T.TARIH," + ledger::sql::moneySumOf({"H.TUTAR", "H.KDV"}) + " TUTAR FROM THKTHS H"
                " LEFT JOIN TAHSIL T ON T.TUR=H.TUR AND T.THSFISNO=H.THSFISNO"
                " WHERE H.TUR=:TT AND H.TEKSICNO=:TEK AND H.MUKNO=:MUK AND H.YFISNO=:YF"
                " GROUP BY H.YTAKNO,H.VTAR,T.TARIH ORDER BY H.YTAKNO,T.TARIH");
    q.bind({{"TT", TUR}, {"TEK", TEKSICNO}, {"MUK", MUKNO}, {"YF", YFISNO}}).exec();
    QList<RestructuringPaymentRow> rows;
    while (q.next())
        rows.append({int(number(q.value(0))), q.value(1).toDate(), q.value(2).toDate(), Money::fromVariant(q.value(3))});
    return rows;
}

} // namespace rescheduling
