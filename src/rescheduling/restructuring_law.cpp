/*
 * Adds up monthly price index changes into the rate that raises an old debt, and holds the table
 * of laws that set how far that sum runs. A caller copies one law into a LawInUse with chooseLaw;
 * its year can then serve as the end year of indexRateHundredths, which walks month by month and
 * reads priceIndexHundredths up to 2016 and the flat rate after it. Rates stay whole hundredths of
 * a percent throughout, so the sums carry no rounding.
 */
#include "rescheduling/restructuring_law.h"

namespace rescheduling {

namespace {

// Rows 1993..2016, columns January..December, hundredths of a percent.
constexpr int kPriceIndex[kLastIndexYear - kFirstIndexYear + 1][12] = {
    {500, 520, 480, 260, 290, 230, 470, 380, 400, 360, 640, 290},                   // 1993
    {530, 1010, 850, 3280, 900, 190, 90, 270, 540, 690, 640, 830},                  // 1994
    {870, 700, 610, 390, 170, 130, 240, 290, 480, 440, 430, 410},                   // 1995
    {980, 580, 700, 810, 410, 270, 240, 380, 510, 550, 510, 390},                   // 1996
    {560, 620, 600, 550, 520, 340, 530, 530, 630, 670, 560, 540},                   // 1997
    {650, 460, 400, 400, 330, 160, 250, 240, 530, 410, 340, 250},                   // 1998
    {360, 340, 400, 530, 320, 180, 400, 330, 590, 470, 410, 680},                   // 1999
    {580, 410, 310, 240, 170, 30, 100, 90, 230, 280, 240, 190},                     // 2000
    {230, 260, 1010, 1440, 630, 290, 330, 350, 540, 670, 420, 410},                 // 2001
    {420, 260, 190, 180, 40, 120, 270, 210, 310, 310, 160, 260},                    // 2002
    {560, 310, 320, 180, -60, -190, -50, -20, 10, 60, 170, 60},                     // 2003
    {260, 160, 210, 260, 0, -110, -150, 80, 180, 320, 80, 10},                      // 2004
    {-41, 11, 126, 121, 20, -48, -74, 104, 78, 68, -95, -4},                        // 2005
    {196, 26, 25, 194, 277, 402, 86, -75, -23, 45, -29, -12},                       // 2006
    {-5, 95, 97, 80, 39, -11, 6, 85, 102, -13, 89, 15},                             // 2007
    {42, 256, 317, 450, 212, 32, 125, -234, -90, 57, -3, -354},                     // 2008
    {23, 117, 29, 65, -5, 94, -71, 42, 62, 28, 129, 66},                            // 2009
    {58, 166, 194, 235, -115, -50, -16, 115, 51, 121, -31, 131},                    // 2010
    {236, 172, 122, 61, 15, 1, -3, 176, 155, 160, 65, 100},                         // 2011
    {38, -9, 36, 8, 53, -149, -31, 26, 103, 17, 166, -12},                          // 2012
    {-18, -13, 81, -51, 100, 146, 99, 4, 88, 69, 62, 111},                          // 2013
    {332, 138, 74, 9, -52, 6, 73, 42, 85, 92, -97, -76},                            // 2014
    {33, 120, 105, 143, 111, 25, -32, 98, 153, -20, -142, -33},                     // 2015
    {55, -20, 40, 52, 148, 41, 21, 8, 29, 84, 75, 75},                              // 2016
};

} // namespace

// The position of a row is the index chooseLaw takes, so inserting or reordering rows changes
// which law a given index selects. The list is built on the first call and the same object is
// returned afterwards.
const QList<Law>& lawTable()
{
    static const QList<Law> table = {
        {"7440 S.K", "7440", QDate(2022, 12, 31), 2023, 7, "20.03.2023", "10.07.2023"},
        {"7326 S.K", "7326", QDate(2021, 4, 30), 2021, 9, "01.06.2021", "30.11.2021"},
        {"7256 S.K", "7256", QDate(2020, 8, 31), 2020, 2, "01.11.2020", "30.03.2021"},
        {"7143 S.K", "7143", QDate(2018, 3, 31), 2018, 9, "01.01.2018", "31.12.2018"},
        {"7020 S.K", "7020", QDate(2017, 5, 31), 2017, 7, "01.01.2017", "31.12.2017"},
        {"6736 S.K", "6736", QDate(2016, 11, 30), 2016, 10, "01.01.2016", "31.12.2016"},
        {"6552 S.K", "6552", QDate(2014, 5, 1), 2014, 2, "01.01.2014", "31.12.2014"},
        {"6111 S.K", "6111", QDate(2010, 11, 30), 2011, 5, "01.01.2011", "31.12.2011"},
    };
    return table;
}

bool chooseLaw(int index, LawInUse& law)
{
    const QList<Law>& table = lawTable();
    // Checked before the first assignment, so a refused index leaves the caller's law untouched.
    if (index < 0 || index >= table.size()) return false;
    const Law& row = table.at(index);
    law.CurrentLawCutOffDate = row.cutOffDate;
    law.CurrentLawYear = row.lawYear;
    law.CurrentLawNo = row.lawNo;
    law.CurrentLawFirstMonth = row.firstMonth;
    law.CurrentLawWindowStart = row.windowStart;
    law.CurrentLawWindowEnd = row.windowEnd;
    // One shared date for every law, not a column of the table.
    law.NewRestructuringLastDate = kNewRestructuringLastDate;
    return true;
}

int priceIndexHundredths(int year, int month)
{
    // Also keeps the array access below within its bounds.
    if (year < kFirstIndexYear || year > kLastIndexYear || month < 1 || month > 12) return 0;
    // March 2001 reads row 8, column 2, which holds 1010, or 10.10 %.
    return kPriceIndex[year - kFirstIndexYear][month - 1];
}

// Example: due in September 2016 with the end at January 2017 adds 84 + 75 + 75 from the table and
// the flat 75, giving 309, or 3.09 %.
int indexRateHundredths(int startYear, int startMonth, int endYear, int endMonth)
{
    if (endYear < 2000) return 0;
    // Only the year is raised and the month is kept: a due date in May 1990 starts at June 1993.
    int year = startYear < kFirstIndexYear ? kFirstIndexYear : startYear;
    int month = startMonth + 1;
    if (month > 12) {
        month = 1;
        ++year;
    }
    int sum = 0;
    for (;;) {
        sum += year > kLastIndexYear ? kFlatRateHundredths : priceIndexHundredths(year, month);
        // Tested after adding, so a due month at or past the end still counts one month: due July
        // 2023 with the end at July 2023 gives 75.
        if (year > endYear || (year == endYear && month >= endMonth)) break;
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return sum;
}

} // namespace rescheduling
