/*
 * Reads and changes the print marks of a taxpayer's declarations and builds the filtered list of
 * one tax year. The filters become SQL text and named parameters held together in `SqlConditions`;
 * the text is appended to a statement before it is prepared, and `bindTo` supplies the values
 * afterwards. The small text functions turn a row that was read into what the computed columns
 * show.
 */
#include "declaration_screens/printing_screen_list.h"
#include "common/codes.h"

#include "declaration_screens/form_rows.h"
#include "platform/db/connection.h"

namespace declaration_screens {

namespace {

QString markOf(bool marked)
{
    return marked ? QStringLiteral("1") : QStringLiteral("0");
}

// An empty `sql` means the box sets no condition. Its parameter is then left out as well, so text
// and parameters stay in step.
void addPrefix(SqlConditions& conditions, db::DbType type, const QString& column, const QString& parameter,
               const QString& typed)
{
    const PrefixCondition prefix = prefixCondition(type, column, parameter, typed);
    if (prefix.sql.isEmpty()) return;
    conditions.sql += prefix.sql;
    conditions.parameters.append({prefix.parameter, prefix.value});
}

} // namespace

Money revaluationRateSum(db::Connection& connection, int fromYear, int toYear)
{
    // DONEM is a four-character text: the years are compared as the texts they are stored as.
    auto q = connection.prepare(QStringLiteral("SELECT SUM(ORAN) ORAN FROM YDOR WHERE DONEM BETWEEN :X1 AND :X2"));
    q.bind("X1", QString::number(fromYear)).bind("X2", QString::number(toYear)).exec();
    // SUM over no matching rows still returns one row, holding NULL, so both cases are tested and
    // give a zero amount.
    if (!q.next() || q.value(0).isNull()) return Money();
    return Money::fromVariant(q.value(0)).scaled(1, 100);
}

DeclarationPeriod declarationPeriodOf(db::Connection& connection, int taxYear)
{
    DeclarationPeriod period;
    // Should several periods hold the year, the one that starts latest is taken, because only the
    // first row is read.
    auto q = connection.prepare(QStringLiteral(
        "SELECT BASYIL,BITYIL FROM VERDON WHERE BASYIL<=:YL1 AND BITYIL>=:YL2 ORDER BY BASYIL DESC"));
    q.bind("YL1", taxYear).bind("YL2", taxYear).exec();
    if (q.next()) {
        period.PeriodStartYear = q.value(0).toInt();
        period.PeriodEndYear = q.value(1).toInt();
    }
    // The tax year's own rate stays out: for 2024 in a period from 2022 the rates of 2022 and 2023
    // are summed. In the period's first year the range runs backwards, matches nothing and gives
    // 0.
    period.RevaluationRateSum = revaluationRateSum(connection, period.PeriodStartYear, taxYear - 1);
    return period;
}

std::optional<int> typedTaxYear(const QString& text)
{
    if (text.size() != 4) return std::nullopt;
    // Only the ASCII digits pass, so a sign, a blank or a digit of another script gives nothing,
    // and four digits cannot overflow the conversion.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    return text.toInt();
}

int markTaxpayerDeclarations(db::Connection& connection, qint64 MUKNO, bool marked)
{
    db::Transaction unit(connection);
    // A NULL mark needs its own test, since NULL<>'1' is not true in SQL and such a row would be
    // skipped.
    const int changed =
        connection.exec(QStringLiteral("UPDATE BEYAN SET YZDUR=:YZ WHERE MUKNO=:MK AND (YZDUR IS NULL OR YZDUR<>:YZ2)"),
                        {{"YZ", markOf(marked)}, {"MK", MUKNO}, {"YZ2", markOf(marked)}});
    unit.commit();
    return changed;
}

int markPropertyDeclarations(db::Connection& connection, qint64 MUKNO, qint64 EMHARNO, bool marked)
{
    db::Transaction unit(connection);
    const int changed = connection.exec(
        QStringLiteral(
            "UPDATE BEYAN SET YZDUR=:YZ WHERE MUKNO=:MK AND EMHARNO=:EHN AND (YZDUR IS NULL OR YZDUR<>:YZ2)"),
        {{"YZ", markOf(marked)}, {"MK", MUKNO}, {"EHN", EMHARNO}, {"YZ2", markOf(marked)}});
    unit.commit();
    return changed;
}

void SqlConditions::bindTo(db::Query& query) const
{
    for (const auto& p : parameters) query.bind(p.first, p.second);
}

SqlConditions printConditions(db::DbType type, const PrintFilters& filters)
{
    SqlConditions conditions;
    // Kind 0 adds no condition; any other kind is bound as text, 2 as "2".
    if (filters.kind > 0) {
        conditions.sql += QStringLiteral(" AND B.EMTUR=:FET");
        conditions.parameters.append({QStringLiteral("FET"), QString::number(filters.kind)});
    }
    addPrefix(conditions, type, QStringLiteral("B.ADA"), QStringLiteral("FADA"), filters.ada);
    addPrefix(conditions, type, QStringLiteral("B.PARSEL"), QStringLiteral("FPARSEL"), filters.parsel);
    return conditions;
}

SqlConditions listConditions(db::DbType type, const PrintFilters& filters)
{
    // Starts from the print conditions, so a change to those narrows the list in the same way.
    SqlConditions conditions = printConditions(type, filters);
    addPrefix(conditions, type, QStringLiteral("B.SAYFA"), QStringLiteral("FSAYFA"), filters.sayfa);
    addPrefix(conditions, type, QStringLiteral("B.CILT"), QStringLiteral("FCILT"), filters.cilt);
    return conditions;
}

QList<property::ListedRow> declarationList(db::Connection& connection, qint64 MUKNO, int taxYear,
                                           const PrintFilters& filters)
{
    const SqlConditions conditions = listConditions(connection.type(), filters);
    // The closed state comes with the rows: the property of the number (unique), when it is still
    // the same taxpayer's. Joined by the number alone, so the engine takes the unique index and not
    // the owner's part of the primary key, which would read all his properties for every row.
    auto q = connection.prepare(
        QStringLiteral("SELECT B.EMHARNO,B.EMTUR,M.MAHALLE,C.CADDE,B.PAFTA,B.ADA,B.SAYFA,B.PARSEL,B.CILT,B.YUZOLC,"
                       "B.YZDUR,B.APT,CASE WHEN Z.MUKNO=B.MUKNO THEN Z.KAPALI END AS KAPALI FROM BEYAN B"
                       " LEFT JOIN MAHALLE M ON(M.TUR=" ZERPA_OWN_TUR " AND M.MKOD=B.MKOD)"
                       " LEFT JOIN CADDE C ON(C.TUR=" ZERPA_OWN_TUR " AND B.MKOD=C.MKOD AND C.CKOD=B.CKOD)"
                       " LEFT JOIN ZERPA Z ON(Z.EMHARNO=B.EMHARNO)"
                       " WHERE B.MUKNO=:MN AND B.YIL=:YL") +
        conditions.sql + QStringLiteral(" ORDER BY B.EMHARNO,B.BHARNO"));
    // The appended conditions begin with " AND", which is why the fixed WHERE stands before them;
    // their parameter names must differ from MN and YL.
    q.bind("MN", MUKNO).bind("YL", taxYear);
    conditions.bindTo(q);
    q.exec();
    return property::readListedRows(q);
}

QString markText(const property::ListedRow& row)
{
    return row.text("YZDUR") == QLatin1String("1") ? QStringLiteral("X") : QString();
}

QString placeText(const property::ListedRow& row)
{
    // The separators stay when a part is empty: no PAFTA, ADA 12 and PARSEL 5 give " / 12 / 5".
    return row.text("PAFTA") + " / " + row.text("ADA") + " / " + row.text("PARSEL");
}

QString volumeText(const property::ListedRow& row)
{
    return row.text("SAYFA") + " / " + row.text("CILT");
}

QString closedText(const property::ListedRow& row)
{
    return row.text("KAPALI") == QLatin1String("E") ? QStringLiteral("Kapalı") : QString();
}

} // namespace declaration_screens
