#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <compare>
#include <optional>

// An amount of Turkish lira held exactly as a whole number of ten-thousandths.
//
// Tax amounts are summed over thousands of rows and split into instalments and shares; doing
// that in double drifts by fractions of a kuruş that then show up as differences between a
// ledger and its receipts. Every computation here is integer arithmetic; doubles appear only at
// the edge, because the database keeps amounts and rates in DOUBLE PRECISION columns.
//
// Rounding to cents for what is charged, shown and printed is half away from zero, the same for
// debts and refunds, so that negating an amount and rounding it gives the negation of the rounded
// amount. The tax valuation and the schedules' four-decimal amounts round an exact half to the
// even neighbour instead (the *HalfEven functions and the multiplications below), as the
// office's earlier program held them.
//
// Any operation whose result does not fit in 64 bits throws std::overflow_error instead of
// wrapping around silently.

// Money::kStoredTolerance as SQL text, for statements built at compile time.
#define ZERPA_MONEY_TOLERANCE "0.00005"

class Money {
public:
    static constexpr qint64 kUnitsPerLira = 10000;
    // Half a ten-thousandth: two DOUBLE amounts closer than this stand for the same Money, so SQL
    // that compares a stored amount with a bound one does it as ABS(column - :value) < this.
    static constexpr double kStoredTolerance = 0.00005;

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 tenThousandths) { return Money(tenThousandths); }
    constexpr qint64 units() const { return units_; }

    // The value nearest to what the double stands for, rounded to ten-thousandths. The double is
    // first read as its shortest decimal form, so whatever toDouble() wrote comes back exactly
    // (for amounts of up to 15 significant digits, which is every amount this office handles),
    // and 0.00005 typed into a DOUBLE column is treated as the half it was meant to be.
    // Throws std::invalid_argument for NaN or infinity, std::overflow_error when out of range.
    static Money fromDouble(double value);
    double toDouble() const;

    // For values read from queries: null or invalid is zero (an unset amount column), integers
    // are taken exactly, doubles through fromDouble, text through parse (blank text is zero).
    // Throws std::invalid_argument for text or types that are not a number.
    static Money fromVariant(const QVariant& value);
    // A double, the type of the amount columns.
    QVariant toVariant() const;

    // Amounts read from files and database text, as the program and other programs write them
    // (what a clerk types is read by readTypedAmount, common/typed_amount.h). Accepted: optional sign, digits and at most
    // one decimal separator, which may be a dot or a comma ("1234.56", "1234,56", "-0.5",
    // ",5"); Turkish grouping with dots when the decimal separator is a comma ("1.234,56") or
    // when there is no fraction at all ("1.234.567"). A single dot is always the decimal point,
    // so "1.234" is one lira and 234 thousandths, as toPlain() writes it. Surrounding blanks
    // are ignored; more than four decimals are rounded half away from zero. Empty text,
    // anything else, and amounts beyond the range give nullopt.
    static std::optional<Money> parse(const QString& text);

    // The rounding to kuruş used everywhere an amount is charged, shown or printed.
    Money roundedToCents() const;
    // Same rule at 0..4 decimals; throws std::invalid_argument for other counts.
    Money roundedTo(int decimals) const;

    // The rounding of the tax valuation, where currency values were held the way the office's
    // earlier program held them: an exact half goes to the even neighbour.
    //
    // Two decimals, an exact half cent to the even cent: 123.4450 -> 123.44, 123.4550 -> 123.46.
    Money roundedToCentsHalfEven() const;
    // A whole number, an exact half to the even number: 1234.5 -> 1234, 1235.5 -> 1236.
    Money roundedToWholeHalfEven() const;
    // Cut towards zero to a whole multiple of the step: 12345.67 by 100 -> 12300.00. Throws
    // std::invalid_argument for a step that is not above zero.
    Money cutToMultipleOf(Money step) const;
    // this × factor, this × pct ÷ 100 and this × rate ÷ 1000, computed exactly and held at four
    // decimals with an exact half going to the even ten-thousandth.
    Money multipliedByHalfEven(Money factor) const;
    Money percentHalfEven(Money pct) const;
    Money perMilleHalfEven(Money rate) const;

    // Multiplies by a rate kept in a DOUBLE column. The factor is first taken as a decimal of
    // at most ten fractional digits, which is how the rates were typed, so 0.025 is exactly
    // 25/1000 and not the binary fraction near it; the product is then computed exactly and
    // rounded half away from zero to ten-thousandths.
    Money multipliedBy(double factor) const;
    // Same as multipliedBy(pct / 100), but the division by a hundred is done exactly on the
    // decimal form of pct instead of on the double.
    Money percent(double pct) const;
    // this * num / den, exact, rounded half away from zero; used to split an amount into shares.
    // Throws std::invalid_argument when den is zero.
    Money scaled(qint64 num, qint64 den) const;

    Money operator+(Money other) const;
    Money operator-(Money other) const;
    Money operator-() const;
    Money& operator+=(Money other);
    Money& operator-=(Money other);
    Money operator*(qint64 factor) const;
    friend Money operator*(qint64 factor, Money m) { return m * factor; }

    friend constexpr auto operator<=>(Money, Money) = default;
    friend constexpr bool operator==(Money, Money) = default;

    constexpr bool isZero() const { return units_ == 0; }
    Money abs() const;

    // Screen and print form: rounded to kuruş, dots between thousands, decimal comma:
    // "1.234.567,89", "-0,50", "0,00". Independent of the machine's locale on purpose: the
    // printed forms must look the same on every office computer.
    QString toDisplay() const;
    // File form: rounded to the given 0..4 decimals, dot decimal, no grouping: "-1234.50".
    QString toPlain(int decimals = 2) const;

private:
    constexpr explicit Money(qint64 units) : units_(units) {}

    qint64 units_ = 0;
};

// The total a list prints under the rows it holds: each row's amount (`amount(row)`) added as
// money. It is the rows' own sum, of the rows as they were read, never of a reading made later nor
// of floating-point numbers. Every list that totals the rows it shows adds them through it.
template <class Rows, class Amount>
Money totalOf(const Rows& rows, Amount amount)
{
    Money total;
    for (const auto& row : rows) total += amount(row);
    return total;
}
