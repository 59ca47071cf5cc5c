/*
 * Checks the Turkish handling of case, comparison and sorting, and the translation of revenue
 * types, property kinds and yes/no flags to and from their stored codes. The text tests go through
 * tables of word pairs and demand the same answer with the arguments swapped; the code tests go
 * from value to code and back, then try codes that must be refused. Case mapping runs under two
 * default locales, because the result must not depend on the machine, and the default is restored
 * afterwards.
 */
#include "common/codes.h"
#include "common/turkish_text.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QStringList>

#include <algorithm>

namespace {

// The literals hold UTF-8 bytes. Read as Latin-1, a letter such as ı would turn into two
// characters.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// Turkish pairs i with İ and ı with I. The usual mapping sends i to I, which would merge two
// different letters.
TEST(TurkishText, UpperAndLowerKeepDottedAndDotlessI)
{
    struct Case {
        const char* lower;
        const char* upper;
    };
    // Each row maps both ways.
    const Case cases[] = {
        {"istanbul ılık", "İSTANBUL ILIK"},
        {"çğöşü", "ÇĞÖŞÜ"},
        {"diyarbakır", "DİYARBAKIR"},
        {"ıi", "Iİ"},
        {"ahmet 12/b - no:3", "AHMET 12/B - NO:3"},
        {"", ""},
    };
    const QLocale saved;
    for (const QLocale& locale : {QLocale(QLocale::English), QLocale(QLocale::Turkish)}) {
        QLocale::setDefault(locale);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.lower << " in " << locale.name().toStdString());
            EXPECT_EQ(turkishUpper(u8(c.lower)), u8(c.upper));
            EXPECT_EQ(turkishLower(u8(c.upper)), u8(c.lower));
        }
    }
    QLocale::setDefault(saved);

    // Already-cased text and mixed case.
    EXPECT_EQ(turkishUpper(u8("İSTANBUL Iğdır")), u8("İSTANBUL IĞDIR"));
    EXPECT_EQ(turkishLower(u8("İzmir ILGAZ")), u8("izmir ılgaz"));
    // Character by character: the length never changes, so the text still fits its column.
    EXPECT_EQ(turkishUpper(u8("straße")).size(), 6);
    // Full Unicode lower-casing turns İ into an i followed by a combining dot, two characters.
    // Here it has to remain one.
    EXPECT_EQ(turkishLower(u8("İ")).size(), 1);
}

// Only case is ignored: i and ı stay different letters, and a trailing blank makes two texts
// unequal.
TEST(TurkishText, EqualsIgnoringCaseTellsIFromDotlessI)
{
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    const Case cases[] = {
        {"istanbul", "İSTANBUL", true},
        {"istanbul", "ISTANBUL", false},
        {"ılık", "ILIK", true},
        {"ılık", "ilik", false},
        {"Çiğdem", "ÇİĞDEM", true},
        {"Ali", "ALİ", true},
        {"Ali", "ALI", false},
        {"Ali", "Ali ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
        EXPECT_EQ(turkishEqualsIgnoreCase(u8(c.a), u8(c.b)), c.equal);
        EXPECT_EQ(turkishEqualsIgnoreCase(u8(c.b), u8(c.a)), c.equal);
        // turkishCompare must return 0 for exactly the pairs that count as equal, so that sorting
        // and equality agree.
        EXPECT_EQ(turkishCompare(u8(c.a), u8(c.b)) == 0, c.equal);
    }
}

TEST(TurkishText, ComparesByTurkishAlphabet)
{
    struct Case {
        const char* a;
        const char* b;
        // Sign of turkishCompare(a, b): -1 when a comes first, 0 when only case differs or nothing
        // does, 1 when b comes first.
        int sign;
    };
    // ç, ğ, ö, ş and ü follow their plain letters, ı comes before i, and q, w and x keep their
    // Latin places. Kâzım sorts after Kazım, yet before Kazma, because ı against m decides before
    // the circumflex is looked at.
    const Case cases[] = {
        {"c", "ç", -1},
        {"ç", "d", -1},
        {"Çelik", "Dağ", -1},
        {"g", "ğ", -1},
        {"ğ", "h", -1},
        {"h", "ı", -1},
        {"ı", "i", -1},
        {"I", "İ", -1},
        {"ışık", "izmir", -1},
        {"Işık", "İnce", -1},
        {"o", "ö", -1},
        {"Öztürk", "Zeki", -1},
        {"ş", "t", -1},
        {"s", "ş", -1},
        {"ü", "v", -1},
        {"Uğur", "Ümit", -1},
        {"p", "q", -1},
        {"q", "r", -1},
        {"v", "w", -1},
        {"x", "y", -1},
        {"ZEYNEP", "çelik", 1},
        {"ALİ", "ali", 0},
        {"ILIK", "ılık", 0},
        {"Ali", "Alim", -1},
        {"Ali 2", "Ali A", -1},  // blank before letters, digits before letters
        {"Ali", "Ali-Can", -1},
        {"Kazım", "Kâzım", -1},  // circumflex only decides between otherwise equal names
        {"Kâzım", "Kazma", -1},
        {"", "a", -1},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
        const int forward = turkishCompare(u8(c.a), u8(c.b));
        const int backward = turkishCompare(u8(c.b), u8(c.a));
        // Reduces the result to -1, 0 or 1, since only its sign matters. Swapping the arguments
        // must flip that sign, or the function could not serve as an ordering for std::sort.
        EXPECT_EQ((forward > 0) - (forward < 0), c.sign);
        EXPECT_EQ((backward > 0) - (backward < 0), -c.sign);
    }
}

TEST(TurkishText, SortsNamesInTurkishOrder)
{
    // No two names compare equal, so there is just one correct order, and it does not matter that
    // std::sort is not stable.
    const QStringList expected = {
        u8("Cem"),   u8("çelik"), u8("Derya"), u8("Gül"),   u8("Ğ"),     u8("ışık"),
        u8("İlker"), u8("Oya"),   u8("Ömer"),  u8("Sevgi"), u8("Şule"),  u8("Uğur"),
        u8("Ümit"),  u8("Zeynep"),
    };
    QStringList names = expected;
    // Reversing and then rotating by five gives an unsorted start that is the same on every run.
    std::reverse(names.begin(), names.end());
    std::rotate(names.begin(), names.begin() + 5, names.end());
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return turkishCompare(a, b) < 0; });
    EXPECT_EQ(names, expected);
}

TEST(Codes, RevenueTypesRoundTrip)
{
    struct Case {
        RevenueType type;
        const char* code;
    };
    const Case cases[] = {
        {RevenueType::Water, "1"},
        {RevenueType::PropertyTax, "2"},
        {RevenueType::Rent, "3"},
        {RevenueType::Advertising, "4"},
        {RevenueType::EnvironmentCleaningTax, "5"},
        {RevenueType::GeneralAccrual, "6"},
        {RevenueType::IrrigationWater, "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(code(c.type), QString::fromLatin1(c.code));
        EXPECT_EQ(revenueTypeFromCode(QString::fromLatin1(c.code)), c.type);
    }
    // Blanks around a code are ignored.
    EXPECT_EQ(revenueTypeFromCode(QStringLiteral(" 2 ")), RevenueType::PropertyTax);
    // The whole text must be the code: "22" is not read as "2", and "0" and "8" lie just outside
    // the range 1 to 7.
    for (const char* unknown : {"", " ", "0", "8", "9", "22", "a", "E"}) {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(revenueTypeFromCode(QString::fromLatin1(unknown)), std::nullopt);
    }
    EXPECT_EQ(kOwnRevenueType, QStringLiteral("2"));
    // The text constant and the enum constant are separate definitions; this ties them together so
    // that they cannot drift apart.
    EXPECT_EQ(kOwnRevenueType, code(kOwnRevenue));
}

TEST(Codes, PropertyKindsRoundTrip)
{
    struct Case {
        PropertyKind kind;
        const char* code;
        const char* name;
    };
    const Case cases[] = {
        {PropertyKind::Building, "1", "Bina"},
        {PropertyKind::Plot, "2", "Arsa"},
        {PropertyKind::Land, "3", "Arazi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(code(c.kind), QString::fromLatin1(c.code));
        EXPECT_EQ(propertyKindFromCode(QString::fromLatin1(c.code)), c.kind);
        EXPECT_EQ(displayName(c.kind), QString::fromLatin1(c.name));
    }
    // "4" and "7" are valid revenue types but not property kinds, so the two sets of codes must
    // not be mixed up.
    for (const char* unknown : {"", "0", "4", "7", "12", "B"}) {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(propertyKindFromCode(QString::fromLatin1(unknown)), std::nullopt);
    }
}

// Blanks around the flag are dropped, but case is not folded, and a longer text starting with E is
// not a yes. Whatever is not exactly E reads as no, without an error.
TEST(Codes, OnlyUpperCaseEIsYes)
{
    struct Case {
        const char* flag;
        bool yes;
    };
    const Case cases[] = {
        {"E", true}, {" E ", true}, {"e", false}, {"H", false}, {"", false},
        {"EVET", false}, {"EE", false}, {"1", false}, {"X", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        EXPECT_EQ(isYes(QString::fromLatin1(c.flag)), c.yes);
    }
    EXPECT_FALSE(isYes(QString())); // a null column reads as no
    // yesNo writes the letters that isYes reads, so a flag survives being written and read back.
    EXPECT_EQ(yesNo(true), QStringLiteral("E"));
    EXPECT_EQ(yesNo(false), QStringLiteral("H"));
}

} // namespace
