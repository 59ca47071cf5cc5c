/*
 * Checks the sums that turn a debt into instalments, from the gathering of open lines to the
 * finished plan rows. Most tests build account rows by hand and need no database: buildPlan splits
 * them into rows and parts, and planTotals is then compared with debtTotals so that no cent is
 * lost or gained on the way. The last test runs on the database fixture instead, where ledger
 * lines are gathered with their late charge and then grouped into account rows, the same input the
 * other tests make up.
 */
#include "plan_fixture.h"

#include "rescheduling/instalment_plan.h"

#include <QSet>

using namespace rescheduling;
using plan_fixture::money;

namespace {

// Makes an account row without a database. Amounts are given as text so that cents are exact. When
// tut1 is left out the deferral follows from the amounts; the refusal cases pass "0" to keep it
// out of their totals.
AccountRow account(const QString& code, const QString& tutar, const QString& kdv = "0", const QString& gec = "0",
                   std::optional<QString> tut1 = std::nullopt)
{
    AccountRow a;
    a.YHKOD = code;
    a.ACIK = "HESAP " + code;
    a.TUTAR = money(tutar);
    a.KDV = money(kdv);
    a.GEC = money(gec);
    // The deferral base is principal, VAT and charge together, and the result is cut to cents
    // here, per account: 50.00 × 0.0183 = 0.915 becomes 0.92.
    a.TUT1 = tut1 ? money(*tut1) : (a.TUTAR + a.KDV + a.GEC).multipliedByHalfEven(kDeferralRate).roundedToCents();
    return a;
}

// Takes a pointer to member so that one helper serves each Money column. Comparing text lets a
// failed test print the amounts themselves.
QStringList column(const QList<PlanRow>& rows, Money PlanRow::*field)
{
    QStringList out;
    for (const PlanRow& r : rows) out << (r.*field).toPlain();
    return out;
}

} // namespace

TEST(PlanCalculation, DeferralIsRoundedPerAccountAndCarriedByEveryInstalment)
{
    const QList<AccountRow> accounts = {account("01", "100.00"), account("05", "50.00")};
    EXPECT_EQ(accounts[0].TUT1, money("1.83"));
    EXPECT_EQ(accounts[1].TUT1, money("0.92"));   // 0.915 by itself, not 150 × 0.0183 = 2.745
    const PlanResult plan = buildPlan(accounts, {}, {true, true}, "3", QDate(2024, 5, 10));
    ASSERT_TRUE(plan.built()) << plan.message.toStdString();
    EXPECT_EQ(column(plan.rows, &PlanRow::TUTAR), QStringList({"50.00", "50.00", "50.00"}));
    // In a plan row KDV carries the deferral, not VAT. The accounts' 1.83 + 0.92 = 2.75 stands in
    // full on each of the three rows and is not divided by the count, hence 3 × 2.75 = 8.25 in the
    // totals.
    EXPECT_EQ(column(plan.rows, &PlanRow::KDV), QStringList({"2.75", "2.75", "2.75"}));
    const PlanTotals totals = planTotals(plan.rows);
    EXPECT_EQ(totals.PlanDeferral, money("8.25"));
    EXPECT_EQ(totals.PlanPrincipal, debtTotals(accounts).DebtPrincipal);
}

TEST(PlanCalculation, SplitsInCentsWithTheRemainderOnTheLastInstalment)
{
    struct Case {
        const char* name;
        QList<AccountRow> accounts;
        PlanOptions options;
        QString count;
        QStringList principal;
        QStringList charge;
    };
    // The split is made per account and the rows are summed afterwards. Two accounts of 10.00 give
    // 3.33, 3.33, 3.34 each, so the rows are 6.66, 6.66, 6.68; splitting 20.00 at once would give
    // 6.67, 6.67, 6.66. With the negative account the last row is 33.34 - 3.34 = 30.00. The VAT
    // case shows that a row's TUTAR includes VAT: 118.00 / 2 = 59.00.
    const QList<Case> cases = {
        {"100 in 3", {account("01", "100.00")}, {false, false}, "3", {"33.33", "33.33", "33.34"}, {"0.00", "0.00", "0.00"}},
        {"charge on", {account("01", "90.00", "0", "10.00")}, {false, true}, "3", {"30.00", "30.00", "30.00"},
         {"3.33", "3.33", "3.34"}},
        {"charge off", {account("01", "90.00", "0", "10.00")}, {false, false}, "3", {"30.00", "30.00", "30.00"},
         {"0.00", "0.00", "0.00"}},
        {"two accounts", {account("01", "10.00"), account("05", "10.00")}, {false, false}, "3",
         {"6.66", "6.66", "6.68"}, {"0.00", "0.00", "0.00"}},
        {"VAT", {account("05", "100.00", "18.00")}, {false, false}, "2", {"59.00", "59.00"}, {"0.00", "0.00"}},
        {"negative account", {account("01", "100.00"), account("05", "-10.00")}, {false, false}, "3",
         {"30.00", "30.00", "30.00"}, {"0.00", "0.00", "0.00"}},
        {"0.03 in 3", {account("01", "0.03")}, {false, false}, "3", {"0.01", "0.01", "0.01"}, {"0.00", "0.00", "0.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlanResult plan = buildPlan(c.accounts, {}, c.options, c.count, QDate(2024, 5, 10));
        ASSERT_TRUE(plan.built()) << plan.message.toStdString();
        EXPECT_EQ(column(plan.rows, &PlanRow::TUTAR), c.principal);
        EXPECT_EQ(column(plan.rows, &PlanRow::GEC), c.charge);
        // The rows are the sums of the parts the save writes, and the parts add up to the debt.
        Money partsPrincipal, partsCharge;
        for (const LinePart& p : plan.parts) {
            // A part keeps principal and VAT apart while the row holds them in one amount, so both
            // must be added before the comparison.
            partsPrincipal += p.principal + p.vat;
            partsCharge += p.charge;
        }
        const PlanTotals totals = planTotals(plan.rows);
        EXPECT_EQ(partsPrincipal, totals.PlanPrincipal);
        EXPECT_EQ(totals.PlanPrincipal, debtTotals(c.accounts).DebtPrincipal);
        EXPECT_EQ(partsCharge, totals.PlanCharge);
        // With the option off the plan charges 0.00 although the debt may still carry a charge, as
        // the 10.00 of "charge off" does, so the two totals are equal only when it is on.
        if (c.options.charge) {
            EXPECT_EQ(totals.PlanCharge, debtTotals(c.accounts).DebtCharge);
        }
    }
}

TEST(PlanCalculation, DueDatesFollowMonthByMonthWithTheDayCutOnce)
{
    const PlanResult plan = buildPlan({account("01", "400.00")}, {}, {}, "4", QDate(2025, 1, 31));
    ASSERT_TRUE(plan.built());
    QList<QDate> dates;
    QStringList years;
    QList<int> months;
    for (const PlanRow& r : plan.rows) {
        dates << r.VTAR;
        years << r.YIL;
        months << r.DONEM;
    }
    // Each date is counted from the one before it. 31 January is cut to 28 February, and March and
    // April then stay on the 28th; counting from the first date would bring back 31 March.
    EXPECT_EQ(dates, QList<QDate>({{2025, 1, 31}, {2025, 2, 28}, {2025, 3, 28}, {2025, 4, 28}}));
    EXPECT_EQ(years, QStringList({"2025", "2025", "2025", "2025"}));
    EXPECT_EQ(months, QList<int>({1, 2, 3, 4}));
}

TEST(PlanCalculation, CountTextThatIsNoWholeNumberMeansTen)
{
    // Empty text, a decimal comma and letters fall back to ten instalments rather than being
    // refused, and buildPlan must use the same fallback as instalmentCount.
    for (const QString& text : {QString(), QStringLiteral("2,5"), QStringLiteral("abc")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(instalmentCount(text), 10);
        const PlanResult plan = buildPlan({account("01", "100.00")}, {}, {}, text, QDate(2024, 5, 10));
        ASSERT_TRUE(plan.built());
        EXPECT_EQ(plan.rows.size(), 10);
    }
    EXPECT_EQ(instalmentCount("7"), 7);
    EXPECT_EQ(instalmentCount(" 12 "), 12);
    // A minus sign makes the text no whole number, so it falls back to ten. A zero is a number and
    // stays 0, which buildPlan then refuses with kWrongCount.
    EXPECT_EQ(instalmentCount("-3"), 10);
    // Leading zeros are no part of the count; a count still too long is refused as too high.
    EXPECT_EQ(instalmentCount("00005"), 5);
    EXPECT_EQ(instalmentCount("000000000012"), 12);
    EXPECT_EQ(instalmentCount("0000"), 0);
    // A count with too many digits becomes one more than the limit, whatever its value, so it
    // fails the range check. The zeros are dropped before the length is judged, or "000000000012"
    // would be refused as well.
    EXPECT_EQ(instalmentCount("10000"), kMaxInstalments + 1);
    EXPECT_EQ(instalmentCount("0010000"), kMaxInstalments + 1);
    const PlanResult plan = buildPlan({account("01", "100.00")}, {}, {}, "00005", QDate(2024, 5, 10));
    ASSERT_TRUE(plan.built());
    EXPECT_EQ(plan.rows.size(), 5);
}

TEST(PlanCalculation, RefusalsBuildNothing)
{
    struct Case {
        const char* name;
        QList<AccountRow> accounts;
        PlanTotals existing;
        QString count;
        QDate first;
        QString message;
    };
    // Any plan amount already standing is enough for a refusal, even 10.00 against a debt of
    // 100.00.
    PlanTotals standing;
    standing.PlanPrincipal = money("10.00");
    // The last two cases differ in which instalment ends up empty. 0.01 / 3 rounds to a share of
    // 0.00, so the amount itself is too small. 0.02 / 3 rounds to 0.01, two instalments use up the
    // debt and the last would be 0.00, so the count is blamed. 0.03 in 3 is the smallest debt that
    // works for three.
    const QList<Case> cases = {
        {"a plan stands", {account("01", "100.00")}, standing, "3", {2024, 5, 10}, kAlreadyPlanned},
        {"no debt", {}, {}, "3", {2024, 5, 10}, kNothingToPlan},
        {"debt and charge equal to the plan", {account("01", "10.00", "0", "-5.00", "0")}, {}, "3", {2024, 5, 10},
         kNothingToPlan},
        {"debt below the plan", {account("01", "-10.00", "0", "0", "0")}, {}, "3", {2024, 5, 10}, kWrongDebt},
        {"count 0", {account("01", "100.00")}, {}, "0", {2024, 5, 10}, kWrongCount},
        {"count 100", {account("01", "100.00")}, {}, "100", {2024, 5, 10}, kWrongCount},
        {"count 70000", {account("01", "100.00")}, {}, "70000", {2024, 5, 10}, kWrongCount},
        {"31.02.2025", {account("01", "100.00")}, {}, "3", QDate(2025, 2, 31), kWrongFirstDate},
        {"0.01 in 3", {account("01", "0.01")}, {}, "3", {2024, 5, 10}, kEmptyAmount},
        {"0.02 in 3", {account("01", "0.02")}, {}, "3", {2024, 5, 10}, kWrongCount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlanResult plan = buildPlan(c.accounts, c.existing, {}, c.count, c.first);
        EXPECT_EQ(plan.message, c.message);
        // A refused plan must leave both lists empty, since the parts are what a save would write.
        EXPECT_TRUE(plan.rows.isEmpty());
        EXPECT_TRUE(plan.parts.isEmpty());
    }
    // Together with "count 100" above this fixes the limit from both sides: 99 is still accepted.
    EXPECT_TRUE(buildPlan({account("01", "100.00")}, {}, {}, "99", {2024, 5, 10}).built());
}

TEST(PlanCalculation, ShareRoundsTheFourDecimalQuotientToCents)
{
    // The sign does not change the rounding: 100.00 and -100.00 give shares of the same size.
    // Without that, an account and its negative counterpart would not cancel out in the rows.
    EXPECT_EQ(instalmentShare(money("100.00"), 3), money("33.33"));
    EXPECT_EQ(instalmentShare(money("-100.00"), 3), money("-33.33"));
    // The quotient is about 0.0067 and rounds up to a cent, while 0.01 / 3 is about 0.0033 and
    // rounds to nothing. These two results decide which refusal buildPlan gives for such small
    // debts.
    EXPECT_EQ(instalmentShare(money("0.02"), 3), money("0.01"));
    EXPECT_EQ(instalmentShare(money("0.01"), 3), money("0.00"));
    EXPECT_EQ(instalmentShare(money("0.05"), 2), money("0.03"));   // 0.025: the cent goes away from zero
}

TEST(PlanCalculation, PlanRowState)
{
    PlanRow r;
    // Due on the very day of kNow already counts as overdue; one day later the state is empty.
    r.VTAR = QDate(2024, 4, 10);
    EXPECT_EQ(r.DRM(plan_fixture::kNow), "V.Geçmiş");
    r.VTAR = QDate(2024, 4, 11);
    EXPECT_EQ(r.DRM(plan_fixture::kNow), "");
    r.paid = true;
    EXPECT_EQ(r.DRM(plan_fixture::kNow), "Ödendi");
}

using GatheringTest = plan_fixture::PlanTest;

TEST_F(GatheringTest, TakesOnlyOpenDueLinesOfTheTaxpayerWithTheirCharges)
{
    using plan_fixture::Line;
    using plan_fixture::nullInt;
    // A line due today is gathered and one due tomorrow is not, so the due date limit includes the
    // day itself.
    Line dueToday{1, 100, 0, plan_fixture::kToday};
    Line tomorrow{2, 100, 0, plan_fixture::kToday.addDays(1)};
    Line paid{3};
    // Any number other than zero in one of these four columns takes a line out: paid, under
    // enforcement, restructured or already in a plan. Each line sets just one of them, so a
    // missing condition shows up as one extra number.
    paid.THSFISNO = 55;
    Line enforced{4};
    enforced.ICRANO = 7;
    Line restructured{5};
    restructured.YFISNO = 9;
    Line planned{6};
    planned.TAKFISNO = 12;
    Line empties{7, 80, 20, QDate(2023, 12, 31), "05"};
    empties.THSFISNO = nullInt();
    empties.ICRANO = nullInt();
    empties.YFISNO = nullInt();
    empties.TAKFISNO = nullInt();
    plan_fixture::addVoucher(c(), 1001, {dueToday, tomorrow, paid, enforced, restructured, planned, empties});
    plan_fixture::addVoucher(c(), 1002, {{8}}, 2, 102);   // another taxpayer

    const QList<GatheredLine> lines = gatherOpenLines(c(), "2", 101, 1, context);
    QList<qint64> numbers;
    for (const GatheredLine& l : lines) numbers << l.HARNO;
    EXPECT_EQ(numbers, QList<qint64>({1, 7}));   // water line 9000 and the others stay out
    ASSERT_EQ(lines.size(), 2);

    const shell::Clock clock = [] { return plan_fixture::kNow; };
    for (const GatheredLine& l : lines) {
        Money discount;
        // The charge is worked out again with the shared function, on principal plus VAT, from the
        // due date up to today. Passing a fixed clock keeps the result independent of the
        // machine's date.
        const Money expected = shell::GECIKMEBEDELI(rates, {}, l.YHKOD, discount, l.TUTAR + l.KDV, l.VTAR,
                                                    plan_fixture::kToday, clock);
        EXPECT_EQ(l.GEC, expected) << l.HARNO;
    }
    EXPECT_GT(lines[1].GEC, Money());   // three months overdue
    EXPECT_EQ(lines[1].ACIK, "İLAN BEDELİ");
    EXPECT_EQ(lines[1].TARIH, QDate(2024, 1, 10));
    EXPECT_EQ(lines[1].TOPLAM(), lines[1].TUTAR + lines[1].GEC);   // the debt grid leaves VAT out

    const QList<AccountRow> accounts = accountRows(lines, kDeferralRate);
    ASSERT_EQ(accounts.size(), 2);
    EXPECT_EQ(accounts[0].YHKOD, "01");
    // ANABORC includes VAT: 80.00 + 20.00. The deferral base below adds the late charge to that
    // before the rate is applied.
    EXPECT_EQ(accounts[1].ANABORC(), money("100.00"));
    EXPECT_EQ(accounts[1].TUT1,
              (money("100.00") + lines[1].GEC).multipliedByHalfEven(kDeferralRate).roundedToCents());
}
