// The service-of-notice selection, the letters' debt lines and totals, and the warning letter's
// total and address.

#include "debts/service_letters.h"
#include "letter_fixture.h"
#include "platform/db/connection.h"
#include "shell/calculations.h"
#include "support/test_database.h"

#include <gtest/gtest.h>
#include <memory>

using namespace debts;
using namespace letter_fixture;

namespace {

Money lira(double n)
{
    return Money::fromDouble(n);
}

// Each test runs on a new fixture object with its own fresh database, so rows changed by one test
// never reach another. The expected amounts all come from the rows that build() puts in.
class LetterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        connection = testing_support::openFreshDatabase();
        build(*connection);
        // The reload comes after build(), so the cache is filled from the finished database.
        // charge() and the letters read the same cache, which lets their results be compared.
        rates.reload(*connection);
    }

    // A 0 switches a filter off: rows(kCutOff) filters by the date alone, and rows(kCutOff, 300)
    // sets a lower amount and no upper one.
    QList<NoticeListRow> rows(const QDate& cutOff, double lower = 0, double upper = 0, qint64 first = 0, qint64 last = 0)
    {
        LetterSelection s;
        s.cutOff = cutOff;
        s.lowerAmount = lira(lower);
        s.upperAmount = lira(upper);
        s.firstMUKNO = first;
        s.lastMUKNO = last;
        return selectLetterRows(*connection, s);
    }

    OpenDebtHolder holder(qint64 mukno, qint64 teksicno)
    {
        // A missing holder is recorded with EXPECT because ASSERT can't be used in a function that
        // returns a value. The test then goes on with an empty holder instead of reading an empty
        // optional.
        const auto h = readLetterHolder(*connection, mukno, teksicno);
        EXPECT_TRUE(h.has_value());
        return h.value_or(OpenDebtHolder());
    }

    LetterOptions options(bool charge = true, const QDate& cutOff = kCutOff)
    {
        LetterOptions o;
        o.computeCharge = charge;
        o.cutOff = cutOff;
        // The clock is fixed at kNow, so charges don't change with the day the tests run. It is
        // separate from the cut-off: a line can be inside the cut-off and still not be overdue at
        // kNow.
        o.now = kNow;
        return o;
    }

    // Expected charges come from the shell's own calculation, with kNow's date as the day of
    // reckoning. The tests therefore check which amount and which due date a letter charges, not
    // the rate formula itself.
    Money charge(const QString& yhkod, double amount, const QDate& due)
    {
        Money discount;
        return shell::GECIKMEBEDELI(rates, settings, yhkod, discount, lira(amount), due, kNow.date(),
                                    [] { return kNow; });
    }

    std::unique_ptr<db::Connection> connection;
    shell::RateCache rates;
    shell::CalculationSettings settings;
};

TEST_F(LetterTest, SelectionCountsOnlyLinesDueByTheCutOff)
{
    const QList<NoticeListRow> r = rows(kCutOff);
    ASSERT_EQ(r.size(), 3);
    // 100 + 240 + 50 (due with its voucher) + 30 (plan); the 500 due a day later is left out.
    EXPECT_EQ(r[0].MUKNO, 10);
    EXPECT_EQ(r[0].TUT, lira(420));
    EXPECT_EQ(r[0].BILGI, "AHMET YILMAZ");
    EXPECT_EQ(r[1].TUT, lira(300));
    EXPECT_EQ(r[1].BILGI, "ÇINAR LTD");
    EXPECT_EQ(r[2].TUT, lira(80));
    // A day later the 500 counts.
    EXPECT_EQ(rows(kCutOff.addDays(1)).value(0).TUT, lira(920));
    // Before every due date nothing is listed.
    EXPECT_TRUE(rows({2023, 1, 1}).isEmpty());
}

TEST_F(LetterTest, EmptyOrInvalidCutOffGivesNoDateAndAnEmptyList)
{
    // The second text is a date mask with nothing filled in, and the third has the right form but
    // names a day that doesn't exist. Both must give no date rather than a nearby one.
    for (const QString& text : {QString(), QStringLiteral("  .  .    "), QStringLiteral("31.02.2024"),
                                QStringLiteral("abc")})
        EXPECT_FALSE(cutOffOfText(text).has_value()) << text.toStdString();
    EXPECT_EQ(cutOffOfText("20.03.2024"), kCutOff);
    // An invalid date selects nobody; it must not act as "no date filter" and list everyone.
    EXPECT_TRUE(rows(QDate()).isEmpty());
}

TEST_F(LetterTest, NumberAndAmountFiltersAsInTheNotices)
{
    struct Case {
        double lower, upper;
        qint64 first, last;
        QList<qint64> expected;
    };
    // The taxpayers' totals are 420, 300 and 80. Both amount limits are inclusive or open: 300
    // passes "at least 300", while 420 fails "up to 350". In the last case the upper number 20 has
    // no effect because the first number is 0, so 30 is still listed.
    const QList<Case> cases = {
        {0, 0, 0, 0, {10, 20, 30}},
        {300, 0, 0, 0, {10, 20}},      // at least 300
        {0, 350, 0, 0, {20, 30}},      // up to 350
        {100, 350, 0, 0, {20}},
        {0, 0, 20, 0, {20, 30}},       // from 20 on
        {0, 0, 20, 20, {20}},
        {0, 0, 0, 20, {10, 20, 30}},   // first 0: no number filter
    };
    for (const Case& c : cases) {
        QList<qint64> got;
        for (const NoticeListRow& r : rows(kCutOff, c.lower, c.upper, c.first, c.last)) got.append(r.MUKNO);
        EXPECT_EQ(got, c.expected) << c.lower << " " << c.upper << " " << c.first << " " << c.last;
    }
}

TEST_F(LetterTest, TableTakesDueLinesOutsidePlansInYearAndPeriodOrderWithChargesOnTutarAlone)
{
    const LetterContent c = letterContent(holder(10, 201), options(), rates, settings);
    // Of taxpayer 10's six lines three remain: the 500 is due after the cut-off, the 30 is in plan
    // 7 and the 900 is paid. They were stored with 2024/2 first, so the order checked below comes
    // from sorting.
    ASSERT_EQ(c.lines.size(), 3);
    EXPECT_EQ(c.lines[0].DON(), "2023/1");
    EXPECT_EQ(c.lines[1].DON(), "2024/1");
    EXPECT_EQ(c.lines[2].DON(), "2024/2");
    // VAT is in the amount, the charge is on TUTAR alone.
    EXPECT_EQ(c.lines[0].TUTAR, lira(240));
    const Money g2 = charge("02", 200, {2023, 5, 31});
    // These two checks give the comparison with GEC its force. If the charge were zero, or the
    // same for 200 and 240, a charge wrongly taken on the amount with VAT would go unnoticed.
    EXPECT_GT(g2, Money());
    EXPECT_NE(g2, charge("02", 240, {2023, 5, 31}));
    EXPECT_EQ(c.lines[0].GEC, g2);
    // The empty TAKFISNO line is in the table; without a due date it is charged from its voucher.
    EXPECT_EQ(c.lines[1].TUTAR, lira(50));
    EXPECT_FALSE(c.lines[1].VTAR.isValid());
    EXPECT_EQ(c.lines[1].GEC, charge("01", 50, {2024, 1, 10}));
    EXPECT_EQ(c.lines[2].GEC, charge("01", 100, {2024, 2, 29}));
    const Money charges = *c.lines[0].GEC + *c.lines[1].GEC + *c.lines[2].GEC;
    EXPECT_EQ(c.charge, charges);
    // The table's own principal is 240 + 50 + 100 = 390, and the plan's 30 makes it 420. So
    // total() is 30 more than sumTOPLAM(), and the two can't stand in for each other.
    EXPECT_EQ(c.TUT, lira(420));   // the plan line's principal stays in the total
    EXPECT_EQ(c.total(), lira(420) + charges);
    EXPECT_EQ(c.sumTOPLAM(), c.sumTUTAR() + c.sumGEC());
    EXPECT_EQ(c.letterAddress, "ABDİ PAŞA GÜL SKLALE APT K:5 D:3");
    EXPECT_EQ(c.place, "KADIKÖY / İSTANBUL");
    EXPECT_EQ(c.TCKNO, "12345678901");
    EXPECT_EQ(totalCaption(true), "Gecikme cezaları ile toplam");
}

TEST_F(LetterTest, LineNotYetDueIsListedWithAChargeOfZero)
{
    const LetterContent c = letterContent(holder(10, 201), options(true, {2024, 3, 31}), rates, settings);
    ASSERT_EQ(c.lines.size(), 4);
    // The cut-off of 31.03 lets in the line due 21.03, but at kNow, 20.03, it isn't overdue yet.
    // Its charge is therefore present and zero, not absent.
    const LetterLine& later = c.lines[1];   // 2024/1 due 21.03.2024 sorts before the undated 2024/1
    EXPECT_EQ(later.TUTAR, lira(500));
    ASSERT_TRUE(later.GEC.has_value());
    EXPECT_EQ(*later.GEC, Money());
    EXPECT_EQ(c.TUT, lira(920));
}

TEST_F(LetterTest, UntickedChargeLeavesTheColumnEmptyAndTheTotalThePrincipal)
{
    const LetterContent c = letterContent(holder(10, 201), options(false), rates, settings);
    ASSERT_EQ(c.lines.size(), 3);
    for (const LetterLine& l : c.lines) {
        // An absent charge means "not computed" and differs from a computed zero. TOPLAM() must
        // cope with the absent value and fall back on the principal.
        EXPECT_FALSE(l.GEC.has_value());
        EXPECT_EQ(l.TOPLAM(), l.TUTAR);
    }
    EXPECT_EQ(c.charge, Money());
    EXPECT_EQ(c.total(), lira(420));
    EXPECT_EQ(totalCaption(false), "Gecikme cezası hariç,toplam");
}

TEST_F(LetterTest, PlanOnlyTaxpayerHasItsAmountWithoutChargeAndAnEmptyTable)
{
    const LetterContent c = letterContent(holder(20, 202), options(), rates, settings);
    EXPECT_TRUE(c.lines.isEmpty());
    // The 300 is long overdue at kNow, yet being in a plan keeps it out of the table and free of
    // charge. The principal still counts it, so an empty table doesn't mean a total of 0.
    EXPECT_EQ(c.TUT, lira(300));
    EXPECT_EQ(c.total(), lira(300));
}

TEST_F(LetterTest, WarningChargesEveryOverdueLineOutsidePlansWhateverTheCutOff)
{
    // Cut-off 28.02: the 100 due 29.02 is not in the principal but its charge counts.
    const WarningContent w = warningContent(holder(10, 201), options(true, {2024, 2, 28}), rates, settings);
    EXPECT_EQ(w.TUT, lira(320));   // 240 + 50 + 30 (plan)
    // The cut-off limits the principal, not the charge. The VAT line is again charged on 200, not
    // 240; the plan's 30 adds no charge, and the 500 due 21.03 adds none because it isn't overdue
    // at kNow.
    const Money expected = charge("01", 100, {2024, 2, 29}) + charge("02", 200, {2023, 5, 31}) +
                           charge("01", 50, {2024, 1, 10});
    EXPECT_EQ(w.charge, expected);
    EXPECT_EQ(w.total(), lira(320) + expected);
    // Unticked: the principal alone.
    EXPECT_EQ(warningContent(holder(10, 201), options(false, {2024, 2, 28}), rates, settings).total(), lira(320));
    // The plan-only taxpayer: principal, no charge.
    EXPECT_EQ(warningContent(holder(20, 202), options(), rates, settings).total(), lira(300));
}

TEST_F(LetterTest, WarningAddressHasItsOwnForm)
{
    // The warning letter puts two spaces before "K:" and a space between street and building. The
    // ordinary letter writes "SKLALE APT K:5" for the same address, so the two forms can't share
    // one expected text.
    EXPECT_EQ(warningContent(holder(20, 202), options(), rates, settings).address, "ACIBADEM ÇARŞI CD  K:12");
    EXPECT_EQ(warningContent(holder(10, 201), options(), rates, settings).address,
              "ABDİ PAŞA GÜL SK LALE APT  K:5 D:3");
    HomeAddress empty;
    EXPECT_EQ(warningAddress(empty), "");
}

TEST_F(LetterTest, RunReadsTheListedHoldersInOrderOnce)
{
    LetterRun run;
    run.selection.cutOff = kCutOff;
    QList<qint64> seen;
    // Taxpayer 10 has several due lines but is visited once. The return value is the number of
    // holders visited, and the visitor returns true to go on.
    EXPECT_EQ(forEachLetterHolder(*connection, run, [&](const OpenDebtHolder& h) {
                  seen.append(h.MUKNO);
                  return true;
              }),
              3);
    EXPECT_EQ(seen, (QList<qint64>{10, 20, 30}));
    // Only the listed ones; a visitor that stops ends the read.
    run.onlyListed = true;
    // A listed holder is a pair of MUKNO and TEKSICNO. Returning false after the first one leaves
    // 30 unread although it is listed.
    run.listed = {{20, 202}, {30, 203}};
    seen.clear();
    forEachLetterHolder(*connection, run, [&](const OpenDebtHolder& h) {
        seen.append(h.MUKNO);
        return false;
    });
    EXPECT_EQ(seen, (QList<qint64>{20}));
    // A cut-off before every due date, or an empty list: nobody.
    run.listed.clear();
    EXPECT_EQ(forEachLetterHolder(*connection, run, [](const OpenDebtHolder&) { return true; }), 0);
    // With onlyListed set, an empty list means nobody, not everybody. The flag is cleared here so
    // that the early cut-off alone accounts for the second zero.
    run.onlyListed = false;
    run.selection.cutOff = QDate(2023, 1, 1);
    EXPECT_EQ(forEachLetterHolder(*connection, run, [](const OpenDebtHolder&) { return true; }), 0);
}

} // namespace
