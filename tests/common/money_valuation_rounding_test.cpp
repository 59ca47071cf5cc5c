#include "common/money.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

// The roundings of the tax valuation: two decimals and whole numbers with an exact half to the
// even neighbour, the cut to a multiple of a step, and products and percentages held at four
// decimals with an exact half to the even ten-thousandth.
namespace {

Money units(qint64 u) { return Money::fromUnits(u); }

TEST(MoneyValuationRounding, CentsGoHalfToEven)
{
    struct Case {
        qint64 units;
        qint64 expected;
    };
    const Case cases[] = {
        {1234450, 1234400},   // 123.4450 -> 123.44
        {1234550, 1234600},   // 123.4550 -> 123.46
        {1234451, 1234500},   // past the half goes up
        {1234449, 1234400},
        {-1234450, -1234400}, // the same for a negative amount
        {-1234550, -1234600},
        {50, 0},              // 0.0050 -> 0.00
        {150, 200},           // 0.0150 -> 0.02
        {1234500, 1234500},   // already on a cent
    };
    for (const Case& c : cases) EXPECT_EQ(units(c.units).roundedToCentsHalfEven(), units(c.expected)) << c.units;
    // The rounding everywhere else keeps going away from zero.
    EXPECT_EQ(units(1234450).roundedToCents(), units(1234500));
}

TEST(MoneyValuationRounding, WholeNumbersGoHalfToEven)
{
    EXPECT_EQ(units(12345000).roundedToWholeHalfEven(), units(12340000));   // 1234.5 -> 1234
    EXPECT_EQ(units(12355000).roundedToWholeHalfEven(), units(12360000));   // 1235.5 -> 1236
    EXPECT_EQ(units(12345001).roundedToWholeHalfEven(), units(12350000));
    EXPECT_EQ(units(-25000).roundedToWholeHalfEven(), units(-20000));       // -2.5 -> -2
    EXPECT_EQ(units(-35000).roundedToWholeHalfEven(), units(-40000));
}

TEST(MoneyValuationRounding, CutsDownToAMultipleOfTheStep)
{
    EXPECT_EQ(units(123456700).cutToMultipleOf(units(1000000)), units(123000000));   // 12,345.67 by 100
    EXPECT_EQ(units(123000000).cutToMultipleOf(units(1000000)), units(123000000));   // on a step stays
    EXPECT_EQ(units(99999).cutToMultipleOf(units(5000)), units(95000));               // 9.9999 by 0.50
    EXPECT_EQ(units(-123456700).cutToMultipleOf(units(1000000)), units(-123000000));  // towards zero
    EXPECT_THROW(units(10000).cutToMultipleOf(Money()), std::invalid_argument);
    EXPECT_THROW(units(10000).cutToMultipleOf(units(-1)), std::invalid_argument);
}

TEST(MoneyValuationRounding, ProductsAndPercentagesHeldAtFourDecimalsHalfToEven)
{
    // 1.2345 x 0.5 = 0.61725: an exact half of a ten-thousandth goes to the even 0.6172.
    EXPECT_EQ(units(12345).multipliedByHalfEven(units(5000)), units(6172));
    // 1.2347 x 0.5 = 0.61735 -> 0.6174.
    EXPECT_EQ(units(12347).multipliedByHalfEven(units(5000)), units(6174));
    // 54.78 x 10 % = 5.478 exactly.
    EXPECT_EQ(units(547800).percentHalfEven(units(100000)), units(54780));
    // 0.0001 x 50 % = 0.00005 -> 0.0000 (even); 0.0003 x 50 % = 0.00015 -> 0.0002.
    EXPECT_EQ(units(1).percentHalfEven(units(500000)), units(0));
    EXPECT_EQ(units(3).percentHalfEven(units(500000)), units(2));
    // 123.44 per mille 2 = 0.24688 -> 0.2469; 0.0025 per mille 2 = 0.000005 -> 0.0000.
    EXPECT_EQ(units(1234400).perMilleHalfEven(units(20000)), units(2469));
    EXPECT_EQ(units(25).perMilleHalfEven(units(20000)), units(0));
    EXPECT_EQ(units(-1234400).perMilleHalfEven(units(20000)), units(-2469));
    EXPECT_THROW(units(std::numeric_limits<qint64>::max()).multipliedByHalfEven(units(20000)), std::overflow_error);
}

} // namespace
