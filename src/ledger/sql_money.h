#pragma once

#include <QString>

// Amounts as SQL reads them where a statement compares or rounds money itself (the database
// check's report and repairs): a DOUBLE column read as four decimals, the way Money reads it, so
// that the report and the repairs agree with what the program computes.
namespace ledger::sql {

// An amount column read as money of four decimals.
inline QString money(const QString& column)
{
    return "CAST(" + column + " AS NUMERIC(18,4))";
}

// The same with an empty value read as 0.
inline QString moneyOrZero(const QString& column)
{
    return "CAST(COALESCE(" + column + ",0) AS NUMERIC(18,4))";
}

// An exact sum of money as a list reads it: the amounts summed as decimals in SQL (`terms`: the
// amounts, each read by `money` or `moneyOrZero`, joined by "+"), 0 for no row, handed to the
// program as text. A decimal would come through the database driver as a floating-point number,
// which past some twelve digits loses the last ones: the grid's largest amounts then totalled a
// kuruş off the rows printed above them. Money reads the text exactly. Every list's total and
// every row a list sums in SQL reads through it (a sum of sums through `exactText` of the inner
// sums' column).
inline QString exactText(const QString& decimal)
{
    return "CAST(" + decimal + " AS VARCHAR(32))";
}
inline QString moneySum(const QString& terms)
{
    return exactText("COALESCE(SUM(" + terms + "),0)");
}

// Amounts at or above this are no money anyone typed: no kuruş are left in a double that large,
// and the four-decimal form would overflow. The repairs leave such values to be seen in the
// report instead of failing whole batches on them.
inline const QString kAmountLimit = QStringLiteral("1e14");

// The first line of a database error's text (the driver adds the statement below it): what a
// log line or a repair's finding keeps.
inline QString firstLine(const QString& text)
{
    return text.section(QLatin1Char('\n'), 0, 0).trimmed();
}

} // namespace ledger::sql
