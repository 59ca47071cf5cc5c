/*
 * Checks the calculations and queries behind the printing screens without opening a window. The
 * first group works on a database with declarations of several years: the period of a tax year,
 * the marks, and the list with its filters. The second group needs no database and feeds amounts
 * straight into the rounding, masking and period chain functions. Amounts are compared exactly, so
 * a different rounding rule or a second rounding step shows up in the last digit.
 */
#include "declaration_screens/calculation_sheets.h"
#include "declaration_screens/printing_screen_list.h"
#include "printing_screen_fixture.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

using namespace declaration_screens;
using printing_fixture::declarationMarks;

namespace {

// The text must be a valid amount with a point for the decimals, since the parse result is used
// without a check.
Money m(const char* text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// Holds a fresh database for each test, with four properties declared by taxpayer 1 for 2024 and
// every declaration unmarked.
class PrintingScreenLogic : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        form_fixture::addTown(dm.main());
        printing_fixture::addListedDeclarations(dm.main());
    }

    // Property numbers in list order for taxpayer 1, so that a filter case can be written as a
    // plain list of numbers.
    QStringList listed(const PrintFilters& filters, int year = 2024)
    {
        QStringList out;
        for (const property::ListedRow& r : declarationList(dm.main(), 1, year, filters)) out << r.text("EMHARNO");
        return out;
    }

    shell::TDM dm;
};

TEST_F(PrintingScreenLogic, PeriodAndRateSumOfATaxYear)
{
    // A rate with four decimals in the older period shows that the sum is rounded after the
    // division by 100.
    dm.main().exec("INSERT INTO YDOR (DONEM, ORAN) VALUES ('2019', 12.3456)");
    // The sum runs from the first year of the period to the year before the tax year. For 2021
    // only the 2019 rate counts, 0.123456 and so 0.1235. For 2030 no period fits and the years are
    // 0: 12.3456 + 5 + 10 + 20 gives 0.473456, rounded to 0.4735.
    const struct {
        int year, start, end;
        const char* sum;
    } cases[] = {
        {2024, 2022, 2025, "0.3"},     // 10 + 20
        {2023, 2022, 2025, "0.1"},     // the year before only
        {2022, 2022, 2025, "0"},       // the period's first year
        {2021, 2018, 2021, "0.1235"},  // 12.3456 / 100 at four decimals
        {2030, 0, 0, "0.4735"},        // no period: every rate up to 2029
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        const DeclarationPeriod p = declarationPeriodOf(dm.main(), c.year);
        EXPECT_EQ(p.PeriodStartYear, c.start);
        EXPECT_EQ(p.PeriodEndYear, c.end);
        EXPECT_EQ(p.RevaluationRateSum, m(c.sum));
    }
}

TEST_F(PrintingScreenLogic, ATypedYearIsExactlyFourDigits)
{
    EXPECT_EQ(typedTaxYear("2024"), 2024);
    // 0 is an accepted year and differs from a refusal, which is an empty result.
    EXPECT_EQ(typedTaxYear("0000"), 0);
    // " 202" and "-202" are four characters long, so counting characters is not enough: each one
    // must be a digit.
    for (const char* wrong : {"20a4", "202", "20245", " 202", "", "-202"}) EXPECT_FALSE(typedTaxYear(wrong)) << wrong;
}

TEST_F(PrintingScreenLogic, MarksChangeOnlyWhatDiffersAndAreSeenAtOnce)
{
    auto other = testing_support::openDatabase(dm.main().params().database);
    // Seven rows: three years of 11, one of 12, two of 21 and one of 31.
    EXPECT_EQ(markTaxpayerDeclarations(dm.main(), 1, true), 7);
    EXPECT_EQ(declarationMarks(*other), printing_fixture::allMarks(*other, "1"));
    EXPECT_EQ(declarationMarks(*other, 2), QStringList({"41/2024:0"})); // another taxpayer's row stays
    EXPECT_EQ(markTaxpayerDeclarations(dm.main(), 1, true), 0);         // nothing differs: nothing written

    // One property, every year of it.
    EXPECT_EQ(markPropertyDeclarations(dm.main(), 1, 11, false), 3);
    EXPECT_EQ(declarationMarks(*other), QStringList({"11/2022:0", "11/2023:0", "11/2024:0", "12/2024:1", "21/2023:1",
                                                     "21/2024:1", "31/2024:1"}));
    EXPECT_EQ(markPropertyDeclarations(dm.main(), 1, 11, false), 0);
    EXPECT_EQ(markPropertyDeclarations(dm.main(), 1, 41, true), 0); // not this taxpayer's
    // Only four are left to clear, since the three rows of 11 are already at 0.
    EXPECT_EQ(markTaxpayerDeclarations(dm.main(), 1, false), 4);
    EXPECT_EQ(declarationMarks(*other), printing_fixture::allMarks(*other, "0"));
}

TEST_F(PrintingScreenLogic, FiltersOfTheListAsTyped)
{
    // The fields are kind, Ada, Parsel, Sayfa and Cilt. Kind 0 means all kinds, the texts are
    // prefixes, and all conditions must hold together: kind 2 with "12" finds nothing because plot
    // 21 has Ada "30".
    const struct {
        PrintFilters filters;
        QStringList expected;
    } cases[] = {
        {{}, {"11", "12", "21", "31"}},
        {{1, "", "", "", ""}, {"11", "12"}},
        {{3, "", "", "", ""}, {"31"}},
        {{0, "12", "", "", ""}, {"11", "12", "31"}},
        {{0, "12'", "", "", ""}, {"11"}},        // the apostrophe is part of the prefix
        {{0, "12' OR '1'='1", "", "", ""}, {}},  // and nothing more
        {{0, "   ", "", "", ""}, {"11", "12", "21", "31"}},
        {{0, " 12", "", "", ""}, {}},            // leading blanks count
        {{0, "", "5", "", ""}, {"11", "21"}},
        {{0, "", "", "S1", ""}, {"11"}},
        {{0, "", "", "", "C2"}, {"12"}},
        {{2, "12", "", "", ""}, {}},
        {{1, "12", "7", "S", "C"}, {"12"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 [%2] [%3] [%4] [%5]")
                         .arg(c.filters.kind)
                         .arg(c.filters.ada, c.filters.parsel, c.filters.sayfa, c.filters.cilt)
                         .toStdString());
        EXPECT_EQ(listed(c.filters), c.expected);
    }
    EXPECT_EQ(listed({}, 2023), QStringList({"11", "21"}));
    // Sayfa and Cilt narrow the list, never a print.
    EXPECT_TRUE(printConditions(dm.main().type(), {0, "", "", "S1", "C1"}).sql.isEmpty());
    // The same filter gives conditions for the list but none for the print, so a clerk who narrows
    // the list this way still prints every marked declaration.
    EXPECT_FALSE(listConditions(dm.main().type(), {0, "", "", "S1", "C1"}).sql.isEmpty());
}

TEST_F(PrintingScreenLogic, ListShowsPlaceMarksAndTheClosedStateFromItsOwnQuery)
{
    markPropertyDeclarations(dm.main(), 1, 12, true);
    const QList<property::ListedRow> rows = declarationList(dm.main(), 1, 2024, {});
    ASSERT_EQ(rows.size(), 4);
    QStringList marks, closed, places, volumes;
    for (const auto& r : rows) {
        marks << markText(r);
        closed << closedText(r);
        places << placeText(r);
        volumes << volumeText(r);
    }
    EXPECT_EQ(marks, QStringList({"", "X", "", ""}));
    // The declaration of 31 says nothing about being closed; the state comes from the property
    // itself.
    EXPECT_EQ(closed, QStringList({"", "", "", "Kapalı"}));
    // The first of the three parts is empty for 11, and its separator is still written.
    EXPECT_EQ(places.first(), " / 12'A / 5");
    EXPECT_EQ(volumes.first(), "S1 / C1");
    EXPECT_EQ(rows.first().text("APT"), "GÜL APT.");
    EXPECT_EQ(rows.first().text("MAHALLE"), "MERKEZ");
    EXPECT_EQ(rows.first().text("CADDE"), "ATATÜRK CADDESİ");

    // A property now another taxpayer's is not this taxpayer's closed one.
    dm.main().exec("UPDATE ZERPA SET KAPALI='E' WHERE EMHARNO=41");
    // This declaration goes to taxpayer 1 while property 41 stays with taxpayer 2. It is listed,
    // but the closed mark of the property does not show.
    form_fixture::addDeclaration(dm.main(), "1", 41, 2024, {});
    QStringList after;
    for (const auto& r : declarationList(dm.main(), 1, 2024, {})) after << r.text("EMHARNO") + ":" + closedText(r);
    EXPECT_EQ(after, QStringList({"11:", "12:", "21:", "31:Kapalı", "41:"}));
}

TEST(PrintingScreenValues, ChainStepRoundsTheExactProductOnceHalfAwayFromZero)
{
    EXPECT_EQ(chainStep(m("100.25"), m("10")), m("10.03"));
    EXPECT_EQ(m("100.25") + chainStep(m("100.25"), m("10")), m("110.28"));
    EXPECT_EQ(chainStep(m("-100.25"), m("10")), m("-10.03"));
    EXPECT_EQ(chainStep(m("0.99"), m("0.5")), m("0"));   // 0.00495: not rounded twice
    EXPECT_EQ(chainStep(m("100000"), m("10")), m("10000"));
    EXPECT_EQ(chainStep(m("123.45"), m("12.5")), m("15.43")); // 15.43125
}

TEST(PrintingScreenValues, UnitValueAndBaseOfTheOneYearSheet)
{
    // Only the letter Y is raised by the rate, 100 * 1.25; G and İ keep the unit value.
    EXPECT_EQ(raisedUnitValue(m("100"), "Y", m("0.25")), m("125"));
    EXPECT_EQ(raisedUnitValue(m("100"), "G", m("0.25")), m("100"));
    EXPECT_EQ(raisedUnitValue(m("100"), QStringLiteral("İ"), m("0.25")), m("100"));
    // The increase is rounded half to even at four decimals, unlike chainStep, and then added:
    // 0.0005 + 0.0002.
    EXPECT_EQ(raisedUnitValue(m("0.0005"), "Y", m("0.5")), m("0.0007")); // 0.00025 to the even 0.0002
    // Cuts down to a full multiple of the second amount. A step of 0 leaves the base as it is.
    EXPECT_EQ(cutBase(m("123456.78"), m("1000")), m("123000"));
    EXPECT_EQ(cutBase(m("123456.78"), m("0")), m("123456.78"));
}

TEST(PrintingScreenValues, MasksPrintNothingForZero)
{
    EXPECT_EQ(groupedOneDecimal(m("0")), "");
    // Emptiness is decided after rounding: 0.04 becomes 0.0 and prints nothing.
    EXPECT_EQ(groupedOneDecimal(m("0.04")), "");
    EXPECT_EQ(groupedOneDecimal(m("1234.56")), "1.234,6");
    // A whole amount drops its decimal place, whereas twoDecimals below keeps both zeros.
    EXPECT_EQ(groupedOneDecimal(m("1234567")), "1.234.567");
    EXPECT_EQ(oneDecimal(m("1234.5")), "1234,5");
    EXPECT_EQ(oneDecimal(m("0")), "");
    EXPECT_EQ(wholeOrNothing(QVariant(0)), "");
    EXPECT_EQ(wholeOrNothing(QVariant()), "");
    EXPECT_EQ(wholeOrNothing(QVariant(12)), "12");
    EXPECT_EQ(twoDecimals(m("10")), "10,00");
    EXPECT_EQ(twoDecimals(m("1234.567")), "1234,57");
}

// Runs the chain over the four years of a period, from the base of the first year B to the tax
// year Y. Without recomputing, the stored bases are shown; with it, each year is raised by the
// rate of the year before.
TEST(PrintingScreenValues, PeriodChainCases)
{
    const int B = 2022;
    auto input = [&](int Y, bool recompute) {
        ChainInput in;
        in.B = B;
        in.Y = Y;
        in.recompute = recompute;
        in.rates = {{2022, m("10")}, {2023, m("20")}, {2024, m("5")}};
        return in;
    };
    // Puts the four yearly values and then the three rates on one line. A dash stands for an entry
    // without a value, which keeps it apart from a real 0.00.
    auto texts = [](const PeriodChain& chain) {
        QStringList out;
        for (const auto& v : chain.values) out << (v ? v->toPlain(2) : QStringLiteral("-"));
        for (const auto& r : chain.rates) out << (r ? r->toPlain(2) : QStringLiteral("-"));
        return out.join(' ');
    };

    ChainInput firstLater = input(2024, false); // stored bases, first declared in B+1
    firstLater.VERMATByYear = {{2023, m("1000")}, {2024, m("1200")}};
    ChainInput raised = input(2024, true);      // 100000 raised by 10 and 20
    raised.BEYANByYear = {{2022, m("100000")}};
    // With no base in B there is nothing to raise, so only the tax year shows an amount, the row's
    // own 50000.
    ChainInput noneInB = input(2024, true);     // nothing declared in B
    noneInB.rowBEYAN = m("50000");
    ChainInput taxYearB = input(2022, true);
    taxYearB.BEYANByYear = {{2022, m("70000")}};
    taxYearB.rowBEYAN = m("70000");
    // 100000 raised by 10.5 percent is 110500, shown as 110000. Adding 0.5 percent to the 110500
    // gives 111052.50, shown as 111000. Going on from the shown 110000 would give 110550 and show
    // 110000 again.
    ChainInput stepped = input(2024, true);     // VERYUV 1000: the chain goes on from the unrounded value
    stepped.rates = {{2022, m("10.5")}, {2023, m("0.5")}};
    stepped.BEYANByYear = {{2022, m("100000")}};
    stepped.VERYUV = m("1000");
    // Without a period everything comes out as 0.00, even though the row has a base of 9000.
    ChainInput noPeriod = input(2024, true);    // PeriodStartYear 0
    noPeriod.B = 0;
    noPeriod.rowBEYAN = m("9000");
    ChainInput noPeriodStored = noPeriod;
    noPeriodStored.recompute = false;
    ChainInput halfCent = input(2023, true);
    halfCent.BEYANByYear = {{2022, m("100.25")}};

    const struct {
        const char* name;
        ChainInput in;
        const char* expected;
    } cases[] = {
        {"first declared in B+1", firstLater, "0.00 1000.00 1200.00 0.00 10.00 20.00 5.00"},
        {"raised", raised, "100000.00 110000.00 132000.00 - 10.00 20.00 -"},
        {"nothing declared in B", noneInB, "0.00 0.00 50000.00 - 10.00 20.00 -"},
        {"tax year B", taxYearB, "70000.00 - - - - - -"},
        {"VERYUV 1000", stepped, "100000.00 110000.00 111000.00 0.00 10.50 0.50 -"},
        {"no period", noPeriod, "0.00 0.00 0.00 0.00 0.00 0.00 0.00"},
        {"no period, stored", noPeriodStored, "0.00 0.00 0.00 0.00 0.00 0.00 0.00"},
        {"half a cent", halfCent, "100.25 110.28 - - 10.00 - -"},
    };
    for (const auto& c : cases) EXPECT_EQ(texts(periodChain(c.in)).toStdString(), c.expected) << c.name;
}

} // namespace
