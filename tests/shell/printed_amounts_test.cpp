/*
 * Checks two ways of printing an amount: spelled out in Turkish words for a receipt, and as digits
 * right-aligned in a field. The words can be asked for from a text with a decimal comma or from a
 * Money, and both must read the same. What cannot be said or read as an amount ends in
 * std::invalid_argument, not in a wrong text.
 */
#include "shell/printed_amounts.h"

#include <gtest/gtest.h>

// The kuruş part is spelled only when it is not zero, but the blank after ".TL" stays, as in
// "Bin.TL ". A thousands group of 1 is plain "Bin" at the head of the number (1000,00) and
// "BirBin" after a million (1001000,00).
TEST(AmountInWords, ReceiptWording)
{
    struct Case { const char* amount; const char* words; };
    const Case cases[] = {
        {"1234567,89", "BirMilyonİkiyüzOtuzDörtBinBeşyüzAltmışYedi.TL SeksenDokuz.KR"},
        {"1000,00", "Bin.TL "},
        {"2000,50", "İkiBin.TL Elli.KR"},
        {"11000,00", "OnBirBin.TL "},
        {",05", ".TL Beş.KR"},
        {"0,00", ".TL "},
        {"", ".TL "},
        {"1001000,00", "BirMilyonBirBin.TL "},
        {"1000000000,00", "BirMilyar.TL "},
        {"999999999999,99",
         "DokuzyüzDoksanDokuzMilyarDokuzyüzDoksanDokuzMilyonDokuzyüzDoksanDokuzBinDokuzyüzDoksanDokuz.TL DoksanDokuz.KR"},
        {"100,10", "Yüz.TL On.KR"},
        {"1,01", "Bir.TL Bir.KR"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::AmountInWords(QString::fromUtf8(c.amount)), QString::fromUtf8(c.words)) << c.amount;

    EXPECT_EQ(shell::AmountInWords(*Money::parse("1234567.89")), shell::AmountInWords(QString("1234567,89")));
    EXPECT_EQ(shell::AmountInWords(*Money::parse("0.75")), QString::fromUtf8(".TL YetmişBeş.KR"));
    EXPECT_EQ(shell::AmountInWords(*Money::parse("2000.5")), QString::fromUtf8("İkiBin.TL Elli.KR"));
    EXPECT_EQ(shell::AmountInWords(*Money::parse("999999999999.99")),
              QString::fromUtf8("DokuzyüzDoksanDokuzMilyarDokuzyüzDoksanDokuzMilyonDokuzyüzDoksanDokuzBinDokuzyüz"
                                "DoksanDokuz.TL DoksanDokuz.KR"));
}

TEST(AmountInWords, RefusesWhatItCannotSay)
{
    // 1000000000000.00 is one kuruş above the largest amount spelled in the test before. -0.01 has
    // no whole lira to carry the sign and must be refused all the same.
    for (const char* amount : {"1000000000000.00", "1000000000000", "-1.00", "-0.01", "12345678901234.5"})
        EXPECT_THROW(shell::AmountInWords(*Money::parse(amount)), std::invalid_argument) << amount;
    for (const char* text : {"1000000000000,00", "-1,00", "-,50"})
        EXPECT_THROW(shell::AmountInWords(QString(text)), std::invalid_argument) << text;
}

TEST(FormatAmountRight, RightAlignedWithDots)
{
    EXPECT_EQ(shell::FormatAmountRight("1234567,5", 12), "   1.234.567,50");
    // The width counts the whole part only: 12 places, then the comma and two decimals, 15
    // characters in all.
    EXPECT_EQ(shell::FormatAmountRight("1234567,5", 12).size(), 15);
    // An empty text gives a bare "0" without padding or decimals, unlike the text "0" below.
    EXPECT_EQ(shell::FormatAmountRight("", 12), "0");
    EXPECT_EQ(shell::FormatAmountRight("1234", 6), " 1.234,00");
    EXPECT_EQ(shell::FormatAmountRight("0", 4), "   0,00");
    EXPECT_EQ(shell::FormatAmountRight("9,995", 4), "  10,00");           // cents first: no lira lost
    EXPECT_EQ(shell::FormatAmountRight("123456789", 5), "123.456.789,00"); // widened, not cut
    EXPECT_THROW(shell::FormatAmountRight("on iki", 8), std::invalid_argument);
}
