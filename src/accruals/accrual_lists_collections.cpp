/*
 * Sets what was accrued for one revenue type against what was collected, once by month and once by
 * account. Both summaries read accruals from THKTHS and collections from TAHSIL joined to THKTHS
 * in separate grouped statements, then merge them in memory into rows of CollectionCells. The
 * remaining cells are derived by subtraction from the sums read. columnTotals adds up cells for a
 * totals row, and the two text functions turn month and type numbers into labels.
 */
#include "accruals/accrual_lists_collections.h"

#include "accruals/accrual_dispatch.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <array>

namespace accruals {

namespace {

// The text is logged before it is prepared, so a statement that fails to prepare has already been
// logged.
db::Query prepared(db::Connection& connection, const QString& sql)
{
    logListStatement(sql);
    return connection.prepare(sql);
}

// The sum comes back without parentheses. It fits inside SUM( ) or between THEN and ELSE, but a
// factor or minus sign before it would reach only its first term.
QString lineSum()
{
    return moneySql("H.TUTAR") + "+" + moneySql("H.KDV");
}

// The revenue type and the voucher number are written in a form no index is chosen for: every
// row of the year matches them, and an index led by them would be read whole.
const QString kCollectionJoin = QStringLiteral(
    " FROM TAHSIL T JOIN THKTHS H ON (H.THSFISNO=T.THSFISNO AND H.TUR||''=T.TUR) WHERE T.TUR||''=:TU AND "
    "T.THSTUR<>'İ'");

Money at(const db::Query& q, int column)
{
    return Money::fromVariant(q.value(column));
}

Money notBelowZero(Money m)
{
    return m < Money() ? Money() : m;
}

} // namespace

QString monthName(int month)
{
    static const char* const names[] = {"OCAK",   "ŞUBAT",  "MART",  "NİSAN", "MAYIS", "HAZİRAN",
                                        "TEMMUZ", "AĞUSTOS", "EYLÜL", "EKİM",  "KASIM", "ARALIK"};
    if (month < 1 || month > 12) return {};
    return QString::fromUtf8(names[month - 1]);
}

// Only a single digit from 1 to 7 gets a label: "3" gives "Kir". The length test turns away "07",
// which toInt would read as 7; text that is no number becomes 0 and fails the range test.
QString shortTypeText(const QString& TUR)
{
    static const char* const names[] = {"Su", "Ze.", "Kir", "Rek", "Çtv", "Gtt", "Slm"};
    const int i = TUR.toInt();
    if (TUR.size() != 1 || i < 1 || i > 7) return {};
    return QString::fromUtf8(names[i - 1]);
}

// The result has twelve rows in calendar order, even for months without data, and month m sits at
// index m - 1. Both statements rely on that position to fill their cells.
QList<MonthRow> monthlySummary(db::Connection& connection, const QString& revenueType, const YearChoice& year)
{
    QList<MonthRow> rows;
    for (int m = 1; m <= 12; ++m) rows << MonthRow{m, {}};
    const QString y = QString::number(year.value());

    // Accrued, by the line's period as the month.
    QString accrued = "SELECT H.DONEM, SUM(" + lineSum() +
                      ") FROM THKTHS H WHERE H.TUR||''=:TU AND H.THKFISNO+0>0";
    // Accruals are chosen by the line's YIL, whereas collections below are chosen by the voucher's
    // date.
    if (year.chosen()) accrued += QStringLiteral(" AND H.YIL=:Y");
    auto a = prepared(connection, accrued + " GROUP BY H.DONEM");
    a.bind("TU", revenueType);
    if (year.chosen()) a.bind("Y", y);
    a.exec();
    while (a.next()) {
        const int m = a.value(0).toInt();
        if (m >= 1 && m <= 12) rows[m - 1].cells.THKTOP = at(a, 1);
    }

    // Collected, by the month of the collection voucher: all, of earlier years' lines, and
    // without accrual.
    QString collected = "SELECT " + connection.dialect().yearOf("T.TARIH").replace("YEAR", "MONTH") + ", SUM(" +
                        lineSum() + "), SUM(CASE WHEN H.YIL<:Y1 THEN " + lineSum() +
                        " ELSE 0 END), SUM(CASE WHEN H.THKFISNO=0 AND H.YIL=:Y2 THEN " + lineSum() + " ELSE 0 END)" +
                        kCollectionJoin;
    // The end is exclusive: for 2023 the range runs from 2023-01-01 to before 2024-01-01, so a
    // time of day on 31 December still counts.
    if (year.chosen()) collected += QStringLiteral(" AND T.TARIH>=:F AND T.TARIH<:T");
    // Column 1 is the month, made by swapping the word YEAR in the dialect's year expression, so
    // yearOf must spell it in capitals.
    auto c = prepared(connection, collected + " GROUP BY 1");
    c.bind("Y1", y).bind("Y2", y).bind("TU", revenueType);
    if (year.chosen()) c.bind("F", QDate(year.year, 1, 1)).bind("T", QDate(year.year + 1, 1, 1));
    c.exec();
    while (c.next()) {
        const int m = c.value(0).toInt();
        if (m < 1 || m > 12) continue;
        CollectionCells& cell = rows[m - 1].cells;
        cell.THSTOP = at(c, 1);
        cell.THSONC = at(c, 2);
        cell.THSTT = at(c, 3);
    }
    // The earlier-year and no-accrual sums cannot overlap, since one needs YIL below the year and
    // the other equal to it. With 100 collected, 30 and 20 of it in those sums, THSYIL is 50 for a
    // chosen year; for all years it is 80.
    for (MonthRow& r : rows) {
        CollectionCells& cell = r.cells;
        if (!cell.THSONC) cell.THSONC = Money();
        if (year.kind == YearChoice::Year) cell.THSYIL = cell.THSTOP - *cell.THSONC - cell.THSTT;
        else if (year.kind == YearChoice::All) cell.THSYIL = cell.THSTOP - cell.THSTT;
    }
    return rows;
}

// The accrual statement decides which accounts appear; collections only fill its rows. The year
// stands inside the CASE, not the WHERE, so an account without accruals that year still gets a
// row, with zero.
QList<AccountRow> accountCollectionSummary(db::Connection& connection, const QString& revenueType,
                                           const YearChoice& year, bool accruedOnly)
{
    const QString y = QString::number(year.value());
    // The accounts with their accrued amount, in one pass over the type's lines.
    QString accounts = "SELECT H.TUR, H.YHKOD, SUM(CASE WHEN H.THKFISNO>0" +
                       QString(year.chosen() ? " AND H.YIL=:Y" : "") + " THEN " + lineSum() +
                       " ELSE 0 END) FROM THKTHS H WHERE H.TUR||''=:TU";
    if (accruedOnly) accounts += QStringLiteral(" AND H.THKFISNO+0>0");
    auto a = prepared(connection, accounts + " GROUP BY H.TUR, H.YHKOD");
    if (year.chosen()) a.bind("Y", y);
    a.bind("TU", revenueType);
    a.exec();
    QList<AccountRow> rows;
    QHash<QString, int> byCode;
    while (a.next()) {
        AccountRow r;
        r.TUR = a.value(0).toString();
        r.YHKOD = a.value(1).toString();
        r.cells.THKTOP = at(a, 2);
        rows << r;
    }
    std::sort(rows.begin(), rows.end(),
              [](const AccountRow& l, const AccountRow& r) { return std::pair(l.TUR, l.YHKOD) < std::pair(r.TUR, r.YHKOD); });
    // Positions are recorded only after sorting, which would otherwise make them stale. YHKOD
    // alone is enough as key because the rows all share one revenue type.
    for (int i = 0; i < rows.size(); ++i) byCode.insert(rows[i].YHKOD, i);
    if (rows.isEmpty()) return rows;

    auto n = prepared(connection, QStringLiteral("SELECT YHKOD, YHADI FROM HESKOD WHERE TUR=:TU"));
    n.bind("TU", revenueType).exec();
    // The contains test matters: value() gives 0 for an unknown code, which would overwrite the
    // first row's name.
    while (n.next())
        if (byCode.contains(n.value(0).toString())) rows[byCode.value(n.value(0).toString())].YHADI = n.value(1).toString();

    // Collected, by account: all, of earlier years' lines, and without accrual.
    QString collected = "SELECT H.YHKOD, SUM(" + lineSum() + "), SUM(CASE WHEN H.YIL<:Y1 THEN " + lineSum() +
                        " ELSE 0 END), SUM(CASE WHEN H.THKFISNO=0" + QString(year.chosen() ? " AND H.YIL=:Y2" : "") +
                        " THEN " + lineSum() + " ELSE 0 END)" + kCollectionJoin;
    // Lines of later years paid within the chosen year are left out here; monthlySummary sets no
    // such bound.
    if (year.chosen()) collected += QStringLiteral(" AND T.TARIH>=:F AND T.TARIH<:T AND H.YIL<=:Y3");
    auto c = prepared(connection, collected + " GROUP BY H.YHKOD");
    c.bind("Y1", y);
    if (year.chosen()) c.bind("Y2", y);
    c.bind("TU", revenueType);
    if (year.chosen()) c.bind("F", QDate(year.year, 1, 1)).bind("T", QDate(year.year + 1, 1, 1)).bind("Y3", y);
    c.exec();
    QHash<QString, std::array<Money, 3>> paid;
    while (c.next()) paid.insert(c.value(0).toString(), {at(c, 1), at(c, 2), at(c, 3)});

    for (AccountRow& r : rows) {
        CollectionCells& cell = r.cells;
        const auto p = paid.value(r.YHKOD, {Money(), Money(), Money()});
        cell.THSTOP = p[0];
        cell.THSTT = p[2];
        // For a chosen year, 500 accrued and 300 collected, with 50 from earlier years and 30
        // without accrual, give THSYIL 220 and KALAN 280. Without a single year, THSONC is not
        // set.
        switch (year.kind) {
        case YearChoice::Year:
            cell.THSONC = p[1];
            cell.THSYIL = cell.THSTOP - p[1] - cell.THSTT;
            cell.KALAN = notBelowZero(cell.THKTOP - *cell.THSYIL);
            break;
        case YearChoice::All:
            cell.THSYIL = cell.THSTOP - cell.THSTT;
            cell.KALAN = notBelowZero(cell.THKTOP - (cell.THSTOP - cell.THSTT));
            break;
        case YearChoice::None: break;
        }
    }
    return rows;
}

// An absent optional cell counts as zero, and an empty list gives zero totals. KALAN adds
// remainders already held at zero per row: accruals of 100 and 50 against 60 and 70 total 40, not
// 20.
CollectionCells columnTotals(const QList<CollectionCells>& cells)
{
    CollectionCells t;
    // The optional totals need a value before the loop dereferences them.
    t.THSYIL = Money();
    t.THSONC = Money();
    t.KALAN = Money();
    for (const CollectionCells& c : cells) {
        t.THKTOP += c.THKTOP;
        *t.THSYIL += c.THSYIL.value_or(Money());
        *t.THSONC += c.THSONC.value_or(Money());
        t.THSTT += c.THSTT;
        t.THSTOP += c.THSTOP;
        *t.KALAN += c.KALAN.value_or(Money());
    }
    return t;
}

} // namespace accruals
