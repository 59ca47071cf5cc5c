#include "common/typed_amount.h"

#include <gtest/gtest.h>

namespace {

enum class Box { Money, Signed, Rate, Whole };

TypedAmountRule ruleOf(Box box)
{
    switch (box) {
    case Box::Money: return {};
    case Box::Signed: return TypedAmountRule{2, true, kLargestTypedAmount};
    case Box::Rate: return typedRateRule(Money::fromUnits(1'000'000));   // at most 100
    case Box::Whole: return TypedAmountRule{0, false, Money::fromUnits(999'999'999'999 * Money::kUnitsPerLira)};
    }
    return {};
}

// What the refusal must speak of (a word of its sentence), or "" for a number read.
struct Case {
    Box box;
    const char* typed;
    qint64 units;        // the value read, in ten-thousandths
    const char* plain;   // its plain form
    const char* refusal; // a word of the refusal, or nullptr
};

} // namespace

TEST(TypedAmount, TurkishTypingTable)
{
    const Case cases[] = {
        // The comma is the decimal separator, the dot groups thousands.
        {Box::Money, "1.250", 12'500'000, "1250", nullptr},
        {Box::Money, "1.250,50", 12'505'000, "1250.50", nullptr},
        {Box::Money, "1250,5", 12'505'000, "1250.5", nullptr},
        {Box::Money, "1250,50", 12'505'000, "1250.50", nullptr},
        {Box::Money, "1.234.567,89", 12'345'678'900, "1234567.89", nullptr},
        {Box::Money, "1.234,56", 12'345'600, "1234.56", nullptr},
        {Box::Money, "1234,5", 12'345'000, "1234.5", nullptr},
        {Box::Money, "0,05", 500, "0.05", nullptr},
        // Half a kuruş typed into a money box: refused, never rounded to a kuruş.
        {Box::Money, "0,005", 0, "", "en çok 2"},
        {Box::Rate, "0,005", 50, "0.005", nullptr},
        {Box::Money, "  250 ", 2'500'000, "250", nullptr},
        {Box::Money, ",5", 5'000, "0.5", nullptr},
        {Box::Money, "1250,", 12'500'000, "1250", nullptr},
        {Box::Money, "007", 70'000, "7", nullptr},
        {Box::Money, "0,00", 0, "0.00", nullptr},
        {Box::Money, "-0", 0, "0", nullptr},   // no value below zero, so taken where negatives are not
        {Box::Money, "999.999.999.999,99", 9'999'999'999'999'900, "999999999999.99", nullptr},
        // Blank is 0, marked blank for the box to judge.
        {Box::Money, "", 0, "0", nullptr},
        {Box::Money, "   ", 0, "0", nullptr},
        // A dot that is no thousands separator is refused, never read as a decimal point.
        {Box::Money, "12.5", 0, "", "Nokta"},
        {Box::Money, "1.25", 0, "", "Nokta"},
        {Box::Money, "1250.50", 0, "", "Nokta"},
        {Box::Money, "1.2500", 0, "", "Nokta"},
        {Box::Money, "1234.567", 0, "", "Nokta"},
        {Box::Money, ".250", 0, "", "Nokta"},
        {Box::Money, "1..250", 0, "", "Nokta"},
        {Box::Money, "1.250.", 0, "", "Nokta"},
        {Box::Money, "1,250.50", 0, "", "Nokta"},
        {Box::Money, "1,2.5", 0, "", "Nokta"},
        // Two commas, letters, signs and blanks inside.
        {Box::Money, "1,2,3", 0, "", "bir kez"},
        {Box::Money, "12,50,", 0, "", "bir kez"},
        {Box::Money, "12a", 0, "", "Yalnız rakam"},
        {Box::Money, "abc", 0, "", "Yalnız rakam"},
        {Box::Money, "1 250", 0, "", "Yalnız rakam"},
        {Box::Money, "1e5", 0, "", "Yalnız rakam"},
        {Box::Money, "+5", 0, "", "Yalnız rakam"},
        {Box::Money, "--5", 0, "", "Yalnız rakam"},
        {Box::Money, "5-", 0, "", "Yalnız rakam"},
        {Box::Money, "₺5", 0, "", "Yalnız rakam"},
        {Box::Money, "\u0663", 0, "", "Yalnız rakam"},   // an Arabic-Indic digit
        {Box::Money, ",", 0, "", "Rakam"},
        {Box::Money, "-", 0, "", "Rakam"},
        {Box::Signed, "-", 0, "", "Rakam"},
        // Money takes kuruş: a third digit after the comma is refused, not rounded.
        {Box::Money, "12,345", 0, "", "en çok 2"},
        {Box::Money, "12,3450", 0, "", "en çok 2"},
        {Box::Money, "1,250", 0, "", "en çok 2"},
        // Negative only where the box takes it.
        {Box::Money, "-5", 0, "", "Eksi"},
        {Box::Money, "-1.250,50", 0, "", "Eksi"},
        {Box::Signed, "-1.250,50", -12'505'000, "-1250.50", nullptr},
        {Box::Signed, "-0,00", 0, "0.00", nullptr},
        // The figure limit, also for texts far beyond Money's range.
        {Box::Money, "1.000.000.000.000", 0, "", "999.999.999.999,99"},
        {Box::Money, "999999999999,99", 9'999'999'999'999'900, "999999999999.99", nullptr},
        {Box::Money, "1000000000000", 0, "", "En çok"},
        {Box::Money, "99999999999999999999999", 0, "", "En çok"},
        {Box::Signed, "-1000000000000", 0, "", "En çok"},
        // A rate: four decimals and its own limit, the same separators.
        {Box::Rate, "12,5", 125'000, "12.5", nullptr},
        {Box::Rate, "0,0025", 25, "0.0025", nullptr},
        {Box::Rate, "0,00025", 0, "", "en çok 4"},
        {Box::Rate, "100", 1'000'000, "100", nullptr},
        {Box::Rate, "100,0001", 0, "", "100"},
        {Box::Rate, "1.250", 0, "", "En çok"},
        {Box::Rate, "12.5", 0, "", "Nokta"},
        {Box::Rate, "-1", 0, "", "Eksi"},
        // A whole-lira box.
        {Box::Whole, "1.250", 12'500'000, "1250", nullptr},
        {Box::Whole, "1250,5", 0, "", "Küsurat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "typed \"" << c.typed << "\" into box " << int(c.box));
        const TypedAmount read = readTypedAmount(QString::fromUtf8(c.typed), ruleOf(c.box));
        if (c.refusal) {
            EXPECT_FALSE(read.value.has_value());
            EXPECT_TRUE(read.refusal.contains(QString::fromUtf8(c.refusal))) << read.refusal.toStdString();
            continue;
        }
        ASSERT_TRUE(read.value.has_value()) << read.refusal.toStdString();
        EXPECT_EQ(read.value->units(), c.units);
        EXPECT_EQ(read.plain, QString::fromUtf8(c.plain));
        EXPECT_TRUE(read.refusal.isEmpty());
        EXPECT_EQ(read.blank, QString::fromUtf8(c.typed).trimmed().isEmpty());
    }
}

TEST(TypedAmount, RefusalsAreTurkishSentences)
{
    for (const char* typed : {"12.5", "1,2,3", "abc", ",", "12,345", "-5", "1000000000000"}) {
        SCOPED_TRACE(typed);
        const QString why = readTypedAmount(QString::fromUtf8(typed)).refusal;
        ASSERT_FALSE(why.isEmpty());
        EXPECT_TRUE(why.endsWith(u'.'));
        EXPECT_TRUE(why.front().isUpper());
    }
}

TEST(TypedAmount, ShownFormReadsBackAsTheSameValue)
{
    struct Shown {
        qint64 units;
        int decimals;
        int atMost;
        const char* text;
    };
    const Shown cases[] = {
        {12'505'000, 2, 0, "1250,50"},
        {12'500'000, 0, 0, "1250"},
        {-12'505'000, 2, 0, "-1250,50"},
        {12'505'025, 2, 4, "1250,5025"},
        {12'505'000, 2, 4, "1250,50"},
        {12'505'010, 2, 4, "1250,501"},
        {0, 2, 0, "0,00"},
        {9'999'999'999'999'900, 2, 0, "999999999999,99"},
    };
    for (const Shown& c : cases) {
        SCOPED_TRACE(c.text);
        const Money value = Money::fromUnits(c.units);
        const QString text = typedAmountText(value, c.decimals, c.atMost);
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        const TypedAmount back = readTypedAmount(text, TypedAmountRule{4, true, kLargestTypedAmount});
        ASSERT_TRUE(back.value.has_value()) << back.refusal.toStdString();
        EXPECT_EQ(*back.value, value);
    }
}
