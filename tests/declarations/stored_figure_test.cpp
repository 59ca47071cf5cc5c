// Areas and percents held at the precision they are stored with, and the valuation's products
// and percentages of them held at four decimals, an exact half to the even ten-thousandth.

#include "declarations/stored_figure.h"

#include <gtest/gtest.h>

#include <stdexcept>

using declarations::StoredFigure;

namespace {

Money m(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

TEST(StoredFigure, ReadsWhatWasStored)
{
    const struct {
        QVariant stored;
        qint64 scaled;   // ten-billionths
    } cases[] = {
        {QVariant(12.50001), 125000100000LL},
        {QVariant(40.00005), 400000500000LL},
        {QVariant(1234.56785), 12345678500000LL},
        {QVariant(0.1), 1000000000LL},
        {QVariant(1e-05), 100000LL},
        {QVariant(-2.5), -25000000000LL},
        {QVariant(7), 70000000000LL},
        {QVariant(QStringLiteral("3,25")), 32500000000LL},
        {QVariant(0.123456789012), 1234567890LL},   // the eleventh decimal rounded away
        {QVariant(), 0},
        {QVariant(QStringLiteral("yok")), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(StoredFigure::fromVariant(c.stored).scaled(), c.scaled) << c.stored.toString().toStdString();
}

TEST(StoredFigure, ProductsAndPercentsHeldAtFourDecimalsHalfToEven)
{
    const StoredFigure area = StoredFigure::fromVariant(1234.56785);
    EXPECT_EQ(area.times(m("100")), m("123456.785"));
    EXPECT_EQ(area.toMoney(), m("1234.5678"));           // 1234.56785: the half to the even 8
    EXPECT_EQ(StoredFigure::fromVariant(1234.56795).toMoney(), m("1234.5680"));
    EXPECT_EQ(StoredFigure::fromVariant(40.00005).percentOf(m("10000")), m("4000.005"));
    EXPECT_EQ(StoredFigure::fromVariant(10).percentOf(m("0.00005")), m("0"));   // 0.000005
    EXPECT_EQ(StoredFigure::fromVariant(50).percentOf(m("0.0003")), m("0.0002"));   // 0.00015: to the even 2
    EXPECT_EQ(StoredFigure::fromVariant(50).percentOf(m("0.0001")), m("0"));        // 0.00005: to the even 0
    EXPECT_EQ(StoredFigure::fromVariant(-50).percentOf(m("0.0003")), m("-0.0002"));
    // Products beyond 64 bits in ten-thousandths times the figure's four decimals stay exact.
    EXPECT_EQ(StoredFigure::fromVariant(12.5).times(m("900000000000")), m("11250000000000"));
    EXPECT_EQ(StoredFigure::fromVariant(12.50001).times(m("900000000000")), m("11250009000000"));
    EXPECT_EQ(StoredFigure::fromVariant(20).raise(m("900000000000.0001")), m("1080000000000.0001"));
    EXPECT_EQ(StoredFigure::fromVariant(12.50001).roundedToWholeHalfEven().toMoney(), m("13"));
    EXPECT_EQ(StoredFigure::fromVariant(12.5).roundedToWholeHalfEven().toMoney(), m("12"));
    EXPECT_EQ(StoredFigure::fromVariant(13.5).roundedToWholeHalfEven().toMoney(), m("14"));
}

// A value raised by a percent is held once, after the raise: the raise alone is not rounded first.
TEST(StoredFigure, ARaiseIsHeldOnce)
{
    const struct {
        const char* value;
        double percent;
        const char* raised;
    } cases[] = {
        {"525.3045", 10, "577.8350"},    // 577.83495: to the even 0 (the raise alone would give 577.8349)
        {"500.29", 5, "525.3045"},
        {"500.0265", 10, "550.0292"},    // 550.02915
        {"550.0874", 20, "660.1049"},    // 660.10488
        {"100", 12.5, "112.5"},
        {"100", 0, "100"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoredFigure::fromVariant(c.percent).raise(m(c.value)), m(c.raised)) << c.value << " " << c.percent;
}

// The largest figure is the one limit the land-registry import holds areas to: it is read and
// multiplied; a ten-thousandth more is refused in Turkish.
TEST(StoredFigure, TheLargestFigureIsTheImportsLimit)
{
    EXPECT_EQ(kLargestFigure, m("922337203.6854"));
    EXPECT_EQ(StoredFigure::fromMoney(kLargestFigure).toMoney(), kLargestFigure);
    EXPECT_EQ(StoredFigure::fromVariant(922337203.68).times(m("2")), m("1844674407.36"));
    try {
        StoredFigure::fromMoney(kLargestFigure + m("0.0001"));
        ADD_FAILURE() << "no overflow";
    } catch (const std::overflow_error& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Alan veya oran hesaplanamayacak kadar büyük."));
    }
    EXPECT_THROW(StoredFigure::fromVariant(999999999.99), std::overflow_error);
}

} // namespace
