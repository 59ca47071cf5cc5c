/*
 * Books the debts of one taxpayer in a fresh database, reads them back as an OpenDebtHolder and
 * checks the NoticeContent made from it. The data passes through two stages: readOpenDebts joins
 * lines, persons and accounts, and noticeContent then groups the lines, totals past years, adds
 * the late-payment charge and places the note. Both stages work at the fixed time kNow, so the
 * results do not change with the calendar. The rate cache has to be loaded after the rate is
 * booked and before a charge is computed. Two figures run through the tests: the open total of
 * 1140 and the charge, which is kept apart from it.
 */
#include "debts/debt_notices.h"
#include "debts/open_debt_reader.h"
#include "notice_fixture.h"
#include "platform/db/connection.h"
#include "shell/calculations.h"
#include "support/test_database.h"

#include <gtest/gtest.h>
#include <memory>

using namespace debts;
using namespace notice_fixture;

namespace {

Money lira(double n)
{
    return Money::fromDouble(n);
}

// Taxpayer 50 of AYŞE DEMİR (203), whose own person is AHMET YILMAZ (201):
//  5001 of 01.03.2022: 100 due 31.05.2022
//  5002 of 10.01.2024: 300 (01) and 100 + 20 VAT (02) of period 1 due 29.02.2024, 300 of period 2
//       due 30.11.2024, and a paid 999
//  5003 of 05.01.2025 (a later year): 200 due 31.05.2025
//  5004 of 01.02.2024: 50 on account 03 (no charge) due yesterday
//  5005 of 15.01.2024: 40 without a due date
//  5006 without a date: 30 of 2023 without a due date
class NoticeContentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        connection = testing_support::openFreshDatabase();
        db::Connection& c = *connection;
        addPeople(c);
        addTaxpayer(c, 50, 201);
        addVoucher(c, 5001, 203, 50, {2022, 3, 1});
        addLine(c, 203, 50, {5001, 1, "01", "2022", 1, {2022, 5, 31}, 100, 0});
        addVoucher(c, 5002, 203, 50, {2024, 1, 10});
        addLine(c, 203, 50, {5002, 2, "01", "2024", 1, {2024, 2, 29}, 300, 0});
        addLine(c, 203, 50, {5002, 3, "02", "2024", 1, {2024, 2, 29}, 100, 20});
        addLine(c, 203, 50, {5002, 4, "01", "2024", 2, {2024, 11, 30}, 300, 0});
        // The last value, 9, goes into THSFISNO and marks the line as paid. The other lines keep
        // the default 0 and count as open.
        addLine(c, 203, 50, {5002, 5, "01", "2024", 2, {2024, 11, 30}, 999, 0, 9});
        addVoucher(c, 5003, 203, 50, {2025, 1, 5});
        addLine(c, 203, 50, {5003, 6, "01", "2025", 1, {2025, 5, 31}, 200, 0});
        addVoucher(c, 5004, 203, 50, {2024, 2, 1});
        // One day before kNow, so this line is late and only its account keeps it free of a
        // charge.
        addLine(c, 203, 50, {5004, 7, "03", "2024", 1, {2024, 3, 19}, 50, 0});
        addVoucher(c, 5005, 203, 50, {2024, 1, 15});
        addLine(c, 203, 50, {5005, 8, "01", "2024", 1, QDate(), 40, 0});
        addVoucher(c, 5006, 203, 50, QDate());
        addLine(c, 203, 50, {5006, 9, "01", "2023", 1, QDate(), 30, 0});
        // The cache reads the rate that addPeople booked, so it is loaded only after that.
        rates.reload(c);
    }

    // Reads with an empty filter, so the one taxpayer booked must be the only holder found. The
    // check is an EXPECT because ASSERT cannot be used in a function that returns a value;
    // value(0) then gives a default holder instead of reading past an empty list.
    OpenDebtHolder holder()
    {
        QList<OpenDebtHolder> all;
        readOpenDebts(*connection, OpenDebtFilter(), [&](const OpenDebtHolder& h) {
            all.append(h);
            return true;
        });
        EXPECT_EQ(all.size(), 1);
        return all.value(0);
    }

    NoticeOptions options(bool pastTotalled, bool detailed)
    {
        NoticeOptions o;
        o.pastYearsTotalled = pastTotalled;
        o.detailed = detailed;
        o.CurrentYear = kCurrentYear;
        o.now = kNow;
        return o;
    }

    // Gets the expected charge from the same calculation the program uses. The tests therefore
    // check which amounts and dates enter the charge, not the formula. The discount is an argument
    // the call needs and is not looked at here.
    Money chargeOf(const QString& yhkod, double amount, const QDate& due)
    {
        Money discount;
        return shell::GECIKMEBEDELI(rates, settings, yhkod, discount, lira(amount), due, kNow.date(),
                                    [] { return kNow; });
    }

    std::unique_ptr<db::Connection> connection;
    shell::RateCache rates;
    shell::CalculationSettings settings;
};

TEST_F(NoticeContentTest, ReaderJoinsPersonAddressesAndAccounts)
{
    const OpenDebtHolder h = holder();
    EXPECT_EQ(h.MUKNO, 50);
    EXPECT_EQ(h.TEKSICNO, 203);
    // Name and registry address belong to 203, the person on the vouchers, while the taxpayer
    // address is that of 201, the taxpayer's own person. Mixing up the two persons would show in
    // these three checks.
    EXPECT_EQ(h.BILGI(), "AYŞE DEMİR");
    EXPECT_EQ(h.registryAddress.printed(), "BAHÇE DERE SK");
    EXPECT_EQ(h.taxpayerAddress.printed(), "ABDİ PAŞA GÜL SKLALE APT K:5 D:3");
    ASSERT_EQ(h.lines.size(), 8);   // the paid line is not read
    EXPECT_FALSE(h.lines[0].TARIH.isValid());   // the undated voucher first
    // 100 + 300 + 120 + 300 + 200 + 50 + 40 + 30 = 1140, with the VAT of 20 included and the paid
    // 999 left out.
    EXPECT_EQ(h.openTotal(), lira(1140));
}

TEST_F(NoticeContentTest, LinesAndPastYearsAddUpToTheOpenTotal)
{
    using Expected = QList<QPair<QString, double>>;
    struct Case {
        bool pastTotalled;
        bool detailed;
        double pastYears;
        Expected lines;
    };
    // Lines follow the voucher date, with the undated voucher first. The summary merges lines of
    // one voucher and period, 300 + 100 + 20 = 420, but not across vouchers, so 2024/1 appears
    // three times. With past years totalled, the 100 of 2022 and the 30 of 2023 become 130, while
    // 2025 stays listed because it is not a past year.
    const QList<Case> cases = {
        {true, false, 130,
         {{"2024/1 Dönem Zerpa Vergisi", 420}, {"2024/2 Dönem Zerpa Vergisi", 300},
          {"2024/1 Dönem Zerpa Vergisi", 40}, {"2024/1 Dönem Zerpa Vergisi", 50}, {"2025/1 Dönem Zerpa Vergisi", 200}}},
        {false, false, 0,
         {{"2023/1 Dönem Zerpa Vergisi", 30}, {"2022/1 Dönem Zerpa Vergisi", 100}, {"2024/1 Dönem Zerpa Vergisi", 420},
          {"2024/2 Dönem Zerpa Vergisi", 300}, {"2024/1 Dönem Zerpa Vergisi", 40}, {"2024/1 Dönem Zerpa Vergisi", 50},
          {"2025/1 Dönem Zerpa Vergisi", 200}}},
        {true, true, 130,
         {{"2024/1 Dönem 01:BİNA VERGİSİ", 300}, {"2024/1 Dönem 02:ARSA VERGİSİ", 120},
          {"2024/2 Dönem 01:BİNA VERGİSİ", 300}, {"2024/1 Dönem 01:BİNA VERGİSİ", 40}, {"2024/1 Dönem 03:HARÇ", 50},
          {"2025/1 Dönem 01:BİNA VERGİSİ", 200}}},
        {false, true, 0,
         {{"2023/1 Dönem 01:BİNA VERGİSİ", 30}, {"2022/1 Dönem 01:BİNA VERGİSİ", 100},
          {"2024/1 Dönem 01:BİNA VERGİSİ", 300}, {"2024/1 Dönem 02:ARSA VERGİSİ", 120},
          {"2024/2 Dönem 01:BİNA VERGİSİ", 300}, {"2024/1 Dönem 01:BİNA VERGİSİ", 40}, {"2024/1 Dönem 03:HARÇ", 50},
          {"2025/1 Dönem 01:BİNA VERGİSİ", 200}}},
    };
    const OpenDebtHolder h = holder();
    for (const Case& k : cases) {
        const NoticeContent n = noticeContent(h, options(k.pastTotalled, k.detailed), rates, settings);
        const std::string name = std::string(k.pastTotalled ? "past totalled" : "past listed") +
                                 (k.detailed ? ", detailed" : ", summary");
        EXPECT_EQ(n.openTotal, lira(1140)) << name;
        EXPECT_EQ(n.pastYears, lira(k.pastYears)) << name;
        Expected got;
        // The sum starts from the past years because, when these are totalled, they have no line
        // of their own: 130 + 420 + 300 + 40 + 50 + 200 = 1140. Each way of listing must reach
        // this same total.
        Money sum = n.pastYears;
        for (const NoticeLine& l : n.lines) {
            got.append({fixedLineText(l, k.detailed), l.amount.toDouble()});
            sum += l.amount;
        }
        EXPECT_EQ(got, k.lines) << name;
        EXPECT_EQ(sum, n.openTotal) << name;
    }
}

TEST_F(NoticeContentTest, ChargeOnTutarAloneFromDueOrVoucherDate)
{
    const OpenDebtHolder h = holder();
    // Due before now on a charged account: 100 (2022), 300 and the 100 without its VAT (29.02.),
    // 40 from its voucher's date. Not: the account without charges, later due dates, no date.
    const Money expected = chargeOf("01", 100, {2022, 5, 31}) + chargeOf("01", 300, {2024, 2, 29}) +
                           chargeOf("02", 100, {2024, 2, 29}) + chargeOf("01", 40, {2024, 1, 15});
    // Without this guard the comparison below would also pass if the rate were missing and both
    // sides were zero.
    ASSERT_GT(expected, Money());
    const NoticeContent n = noticeContent(h, options(true, false), rates, settings);
    EXPECT_EQ(n.charge, expected);
    // Charging the VAT as well would give this larger amount, so the check shows that the 20 of
    // account 02 stays out.
    EXPECT_NE(n.charge, expected + chargeOf("02", 20, {2024, 2, 29}));
    EXPECT_EQ(n.grandTotal(), lira(1140) + expected);

    NoticeOptions off = options(true, false);
    off.computeCharge = false;
    EXPECT_EQ(noticeContent(h, off, rates, settings).charge, Money());
}

TEST_F(NoticeContentTest, AccountWithoutChargesAddsNone)
{
    // The holder is built by hand, so the account's flag can be switched without booking anything.
    OpenDebtHolder only;
    only.MUKNO = 1;
    OpenDebtLine l;
    l.YHKOD = "03";
    l.GEC = false;
    l.hasVoucher = true;   // a line of a voucher paid line by line: the desk takes it
    l.THSDUR = "A";
    l.TARIH = {2024, 1, 1};
    l.VTAR = {2024, 3, 19};
    l.TUTAR = lira(50);
    only.lines.append(l);
    EXPECT_EQ(noticeContent(only, options(true, false), rates, settings).charge, Money());
    // The counter-check: with the flag on, account 01 and a due date one year earlier, the same
    // line does earn a charge. The zero above is therefore not caused by a line that could never
    // be charged.
    only.lines[0].GEC = true;
    only.lines[0].YHKOD = "01";
    only.lines[0].VTAR = {2023, 3, 19};
    EXPECT_GT(noticeContent(only, options(true, false), rates, settings).charge, Money());
}

TEST_F(NoticeContentTest, NoteUnderSummaryLinesInFootWhenUnticked)
{
    const OpenDebtHolder h = holder();
    const QString note = QString(70, QChar('N'));
    struct Case {
        bool ticked;
        bool detailed;
        QString under;
        QString foot;
    };
    // Unticked, the note goes to the foot whatever the lines look like. Ticked, it goes under
    // summary lines, and with detailed lines it is printed in neither place.
    for (const Case& k : QList<Case>{{true, false, note, ""}, {true, true, "", ""}, {false, false, "", note},
                                     {false, true, "", note}}) {
        NoticeOptions o = options(true, k.detailed);
        o.noteTicked = k.ticked;
        o.note = note;
        const NoticeContent n = noticeContent(h, o, rates, settings);
        EXPECT_EQ(n.noteUnderLines, k.under) << k.ticked << k.detailed;
        EXPECT_EQ(n.noteInFoot, k.foot) << k.ticked << k.detailed;
    }
}

} // namespace
