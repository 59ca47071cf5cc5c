/*
 * Checks the arithmetic of a debt restructuring and the choice of the lines that enter it. The
 * calculation tests feed hand-made rows to applyOption, which writes the increase (TUT2) and the
 * new amount (TUT3) back into each row, and workingTotals then sums them. The date tests cover the
 * typed first due date and the monthly steps from it. The RestructuringGather tests start one step
 * earlier and read debt lines from a database into the same kind of rows. Amounts are compared as
 * decimal text or Money, because the rounding itself is being checked.
 */
#include "restructuring_fixture.h"

#include "rescheduling/restructuring_law.h"

using namespace rescheduling;
using restructuring_fixture::money;
using restructuring_fixture::row;

namespace {

// Held as text so that a comparison also fixes the number of decimals: TEFETUT keeps four, while
// TUT2 and TUT3 are rounded to two.
struct Expected {
    QString TEFETUT;   // four decimals
    QString TUT2;
    QString TUT3;
};

} // namespace

TEST(RestructuringCalc, PaymentOptionsAreExactWhateverTheLocale)
{
    const QList<PaymentOption>& o = paymentOptions();
    ASSERT_EQ(o.size(), 6);
    const QStringList items = {"Peşin Ödeme", "12 Eşit Taksit", "18 Eşit Taksit", "24 Eşit Taksit", "36 Eşit Taksit",
                               "48 Eşit Taksit"};
    // Cash is counted as 0 instalments. The other coefficients grow by 0.0075 per instalment: 12
    // give 1 + 12 × 0.0075 = 1.09, and 48 give 1.36.
    const QList<int> counts = {0, 12, 18, 24, 36, 48};
    const QStringList texts = {"0", "1,09", "1,135", "1,18", "1,27", "1,36"};
    const QStringList values = {"0.0000", "1.0900", "1.1350", "1.1800", "1.2700", "1.3600"};
    for (int i = 0; i < o.size(); ++i) {
        EXPECT_EQ(o[i].item, items[i]);
        EXPECT_EQ(o[i].instalmentCount, counts[i]);
        EXPECT_EQ(o[i].coefficientText, texts[i]);
        EXPECT_EQ(o[i].coefficient.toPlain(4), values[i]);
        // The text, read the Turkish way, is the coefficient itself.
        EXPECT_EQ(*Money::parse(o[i].coefficientText), o[i].coefficient);
    }
    EXPECT_EQ(optionForCount(36), 4);
    // A count that is not on offer, such as 1 or 10, falls back to cash instead of to the nearest
    // option.
    EXPECT_EQ(optionForCount(1), kCashOption);
    EXPECT_EQ(optionForCount(10), kCashOption);
}

TEST(RestructuringCalc, WorkingRowTable)
{
    // The arguments of row are the amount, the index rate in hundredths of a percent (1000 is
    // 10.00 %), the reduction and the VAT.
    struct Case {
        const char* name;
        WorkingRow row;
        int option;
        Expected expected;
    };
    // The index is taken on amount plus VAT less reduction. With VAT: 120 at 10 % gives 12, and
    // 132 × 1.09 = 143.88, an increase of 11.88. Cash takes a tenth of the index: 100 at 68.36 %
    // gives 6.836, so 106.84. A negative rate lowers the base but is still increased: 96.76 × 1.09
    // = 105.4684, held as 105.47. A credit line gets no increase under any option shown.
    const QList<Case> cases = {
        // 100 at 10.00 %: B = 110, then B × k − B.
        {"cash: a tenth of the index, no increase", row("100.00", 1000), 0, {"1.0000", "0.00", "101.00"}},
        {"12", row("100.00", 1000), 1, {"10.0000", "9.90", "119.90"}},
        {"18", row("100.00", 1000), 2, {"10.0000", "14.85", "124.85"}},
        {"24", row("100.00", 1000), 3, {"10.0000", "19.80", "129.80"}},
        {"36", row("100.00", 1000), 4, {"10.0000", "29.70", "139.70"}},
        {"48", row("100.00", 1000), 5, {"10.0000", "39.60", "149.60"}},
        {"VAT is part of the debt", row("100.00", 1000, "0", "20.00"), 1, {"12.0000", "11.88", "143.88"}},
        {"cash rounds the new amount once", row("100.00", 6836), 0, {"6.8360", "0.00", "106.84"}},
        {"a quarter off, no index", row("100.00", 0, "25.00"), 1, {"0.0000", "6.75", "81.75"}},
        {"all off: nothing left", row("100.00", 1000, "100.00"), 5, {"0.0000", "0.00", "0.00"}},
        {"a credit line: negative index, no increase", row("-50.00", 1000), 3, {"-5.0000", "0.00", "-55.00"}},
        {"a credit line with cash", row("-50.00", 1000), 0, {"-0.5000", "0.00", "-50.50"}},
        {"a negative index rate", row("100.00", -324), 1, {"-3.2400", "8.71", "105.47"}},
        // A credit line on an account with a reduction (TUT4 below 0) carries no index amount.
        {"a credit line with a reduction: no index", row("-100.00", 263, "-10.00"), 3, {"0.0000", "0.00", "-100.00"}},
        {"a credit line with a reduction, cash", row("-100.00", 263, "-10.00"), 0, {"0.0000", "0.00", "-100.00"}},
        // Four decimals, an exact half to the even: 10.02 × 16.25 % = 1.62825 is held as 1.6282,
        // so (10.02 + 1.6282) × 1.18 = 13.744876 is 13.74 (a half away from zero gave 13.75).
        {"the index amount's half goes to the even", row("10.02", 1625), 3, {"1.6282", "2.10", "13.74"}},
        // k × B too: B = 10.01 + 0.5175 = 10.5275, × 1.18 = 12.42245 is held as 12.4224, so the
        // increase is 1.8949, 1.89 (a half away from zero gave 1.8950, 1.90).
        {"k × B's half goes to the even", row("10.01", 517), 3, {"0.5175", "1.89", "12.42"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<WorkingRow> rows = {c.row};
        applyOption(rows, c.option);
        // TEFETUT has to be told whether cash was chosen, because the tenth is applied there; the
        // flag must match the option given to applyOption.
        EXPECT_EQ(rows[0].TEFETUT(c.option == 0).toPlain(4), c.expected.TEFETUT);
        EXPECT_EQ(rows[0].TUT2.toPlain(), c.expected.TUT2);
        EXPECT_EQ(rows[0].TUT3.toPlain(), c.expected.TUT3);
    }
}

TEST(RestructuringCalc, BackToCashDropsTheIncreaseAndTotalsFollow)
{
    // An ordinary line, one with a reduction of 50, and a credit line, so that each total mixes
    // signs and reductions.
    QList<WorkingRow> rows = {row("100.00", 1000), row("200.00", 500, "50.00", "0", "05"), row("-30.00", 1000)};
    rows[0].GEC = money("4.00");
    applyOption(rows, 3);
    WorkingTotals t = workingTotals(rows, 3);
    // 110 × 1.18 = 129.80; (150 + 7.50) × 1.18 = 185.85; −30 − 3 = −33.
    EXPECT_EQ(t.STYENI, money("129.80") + money("185.85") + money("-33.00"));
    // The credit line adds nothing to the increase total: 110 × 0.18 = 19.80 and 157.50 × 0.18 =
    // 28.35. It does lower the index total, by 3.
    EXPECT_EQ(t.STKATSAYI, money("19.80") + money("28.35"));
    EXPECT_EQ(t.STTEFE, money("10.00") + money("7.50") + money("-3.00"));
    EXPECT_EQ(t.STARTIS(), t.STTEFE + t.STKATSAYI);
    // The principal is taken before reductions, 100 + 200 − 30 = 270, and STTOPLAM adds the charge
    // of 4. Both describe the old debt, while STYENI is the new one.
    EXPECT_EQ(t.STANA, money("270.00"));
    EXPECT_EQ(t.STGEC, money("4.00"));
    EXPECT_EQ(t.STTOPLAM, money("274.00"));
    EXPECT_EQ(instalmentAmount(t.STYENI, 24), t.STYENI.scaled(1, 24));

    // Applied to the same rows on purpose: the increase left by the 24 instalments must be
    // cleared, not kept or added to.
    applyOption(rows, 0);
    t = workingTotals(rows, 0);
    for (const WorkingRow& r : rows) EXPECT_TRUE(r.TUT2.isZero());
    EXPECT_EQ(t.STTEFE, money("1.00") + money("0.75") + money("-0.30"));
    EXPECT_EQ(t.STYENI, money("101.00") + money("150.75") + money("-30.30"));
    // Cash has a count of 0, which yields a zero amount rather than a division by zero.
    EXPECT_EQ(instalmentAmount(t.STYENI, 0), Money());
    EXPECT_EQ(instalmentAmount(money("100.00"), 12).toPlain(4), "8.3333");
    // The instalment amount is held at four decimals, an exact half to the even: 24.03 ÷ 24 =
    // 1.00125 is 1.0012, 24.09 ÷ 24 = 1.00375 is 1.0038.
    EXPECT_EQ(instalmentAmount(money("24.03"), 24).toPlain(4), "1.0012");
    EXPECT_EQ(instalmentAmount(money("24.09"), 24).toPlain(4), "1.0038");
}

// Each typed text goes through all three fields. One digit is padded for day and month but not for
// the year. What a field cannot take falls back to 25, the law's first month or the law's year. A
// year before the law's is kept (2020), a later one is not (2030). A typed 0 is kept, and
// firstDueDate refuses it later.
TEST(RestructuringCalc, FirstDateFields)
{
    struct Case {
        QString typed;
        QString day, month, year;   // after leaving the field, with law year 2023 and first month 7
    };
    const QList<Case> cases = {
        {"7", "07", "07", "7"},
        {"45", "25", "07", "45"},
        {"x", "25", "07", "2023"},
        {"12", "12", "12", "12"},
        {"2030", "25", "07", "2023"},
        {"2020", "25", "07", "2020"},
        {"0", "00", "00", "0"},
        {"-3", "25", "07", "2023"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(dayFieldLeft(c.typed), c.day);
        EXPECT_EQ(monthFieldLeft(c.typed, 7), c.month);
        EXPECT_EQ(yearFieldLeft(c.typed, 2023), c.year);
    }
    EXPECT_EQ(dayFieldEmptied(), "25");
    // Emptying the month field gives "7" without padding, unlike leaving it, which gives "07".
    EXPECT_EQ(monthFieldEmptied(7), "7");
    EXPECT_EQ(yearFieldEmptied(2023), "2023");
}

TEST(RestructuringCalc, FirstDueDateIsADate)
{
    struct Case {
        QString day, month, year;
        QDate expected;   // invalid: refused
        QString field;
    };
    const QList<Case> cases = {
        {"31", "07", "2023", QDate(2023, 7, 31), ""},
        {"31", "09", "2023", QDate(2023, 9, 30), ""},
        // A day the month lacks is the month's last day, February too.
        {"29", "02", "2023", QDate(2023, 2, 28), ""},
        {"30", "02", "2024", QDate(2024, 2, 29), ""},
        {"31", "02", "2024", QDate(2024, 2, 29), ""},
        {"31", "02", "2020", QDate(2020, 2, 29), ""},   // law 7256's default: day 31, month 2, 2020
        {"31", "02", "2014", QDate(2014, 2, 28), ""},   // law 6552's default
        {"31", "04", "2023", QDate(2023, 4, 30), ""},
        {"29", "02", "2024", QDate(2024, 2, 29), ""},
        {"00", "07", "2023", QDate(), "Ödeme Günü"},
        {"25", "00", "2023", QDate(), "İlk Ay"},
        {"25", "07", "", QDate(), "Yıl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.day + "." + c.month + "." + c.year).toStdString());
        // An out parameter: it stays empty when a date is returned and otherwise names the refused
        // field, as the clerk sees it on screen.
        QString field;
        const std::optional<QDate> date = firstDueDate(c.day, c.month, c.year, &field);
        if (c.expected.isValid()) {
            ASSERT_TRUE(date.has_value());
            EXPECT_EQ(*date, c.expected);
            EXPECT_TRUE(field.isEmpty());
        } else {
            EXPECT_FALSE(date.has_value());
            EXPECT_EQ(field, c.field);
        }
    }
}

TEST(RestructuringCalc, MonthAdvanceKeepsTheShorterDay)
{
    const QDate first(2023, 7, 31);
    const QList<QDate> expected = {QDate(2023, 7, 31), QDate(2023, 8, 31), QDate(2023, 9, 30), QDate(2023, 10, 30),
                                   QDate(2023, 11, 30), QDate(2023, 12, 30), QDate(2024, 1, 30), QDate(2024, 2, 29),
                                   QDate(2024, 3, 29)};
    // n counts from 1, and the first instalment falls on the first date itself. Each date follows
    // from the one before, so a day lost in a short month does not return: 31 August, 30
    // September, then 30 October, and after 29 February comes 29 March.
    for (int n = 1; n <= expected.size(); ++n) EXPECT_EQ(instalmentDueDate(first, n), expected[n - 1]) << n;
}

class RestructuringGather : public restructuring_fixture::RestructuringTest {};

TEST_F(RestructuringGather, TakesOnlyOpenLinesDueByTheCutOff)
{
    using plan_fixture::Line;
    using plan_fixture::addVoucher;
    // Law 7440: due on or before 31.12.2022.
    addVoucher(c(), 10, {Line{5001, 100, 0, QDate(2022, 12, 31)}, Line{5002, 100, 0, QDate(2023, 1, 1)}});
    addVoucher(c(), 11, {Line{5003, 80, 0, QDate(2021, 3, 15), "01", 7},
                         Line{5004, 80, 0, QDate(2021, 3, 15), "01", 0, 0, 0, 90},
                         Line{5005, 80, 0, QDate(2021, 3, 15), "01", 0, 0, 44},
                         Line{5006, 200, 40, QDate(2020, 6, 30), "05", 0, 3},
                         Line{5007, 60, 0, QDate(2019, 1, 31), "01", 0, 0, plan_fixture::nullInt(),
                              plan_fixture::nullInt()}});
    addVoucher(c(), 12, {Line{5008, 70, 0, QDate(2021, 1, 31)}}, 2, 102);
    const QList<WorkingRow> rows = gatherRestructuringRows(c(), "2", 101, 1, QDate(2022, 12, 31), 2023, rcontext);
    QList<qint64> harno;
    for (const WorkingRow& r : rows) harno << r.HARNO;
    // Paid (5003), planned (5004), restructured (5005), after the cut-off (5002), another
    // taxpayer's (5008) and the water line never come; the line under enforcement (5006) does.
    EXPECT_EQ(harno, QList<qint64>({5007, 5006, 5001}));
    EXPECT_EQ(rows[0].KAYNO, 1);
    EXPECT_EQ(rows[2].KAYNO, 3);
    EXPECT_EQ(rows[1].ACIK, "2024/1 İLAN BEDELİ");
    EXPECT_EQ(rows[1].TARIH, QDate(2024, 1, 10));
    // The index runs from the month after the due month to April 2023 (today's month).
    EXPECT_EQ(rows[1].TUT1, indexRateHundredths(2020, 6, 2023, 4));
    // Due in December 2022, so January to April 2023 count: 4 months at 75 hundredths of a
    // percent, 3.00 % in all.
    EXPECT_EQ(rows[2].TUT1, 4 * 75);
    EXPECT_TRUE(rows[1].TUT4.isZero());
}

TEST_F(RestructuringGather, ChargeOnTUTARAndReductions)
{
    using plan_fixture::Line;
    using plan_fixture::addVoucher;
    restructuring_fixture::setReduction(c(), "05", 25);
    restructuring_fixture::setReduction(c(), "01", 100);
    // The pinned today is 10 April 2024, so the last two lines stand on either side of the edge:
    // one due today, one tomorrow.
    addVoucher(c(), 10, {Line{5001, 200, 40, QDate(2024, 1, 10), "05"}, Line{5002, 100, 0, QDate(2024, 4, 10)},
                         Line{5003, 100, 0, QDate(2024, 4, 11)}});
    // A cut-off after today so the lines due today and tomorrow are gathered.
    const QList<WorkingRow> rows = gatherRestructuringRows(c(), "2", 101, 1, QDate(2024, 4, 30), 2024, rcontext);
    ASSERT_EQ(rows.size(), 3);
    // These point into rows, which is const and outlives them; applyOption works on a copy further
    // down.
    const WorkingRow* vat = nullptr;
    const WorkingRow* tomorrow = nullptr;
    for (const WorkingRow& r : rows) {
        if (r.HARNO == 5001) vat = &r;
        if (r.HARNO == 5003) tomorrow = &r;
    }
    ASSERT_TRUE(vat && tomorrow);
    // The charge is on TUTAR alone, as of now; a line due today is charged like any overdue one.
    const shell::Clock clock = [] { return plan_fixture::kNow; };
    // Computes the expected charge with the same routine and rates, so the checks show which
    // amount and date were passed in and not whether the routine is right. The discount it hands
    // back is not needed.
    auto charge = [&](const QString& code, const QString& amount, const QDate& due) {
        Money discount;
        return shell::GECIKMEBEDELI(rates, {}, code, discount, money(amount), due, plan_fixture::kToday, clock);
    };
    EXPECT_EQ(vat->GEC, charge("05", "200", QDate(2024, 1, 10)));
    // A charge on 240, VAT included, would differ, which shows that the VAT of 40 stays out of it.
    EXPECT_NE(vat->GEC, charge("05", "240", QDate(2024, 1, 10)));
    EXPECT_GT(vat->GEC, Money());
    for (const WorkingRow& r : rows) {
        if (r.HARNO == 5002) {
            EXPECT_EQ(r.GEC, charge("01", "100", QDate(2024, 4, 10)));
        }
    }
    EXPECT_TRUE(tomorrow->GEC.isZero());
    // A quarter of TUTAR + KDV off and no index.
    EXPECT_EQ(vat->TUT4, money("60.00"));
    EXPECT_EQ(vat->TUT1, 0);
    // All off.
    EXPECT_EQ(tomorrow->TUT4, money("100.00"));
    EXPECT_NE(tomorrow->TUT1, 0);
    QList<WorkingRow> applied = rows;
    // The index rate of the "01" lines may be nonzero, but with the whole debt taken off there is
    // no base left to apply it to.
    applyOption(applied, 1);
    for (const WorkingRow& r : applied) {
        if (r.YHKOD == "01") {
            EXPECT_TRUE(r.TUT3.isZero());
        }
    }
}

// The rows as the screen gathers them: an empty period stays empty in the description, and a
// credit line on an account with a reduction keeps its amount, with no index amount.
TEST_F(RestructuringGather, AnEmptyPeriodAndACreditLineOnAnAccountWithAReduction)
{
    using plan_fixture::Line;
    using plan_fixture::addVoucher;
    restructuring_fixture::setReduction(c(), "05", 10);
    addVoucher(c(), 10, {Line{5001, 100, 0, QDate(2020, 6, 30)}, Line{5002, -100, 0, QDate(2020, 7, 31), "05"},
                         Line{5003, 50, 0, QDate(2020, 8, 31)}});
    // Set after the voucher is written, to replace the period the fixture gave. NULL leaves
    // nothing after the slash, while a stored 0 is printed as 0.
    c().exec("UPDATE THKTHS SET YIL='2020', DONEM=NULL WHERE HARNO=5001");
    c().exec("UPDATE THKTHS SET YIL='2020', DONEM=0 WHERE HARNO=5003");
    QList<WorkingRow> rows = gatherRestructuringRows(c(), "2", 101, 1, QDate(2022, 12, 31), 2023, rcontext);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].ACIK, "2020/ BİNA VERGİSİ");
    EXPECT_EQ(rows[2].ACIK, "2020/0 BİNA VERGİSİ");
    const WorkingRow& credit = rows[1];
    ASSERT_EQ(credit.HARNO, 5002);
    // The rate itself is positive, so the zero index amount below comes from the rule for such
    // credit lines and not from a missing rate.
    EXPECT_GT(credit.TUT1, 0);
    EXPECT_EQ(credit.TUT4, money("-10.00"));
    for (const int option : {kCashOption, 3}) {
        SCOPED_TRACE(option);
        applyOption(rows, option);
        EXPECT_TRUE(rows[1].TEFETUT(option == kCashOption).isZero());
        // The reduction of −10 is not taken off either: the line stays at −100, not −90. The
        // ordinary first row still gets its index amount under both options.
        EXPECT_EQ(rows[1].TUT3, money("-100.00"));
        EXPECT_GT(rows[0].TEFETUT(option == kCashOption), Money());
    }
}
