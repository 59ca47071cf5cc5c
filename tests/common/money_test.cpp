/*
 * Checks Money, an amount held as a 64-bit count of ten-thousandths, through rounding, conversion
 * to and from doubles, QVariants and text, scaling, arithmetic and ordering. Tests mostly walk a
 * table: a row gives raw units or an input, one operation runs, and the result is compared with
 * the raw units or the text expected, with SCOPED_TRACE naming the row that failed. Results
 * outside the range raise std::overflow_error and unusable arguments raise std::invalid_argument,
 * while parse answers a refused text with an empty optional. The one piece of shared state is Qt's
 * default locale, which the display test changes and then puts back.
 */
#include "common/money.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <functional>
#include <limits>
#include <stdexcept>

namespace {

// The ends of the range are 922337203685477.5807 and -922337203685477.5808. The negative end lies
// one unit further from zero, so kMin has no positive counterpart.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

// Builds an amount from raw ten-thousandths, so units(12345) is 1.2345. It keeps parsing and
// conversion from doubles out of tests that are about something else.
Money units(qint64 u)
{
    return Money::fromUnits(u);
}

TEST(Money, RoundsHalfAwayFromZeroForBothSigns)
{
    // The expected value stays in ten-thousandths whatever the number of decimals: rounding to 2
    // leaves a multiple of 100, to 3 a multiple of 10, to 0 a multiple of 10000. For kMin the last
    // two digits are 08, less than half of 100, so it moves 8 units towards zero and stays in
    // range.
    struct Case {
        qint64 units;
        int decimals;
        qint64 expected;
    };
    const Case cases[] = {
        {50, 2, 100},        // 0.005 -> 0.01
        {-50, 2, -100},      // -0.005 -> -0.01
        {49, 2, 0},          // 0.0049 -> 0.00
        {-49, 2, 0},         // -0.0049 -> 0.00
        {149, 2, 100},       // 0.0149 -> 0.01
        {150, 2, 200},       // 0.015 -> 0.02
        {-150, 2, -200},     // -0.015 -> -0.02
        {12350, 2, 12400},   // 1.235 -> 1.24
        {-12350, 2, -12400}, // -1.235 -> -1.24
        {12345, 3, 12350},   // 1.2345 -> 1.235
        {-12345, 3, -12350},
        {15000, 0, 20000},   // 1.5 -> 2
        {-15000, 0, -20000}, // -1.5 -> -2
        {14999, 0, 10000},
        {12345, 4, 12345},
        {kMin, 2, kMin + 8}, // -922337203685477.5808 -> ...477.58
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.units << " to " << c.decimals << " decimals");
        EXPECT_EQ(units(c.units).roundedTo(c.decimals).units(), c.expected);
        // roundedToCents must agree with roundedTo(2). Rows with other decimals hold no expected
        // value for it.
        if (c.decimals == 2) {
            EXPECT_EQ(units(c.units).roundedToCents().units(), c.expected);
        }
    }
    // The accepted decimals run from 0 to 4, the fourth being the unit itself. 5 and -1 are the
    // first values outside on either side.
    EXPECT_THROW(units(1).roundedTo(5), std::invalid_argument);
    EXPECT_THROW(units(1).roundedTo(-1), std::invalid_argument);
    // ...5807 rounds up to a whole lira beyond the range.
    EXPECT_THROW(units(kMax).roundedTo(0), std::overflow_error);
}

// Adding the double 0.1 ten times gives slightly less than 1. Here each addend becomes exactly
// 1000 units before it is added, so both sums reach 10000 with no drift.
TEST(Money, TenTimesTenKurusIsExactlyOneLira)
{
    Money fromText;
    Money fromDouble;
    for (int i = 0; i < 10; ++i) {
        fromText += *Money::parse("0.10");
        fromDouble += Money::fromDouble(0.1);
    }
    EXPECT_EQ(fromText.units(), 10000);
    EXPECT_EQ(fromDouble.units(), 10000);
    EXPECT_EQ(fromText, *Money::parse("1"));
}

// A double column must give back the amount that was written to it. The rows have at most 14
// significant digits, within the 15 that a double carries faithfully.
TEST(Money, DoubleColumnRoundTripIsExact)
{
    struct Case {
        double value;
        qint64 units;
    };
    const Case cases[] = {
        {1234567.8912, 12345678912},
        {-0.0001, -1},
        {999999999999.99, 9999999999999900},
        {-999999999999.99, -9999999999999900},
        {0.1, 1000},
        {-123.4567, -1234567},
        {0.3, 3000},
        {0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.units);
        EXPECT_EQ(Money::fromDouble(c.value).units(), c.units);
        EXPECT_EQ(units(c.units).toDouble(), c.value);
        EXPECT_EQ(Money::fromDouble(units(c.units).toDouble()).units(), c.units);
        EXPECT_EQ(Money::fromVariant(units(c.units).toVariant()).units(), c.units);
    }
}

TEST(Money, FromDoubleRoundsTheDecimalItStandsFor)
{
    struct Case {
        double value;
        qint64 units;
    };
    const Case cases[] = {
        {0.00005, 1},
        {-0.00005, -1},
        {0.00015, 2}, // the double is a hair below 0.00015; scaling it by 10000 gives 1
        {0.00145, 15},
        {-0.00845, -85},
        {0.000049999, 0},
        {1.23456, 12346},
        {1e-20, 0},
        {5e11, 5000000000000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value);
        EXPECT_EQ(Money::fromDouble(c.value).units(), c.units);
    }
    // A finite value beyond about 9.22e14 is an overflow. NaN and infinity are no amounts at all,
    // so they are reported as invalid arguments instead.
    EXPECT_THROW(Money::fromDouble(1e15), std::overflow_error);
    EXPECT_THROW(Money::fromDouble(-1e300), std::overflow_error);
    EXPECT_THROW(Money::fromDouble(std::numeric_limits<double>::quiet_NaN()),
                 std::invalid_argument);
    EXPECT_THROW(Money::fromDouble(std::numeric_limits<double>::infinity()),
                 std::invalid_argument);
}

// A missing value, a NULL column and a blank text all read as zero. Integers count whole lira, not
// units, so 7 becomes 70000, and text may be written with Turkish separators.
TEST(Money, ReadsQueryValues)
{
    struct Case {
        QVariant value;
        qint64 units;
    };
    const Case cases[] = {
        {QVariant(), 0},
        {QVariant(QMetaType::fromType<double>()), 0}, // NULL column
        {QVariant(12.5), 125000},
        {QVariant(7), 70000},
        {QVariant(qlonglong(900000000000000)), 9000000000000000000}, // beyond double precision
        {QVariant(QStringLiteral("1.234,56")), 12345600},
        {QVariant(QStringLiteral("-0.0001")), -1},
        {QVariant(QStringLiteral("  ")), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value.toString().toStdString());
        EXPECT_EQ(Money::fromVariant(c.value).units(), c.units);
    }
    // Unlike parse, fromVariant throws on text it cannot read, so a bad column value is not taken
    // for zero. The second value would need 10^19 units, past the limit of about 9.22 * 10^18.
    EXPECT_THROW(Money::fromVariant(QVariant(QStringLiteral("abc"))), std::invalid_argument);
    EXPECT_THROW(Money::fromVariant(QVariant(qlonglong(1000000000000000))), std::overflow_error);

    // The variant carries the amount as a double, not the count of units: 125000 units go out as
    // 12.5. Handing over the raw units would store an amount ten thousand times too large.
    const QVariant written = units(125000).toVariant();
    EXPECT_EQ(written.typeId(), QMetaType::Double);
    EXPECT_EQ(written.toDouble(), 12.5);
}

// Display text has two decimals, a comma before them and dots between thousands. Rounding comes
// before the sign is chosen: -50 units become -0,01, but -49 round to nothing and lose the minus.
TEST(Money, DisplaysTurkishFormatWhateverTheMachineLocale)
{
    struct Case {
        qint64 units;
        const char* expected;
    };
    const Case cases[] = {
        {12345000, "1.234,50"},
        {-5000, "-0,50"},
        {0, "0,00"},
        {12345678910, "1.234.567,89"},
        {1000000, "100,00"},
        {10000000, "1.000,00"},
        {-10000000, "-1.000,00"},
        {50, "0,01"},
        {-50, "-0,01"},
        {-49, "0,00"}, // no negative zero
        {9999999999999900, "999.999.999.999,99"},
        {kMin, "-922.337.203.685.477,58"},
    };
    // A default-constructed QLocale takes the current default, so this keeps it for the restore at
    // the end. A failed EXPECT does not leave the function, so later tests in the process still
    // get their locale back.
    const QLocale saved;
    // The US locale swaps the roles of comma and dot, so it is the one that exposes a formatter
    // following the machine. German and Turkish already use the expected separators.
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German), QLocale(QLocale::Turkish)}) {
        QLocale::setDefault(locale);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.units << " in " << locale.name().toStdString());
            EXPECT_EQ(units(c.units).toDisplay(), QString::fromUtf8(c.expected));
        }
    }
    QLocale::setDefault(saved);
}

// Plain text uses a dot, no grouping and exactly the decimals asked for, rounding half away from
// zero: 1.5 at 0 decimals is "2", and 123456.7891 at 3 is "123456.789".
TEST(Money, PlainTextForFiles)
{
    struct Case {
        qint64 units;
        int decimals;
        const char* expected;
    };
    const Case cases[] = {
        {12345000, 2, "1234.50"},
        {-5000, 2, "-0.50"},
        {12345678910, 2, "1234567.89"},
        {12345, 4, "1.2345"},
        {-1, 4, "-0.0001"},
        {1234567891, 3, "123456.789"},
        {12345, 0, "1"},
        {15000, 0, "2"},
        {-15000, 0, "-2"},
        {-49, 2, "0.00"},
        {50, 2, "0.01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.units << " to " << c.decimals);
        EXPECT_EQ(units(c.units).toPlain(c.decimals), QString::fromUtf8(c.expected));
    }
    // Without an argument toPlain writes two decimals.
    EXPECT_EQ(units(12345000).toPlain(), QStringLiteral("1234.50"));
    EXPECT_THROW(units(1).toPlain(5), std::invalid_argument);
}

TEST(Money, ParsesTypedAmounts)
{
    struct Case {
        const char* text;
        qint64 units;
    };
    // A lone dot with no comma is the decimal point, so "1.234" is 1.2340. With a comma or a
    // second dot present, dots group thousands, so "1.234,56" is 1234.56 and "1.234.567" a whole
    // number. Digits past the fourth decimal round half away from zero: "1,99995" becomes 2.0000.
    const Case accepted[] = {
        {"1234.56", 12345600},
        {"1234,56", 12345600},
        {"-0.5", -5000},
        {"1.234,56", 12345600},
        {"-1.234,5", -12345000},
        {"1.234.567", 12345670000},
        {"1.234.567,891", 12345678910},
        {"  12,5 \t", 125000},
        {"+3", 30000},
        {"007", 70000},
        {",5", 5000},
        {"1.234", 12340}, // a single dot is the decimal point
        {"0.00005", 1},
        {"-0.00005", -1},
        {"0.000049999", 0},
        {"1,99995", 20000},
        {"-0", 0},
        {"922337203685477.5807", kMax},
    };
    for (const Case& c : accepted) {
        SCOPED_TRACE(c.text);
        const auto parsed = Money::parse(QString::fromUtf8(c.text));
        // ASSERT rather than EXPECT, because the next line dereferences the optional. A refused
        // text therefore ends the test without trying the remaining rows.
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->units(), c.units);
    }

    // Groups must have three digits, so "1.23,45" and "1234.567,8" are refused, and a comma never
    // groups thousands. A separator needs a digit after it, though not before it: "1," fails while
    // ",5" is accepted. Amounts out of range also give an empty optional, not an exception; the
    // last text rounds to ...5808, one unit past kMax.
    const char* const rejected[] = {
        "", "   ", "-", "+", "abc", "12a", "1,2,3", "1,234.56", "1.23,45", "1234.567,8",
        "1.", "1,", ".", ",", "--1", "+-1", "1 234", "1e5", ".5.5", "1..234",
        "\u0663",                // an Arabic-Indic digit
        "922337203685478",       // beyond the range
        "922337203685477.58075", // rounds beyond the range
    };
    for (const char* text : rejected) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Money::parse(QString::fromUtf8(text)).has_value());
    }
}

// The factor is applied as the decimal it stands for, with one rounding, half away from zero, at
// the end. 2500 units at 0.007 are exactly 17.5 and give 18, where plain double arithmetic would
// fall just below the half and give 17.
TEST(Money, RatesFromDoubleColumnsAreAppliedExactly)
{
    struct Case {
        qint64 units;
        double factor;
        qint64 expected;
    };
    // multipliedBy(factor) and percent(100 * factor) must agree on every row.
    const Case cases[] = {
        {10000000, 0.025, 250000},   // 1000.00 at 2.5 % = 25.00
        {-10000000, 0.025, -250000}, // refunds round the same way
        {1000, 3, 3000},             // 0.10 x 3 = 0.30
        {333300, 0.18, 59994},       // 33.33 at 18 % = 5.9994
        {2500, 0.007, 18},           // 0.00175 rounds up; in double it is 0.0017499...
        {4180, 0.025, 105},          // 0.01045 rounds up
        {-4180, 0.025, -105},
        {12750, 0.18, 2295},         // 0.2295 exactly
        {1, 0.5, 1},                 // half a unit
        {-1, 0.5, -1},
        {1234567, 0, 0},
        {1234567, 1, 1234567},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.units << " x " << c.factor);
        EXPECT_EQ(units(c.units).multipliedBy(c.factor).units(), c.expected);
        // The factor times 100 is itself computed in double and may come out slightly off the
        // short decimal. percent must still reach the same units.
        EXPECT_EQ(units(c.units).percent(c.factor * 100).units(), c.expected);
    }
    // A percentage whose hundredth part is not a short decimal as a double.
    EXPECT_EQ(units(10000000).percent(1.15).units(), 115000);
    EXPECT_EQ(units(1275).percent(18).units(), 230); // 0.02295 rounds up

    EXPECT_THROW(units(kMax).multipliedBy(2), std::overflow_error);
    // Half of kMax at 250 % is 1.25 times kMax. An amount that fits is no guarantee that its
    // percentage does.
    EXPECT_THROW(units(kMax / 2).percent(250), std::overflow_error);
    EXPECT_THROW(units(1).multipliedBy(1e30), std::overflow_error);
    EXPECT_THROW(units(1).multipliedBy(std::numeric_limits<double>::quiet_NaN()),
                 std::invalid_argument);
}

// scaled multiplies by num and divides by den with a single rounding at the end: 20000 / 3 is
// 6666.67 and gives 6667. Minus signs may stand on any of the three numbers, and two of them
// cancel out.
TEST(Money, ScalesIntoShares)
{
    struct Case {
        qint64 units;
        qint64 num;
        qint64 den;
        qint64 expected;
    };
    const Case cases[] = {
        {10000, 1, 3, 3333},    // 1.00 / 3
        {20000, 1, 3, 6667},    // 2.00 / 3
        {-20000, 1, 3, -6667},
        {20000, -1, 3, -6667},
        {20000, 1, -3, -6667},
        {-20000, -1, -3, -6667},
        {-20000, -1, 3, 6667},
        {5, 1, 2, 3},           // half a unit away from zero
        {-5, 1, 2, -3},
        {1234567, 3, 3, 1234567},
        {kMax, 2, 2, kMax},     // the intermediate product exceeds 64 bits
        {kMax, kMax, kMax, kMax},
        {kMin, 1, 2, kMin / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.units << " * " << c.num << " / " << c.den);
        EXPECT_EQ(units(c.units).scaled(c.num, c.den).units(), c.expected);
    }
    EXPECT_THROW(units(100).scaled(1, 0), std::invalid_argument);
    EXPECT_THROW(units(kMax).scaled(3, 2), std::overflow_error);
    // The result would be 2^63 units, one more than kMax.
    EXPECT_THROW(units(kMin).scaled(-1, 1), std::overflow_error);
}

// Signed integer overflow is undefined behaviour in C++, so the operators must throw instead of
// returning a wrapped amount. The first table goes just past the ends of the range, the second has
// results that fit.
TEST(Money, ArithmeticNeverWrapsAround)
{
    struct Case {
        const char* name;
        // The operation is kept as a callable so that it runs inside EXPECT_THROW. Computed
        // directly in the table, it would throw while the array was still being built.
        std::function<Money()> operation;
    };
    const Case overflowing[] = {
        {"max + 1", [] { return units(kMax) + units(1); }},
        {"min - 1", [] { return units(kMin) - units(1); }},
        {"min + -1", [] { return units(kMin) + units(-1); }},
        {"0 - min", [] { return units(0) - units(kMin); }},
        {"-min", [] { return -units(kMin); }},
        {"abs(min)", [] { return units(kMin).abs(); }},
        {"max * 2", [] { return units(kMax) * 2; }},
        {"min * -1", [] { return units(kMin) * -1; }},
        {"3 * (max / 2)", [] { return 3 * units(kMax / 2); }},
        {"max += 1", [] { Money m = units(kMax); m += units(1); return m; }},
        {"min -= 1", [] { Money m = units(kMin); m -= units(1); return m; }},
    };
    for (const Case& c : overflowing) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.operation(), std::overflow_error);
    }

    // These results fit, so they can be computed while the table is built. The rows at the ends
    // land on the last values that still fit, or one step inside them.
    const struct {
        const char* name;
        Money result;
        qint64 expected;
    } fitting[] = {
        {"max + -1", units(kMax) + units(-1), kMax - 1},
        {"min - -1", units(kMin) - units(-1), kMin + 1},
        {"-max", -units(kMax), -kMax},
        {"abs(-5)", units(-5).abs(), 5},
        {"abs(5)", units(5).abs(), 5},
        {"-12.5 * 4", units(-125000) * 4, -500000},
        {"1.25 - 2.5", units(12500) - units(25000), -12500},
    };
    for (const auto& c : fitting) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result.units(), c.expected);
    }
}

TEST(Money, OrdersBySignedValue)
{
    // The list is strictly ascending, so the indexes alone tell how two amounts must compare. A
    // default Money is zero and belongs between -1 and 1 unit.
    const Money ascending[] = {units(kMin), units(-10000), units(-1), Money(), units(1),
                               units(10000), units(kMax)};
    for (std::size_t i = 0; i < std::size(ascending); ++i) {
        // Each pair is tried in both orders and each amount against itself, which covers the equal
        // case for >= too.
        for (std::size_t j = 0; j < std::size(ascending); ++j) {
            SCOPED_TRACE(testing::Message() << i << " vs " << j);
            EXPECT_EQ(ascending[i] < ascending[j], i < j);
            EXPECT_EQ(ascending[i] == ascending[j], i == j);
            EXPECT_EQ(ascending[i] >= ascending[j], i >= j);
        }
    }
    // isZero is exact to the unit: a single ten-thousandth, which would display as 0,00, is not
    // zero.
    EXPECT_TRUE(Money().isZero());
    EXPECT_TRUE((units(-3) + units(3)).isZero());
    EXPECT_FALSE(units(-1).isZero());
}

} // namespace
