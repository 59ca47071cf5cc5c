/*
 * Checks which taxpayer numbers the notice selection yields and what a row of it carries, against
 * a fresh database that SetUp fills before each fixture test. The filter cases are read both in
 * one go through selectNoticeRows and page by page through NoticeListPager, and both must give the
 * same numbers in the same order. A separate test without a database covers how the text of a
 * number field becomes a number.
 */
#include "debts/debt_notices.h"
#include "notice_fixture.h"
#include "platform/db/connection.h"
#include "support/test_database.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

using namespace debts;
using namespace notice_fixture;

namespace {

// Taxpayer 10 (201) owes 50, 20 (202) 100 plus 20 on a line with an empty collection number
// (and a paid 900), 30 (203) 500, 40 (201) a line of 0, 99 (no taxpayer row; person 203) 70;
// 10 also owes 1000 of water (type "1").
class NoticeSelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        connection = testing_support::openFreshDatabase();
        db::Connection& c = *connection;
        addPeople(c);
        // addTaxpayer takes the taxpayer number before the person, addVoucher and addLine the
        // person before the taxpayer number. Person 201 stands behind both 10 and 40, so a prefix
        // that fits that person's address brings both.
        for (auto [m, s] : {std::pair{10, 201}, {20, 202}, {30, 203}, {40, 201}}) addTaxpayer(c, m, s);
        addVoucher(c, 1, 201, 10, {2024, 1, 10});
        addLine(c, 201, 10, {1, 1, "01", "2024", 1, {2024, 5, 31}, 50, 0});
        addVoucher(c, 2, 202, 20, {2024, 1, 10});
        addLine(c, 202, 20, {2, 2, "01", "2024", 1, {2024, 5, 31}, 100, 0});
        // The trailing 5 is a collection number and makes the 900 paid; the next line passes an
        // empty one instead.
        addLine(c, 202, 20, {2, 3, "01", "2024", 1, {2024, 5, 31}, 900, 0, 5});
        addLine(c, 202, 20, {2, 4, "02", "2024", 1, {2024, 5, 31}, 15, 5, QVariant()});
        addVoucher(c, 3, 203, 30, {2024, 1, 10});
        addLine(c, 203, 30, {3, 5, "01", "2024", 1, {2024, 5, 31}, 500, 0});
        addVoucher(c, 4, 201, 40, {2024, 1, 10});
        // A total of 0 still gives a row, but a lower amount of 1 drops it, which the last filter
        // case relies on.
        addLine(c, 201, 40, {4, 6, "01", "2024", 1, {2024, 5, 31}, 0, 0});
        addVoucher(c, 5, 201, 10, {2024, 1, 10}, "1");
        // If the type were ignored, 10 would total 1050 and wrongly pass the lower bound of 100.
        addLine(c, 201, 10, {5, 7, "01", "2024", 1, {2024, 5, 31}, 1000, 0}, "1");
        // Lines of a number without a taxpayer row, after the last one.
        addVoucher(c, 6, 203, 99, {2024, 1, 10});
        addLine(c, 203, 99, {6, 8, "01", "2024", 1, {2024, 5, 31}, 70, 0});
    }

    QList<qint64> numbers(const NoticeSelection& s)
    {
        // The order of the rows is kept, so comparing with an expected list checks the sorting
        // too.
        QList<qint64> result;
        for (const NoticeListRow& r : selectNoticeRows(*connection, s)) result.append(r.MUKNO);
        return result;
    }

    std::unique_ptr<db::Connection> connection;
};

Money lira(int n)
{
    return Money::fromUnits(qint64(n) * Money::kUnitsPerLira);
}

TEST_F(NoticeSelectionTest, NumberAmountAndNeighbourhoodFiltersCombine)
{
    // Zero means no bound and amounts are whole lira. The last number counts only together with a
    // first number.
    struct Case {
        const char* name;
        qint64 first, last;
        int lower, upper;
        QString prefix;
        QList<qint64> expected;
    };
    // Open totals are 50, 120, 500, 0 and 70 for 10, 20, 30, 40 and 99. Both amount bounds are
    // inclusive: upper 500 keeps 30, upper 499 drops it.
    const QList<Case> cases = {
        {"no filter", 0, 0, 0, 0, "", {10, 20, 30, 40, 99}},
        {"first 0, last 25: no number filter", 0, 25, 0, 0, "", {10, 20, 30, 40, 99}},
        {"first 20 only", 20, 0, 0, 0, "", {20, 30, 40, 99}},
        {"first above last", 30, 20, 0, 0, "", {}},
        {"first 20 to 30", 20, 30, 0, 0, "", {20, 30}},
        {"lower 100", 0, 0, 100, 0, "", {20, 30}},
        {"upper 500, zero included", 0, 0, 0, 500, "", {10, 20, 30, 40, 99}},
        {"100 to 200", 0, 0, 100, 200, "", {20}},
        {"upper 499", 0, 0, 0, 499, "", {10, 20, 40, 99}},
        {"prefix A", 0, 0, 0, 0, "A", {10, 20, 40}},
        {"prefix AB", 0, 0, 0, 0, "AB", {10, 40}},
        {"prefix taken literally", 0, 0, 0, 0, "%", {}},
        {"prefix, numbers and amount", 20, 0, 1, 0, "A", {20}},
    };
    for (const Case& k : cases) {
        NoticeSelection s;
        s.firstMUKNO = k.first;
        s.lastMUKNO = k.last;
        s.lowerAmount = lira(k.lower);
        s.upperAmount = lira(k.upper);
        s.neighbourhood = k.prefix;
        // Page by page, one and two taxpayer numbers at a time, the same rows come.
        for (int perPage : {1, 2}) {
            NoticeListPager pager(*connection, s, perPage);
            QList<qint64> paged;
            int pages = 0;
            // The cap of 50 calls ends the loop even if the pager never reports its end; the check
            // after it then fails instead of the test hanging.
            while (!pager.atEnd() && pages++ < 50)
                for (const NoticeListRow& r : pager.next()) paged.append(r.MUKNO);
            EXPECT_TRUE(pager.atEnd()) << k.name;
            EXPECT_EQ(paged, k.expected) << k.name << " by " << perPage;
        }
        EXPECT_EQ(numbers(s), k.expected) << k.name;
    }
}

TEST_F(NoticeSelectionTest, RowsCarryOpenTotalAndPerson)
{
    const QList<NoticeListRow> rows = selectNoticeRows(*connection, NoticeSelection());
    // Stops the test here on a wrong count, since the indexes below would run past the list.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0].TUT, lira(50));   // the water line stays out
    EXPECT_EQ(rows[0].BILGI, "AHMET YILMAZ");
    EXPECT_EQ(rows[0].BABA, "ALİ");
    EXPECT_EQ(rows[0].MESLEK, "MEMUR");
    // The empty collection number is unpaid: 100 + 15 + 5 VAT; the paid 900 is not.
    EXPECT_EQ(rows[1].TUT, lira(120));
    EXPECT_EQ(rows[1].BILGI, "ÇINAR LTD");
    EXPECT_EQ(rows[1].MESLEK, "");
    EXPECT_EQ(rows[3].TUT, Money());
}

TEST(NoticeNumberField, EmptiedFieldKeepsValueZeroClearsIt)
{
    struct Case {
        QString text;
        qint64 previous;
        qint64 expected;
    };
    // Blanks count as emptied and keep the previous 7, while a typed 0 replaces it.
    for (const Case& k : QList<Case>{{"", 7, 7}, {"  ", 7, 7}, {"0", 7, 0}, {"25", 7, 25}, {"25", 0, 25}})
        EXPECT_EQ(numberFieldValue(k.text, k.previous), k.expected) << k.text.toStdString();
    // Text that is no plain number throws; it does not fall back to the previous 3.
    EXPECT_THROW(numberFieldValue("12a", 3), std::invalid_argument);
    EXPECT_THROW(numberFieldValue("-4", 3), std::invalid_argument);
}

} // namespace
