/*
 * Checks the index rates and the choice of law that restructuring works with, with no database or
 * screen involved. The rate tests add up monthly price index values by hand and compare the sum
 * with what the rate function returns for a start and an end month. The law tests walk the list of
 * eight laws by index and then try indexes outside it. Rates are whole hundredths of a percent, so
 * the comparisons are exact.
 */
#include "rescheduling/restructuring_law.h"

#include <gtest/gtest.h>

using namespace rescheduling;

// The sum begins with the month after the start month and includes the end month. October 2016 to
// February 2017 is therefore November, December, January and February, 4 * 75 = 300. Where that
// leaves no month, one month still counts.
TEST(RestructuringLaw, IndexRateTable)
{
    struct Case {
        const char* name;
        int startYear, startMonth, endYear, endMonth;
        int expected;   // hundredths of a percent
    };
    const QList<Case> cases = {
        {"December 2022 to January 2023: January alone", 2022, 12, 2023, 1, 75},
        {"due in the end month: the month after it", 2010, 5, 2010, 5, -50},
        {"start after the end: the start month alone", 2023, 5, 2023, 4, 75},
        {"2016 into 2017: table 0.75, then flat 0.75", 2016, 10, 2017, 2, 300},
        {"a stretch of negative months", 2008, 7, 2008, 9, -234 - 90},
        // April..December 2015, the whole of 2016, then 79 flat months from January 2017 to July 2023.
        {"15.03.2015 to July 2023 by hand", 2015, 3, 2023, 7, 303 + 608 + 79 * 75},
        {"end year before 2000", 1995, 1, 1999, 12, 0},
        {"May 1993 to January 2000", 1993, 5, 2000, 1,
         // June..December 1993, 1994..1999 whole years, January 2000.
         [] {
             int s = 0;
             for (int m = 6; m <= 12; ++m) s += priceIndexHundredths(1993, m);
             for (int y = 1994; y <= 1999; ++y)
                 for (int m = 1; m <= 12; ++m) s += priceIndexHundredths(y, m);
             // 580 is January 2000 as a plain number, so this last month is not read back through
             // priceIndexHundredths.
             return s + 580;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(indexRateHundredths(c.startYear, c.startMonth, c.endYear, c.endMonth), c.expected);
    }
}

TEST(RestructuringLaw, DueDatesBefore1993StartInTheMonthAfterTheirMonthOf1993)
{
    // May 1985 starts in June 1993, not January 1993: the same as May 1993.
    EXPECT_EQ(indexRateHundredths(1985, 5, 2023, 4), indexRateHundredths(1993, 5, 2023, 4));
    // A start in June 1993 first counts July, so the difference between the two rates is June 1993
    // alone.
    EXPECT_EQ(indexRateHundredths(1985, 5, 2023, 4) - indexRateHundredths(1993, 6, 2023, 4),
              priceIndexHundredths(1993, 6));
    // December 1990 starts in January 1994, so January 1994 (5.30) is its first month.
    EXPECT_EQ(indexRateHundredths(1990, 12, 2023, 4), indexRateHundredths(1993, 12, 2023, 4));
    EXPECT_EQ(indexRateHundredths(1990, 12, 2023, 4) - indexRateHundredths(1994, 1, 2023, 4), 530);
}

TEST(RestructuringLaw, PriceIndexConstants)
{
    EXPECT_EQ(priceIndexHundredths(1993, 1), 500);
    EXPECT_EQ(priceIndexHundredths(1994, 4), 3280);
    EXPECT_EQ(priceIndexHundredths(2005, 1), -41);
    EXPECT_EQ(priceIndexHundredths(2008, 12), -354);
    EXPECT_EQ(priceIndexHundredths(2016, 12), 75);
    EXPECT_EQ(priceIndexHundredths(1992, 12), 0);
    // The table ends with 2016: the flat 75 a month from 2017 on comes from indexRateHundredths,
    // not from here.
    EXPECT_EQ(priceIndexHundredths(2017, 1), 0);
    // Every year of the table sums to what its row spells; a typo in one cell changes its year.
    int sum2015 = 0;
    for (int m = 1; m <= 12; ++m) sum2015 += priceIndexHundredths(2015, m);
    EXPECT_EQ(sum2015, 33 + 120 + 105 + 143 + 111 + 25 - 32 + 98 + 153 - 20 - 142 - 33);
}

TEST(RestructuringLaw, LawChoiceSetsEveryValueAndIgnoresOtherIndexes)
{
    struct Case {
        int index;
        QString no;
        QDate cutOff;
        int year, firstMonth;
        QString windowStart, windowEnd;
    };
    const QList<Case> cases = {
        {0, "7440", QDate(2022, 12, 31), 2023, 7, "20.03.2023", "10.07.2023"},
        {1, "7326", QDate(2021, 4, 30), 2021, 9, "01.06.2021", "30.11.2021"},
        {2, "7256", QDate(2020, 8, 31), 2020, 2, "01.11.2020", "30.03.2021"},
        {3, "7143", QDate(2018, 3, 31), 2018, 9, "01.01.2018", "31.12.2018"},
        {4, "7020", QDate(2017, 5, 31), 2017, 7, "01.01.2017", "31.12.2017"},
        {5, "6736", QDate(2016, 11, 30), 2016, 10, "01.01.2016", "31.12.2016"},
        {6, "6552", QDate(2014, 5, 1), 2014, 2, "01.01.2014", "31.12.2014"},
        {7, "6111", QDate(2010, 11, 30), 2011, 5, "01.01.2011", "31.12.2011"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        LawInUse law;
        ASSERT_TRUE(chooseLaw(c.index, law));
        EXPECT_EQ(law.CurrentLawNo, c.no);
        EXPECT_EQ(lawTable().at(c.index).listItem, c.no + " S.K");
        EXPECT_EQ(law.CurrentLawCutOffDate, c.cutOff);
        EXPECT_EQ(law.CurrentLawYear, c.year);
        EXPECT_EQ(law.CurrentLawFirstMonth, c.firstMonth);
        EXPECT_EQ(law.CurrentLawWindowStart, c.windowStart);
        EXPECT_EQ(law.CurrentLawWindowEnd, c.windowEnd);
        // The last day for new restructurings is the same under all eight laws, even those whose
        // window closed years earlier.
        EXPECT_EQ(law.NewRestructuringLastDate, QDate(2023, 7, 10));
    }
    LawInUse law;
    ASSERT_TRUE(chooseLaw(3, law));
    const LawInUse before = law;
    // 8 is the first index past the table and -1 is what a Qt combo box gives with nothing
    // selected. A refused index must leave the law chosen before whole, not half overwritten.
    for (int bad : {8, -1, 100}) {
        EXPECT_FALSE(chooseLaw(bad, law));
        EXPECT_EQ(law.CurrentLawNo, before.CurrentLawNo);
        EXPECT_EQ(law.CurrentLawCutOffDate, before.CurrentLawCutOffDate);
        EXPECT_EQ(law.CurrentLawYear, before.CurrentLawYear);
        EXPECT_EQ(law.CurrentLawFirstMonth, before.CurrentLawFirstMonth);
    }
}
