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
