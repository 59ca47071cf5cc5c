// The detailed dispatch list and summary: filters, sorts, totals, the summary's split by year.

#include "detailed_fixture.h"

#include "collections/collection_dispatch.h"
#include "collections/detailed_dispatch.h"

#include <gtest/gtest.h>

using namespace collections;

namespace {

// Runs the list, total and summary functions straight against the fixture's database, without
// windows. A test builds a DetailedSelection with daily or range, may set further filter fields on
// it, and passes the same selection to detailedList, detailedTotal or detailedSummary. The
// expected amounts are worked out from the fixture's vouchers, so a change to a fixture line
// changes the numbers here too. The list side deals with revenue type "2" and the summary with
// type "3", which is why one day can give quite different figures in the two.
class DetailedList : public detailed_fixture::DetailedData {};

// The day goes in as text and is not checked here, so a test can pass "31/02/2024" or an empty
// mask "//" on to the code that has to refuse it.
DetailedSelection daily(const QString& day, bool later = false)
{
    DetailedSelection s;
    s.mode = DetailedMode::Daily;
    s.startText = day;
    s.laterDaysIncluded = later;
    s.workYear = dispatch_fixture::kWorkYear;
    return s;
}

// Serves both range modes: the two texts are dates in DateRange and receipt numbers in
// ReceiptRange. An end of "//", "0" or "" is passed on as it stands, since the open end is one of
// the things tested.
DetailedSelection range(DetailedMode mode, const QString& from, const QString& to)
{
    DetailedSelection s;
    s.mode = mode;
    s.startText = from;
    s.endText = to;
    s.workYear = dispatch_fixture::kWorkYear;
    return s;
}

// "fiş:amount" of every listed line, in the list's order.
QStringList linesOf(const QList<DetailedListRow>& rows)
{
    // One entry per line and not per voucher, so voucher 1001 with two lines gives "1001:100,00"
    // and "1001:50,00".
    QStringList out;
    for (const DetailedListRow& r : rows) out << QString::number(r.THSFISNO) + ":" + r.TUTAR.toDisplay();
    return out;
}

// The selection is a function so that it is built inside the loop, under the trace that names its
// case.
struct FilterCase {
    const char* name;
    std::function<DetailedSelection()> selection;
    QStringList expected;   // sorted by voucher number
};

TEST_F(DetailedList, FiltersGiveTheExpectedLines)
{
    // Takes the selection by value, so the change is made to a copy and the result can be returned
    // straight into a case.
    const auto with = [](DetailedSelection s, const std::function<void(DetailedSelection&)>& change) {
        change(s);
        return s;
    };
    // Amounts are principal, VAT and charge together: 1020 is 100+18+2 = 120,00 and the lines of
    // 3001 are 100+0+3 and 100+0+4. Vouchers 2001 and 2002 (type "3") and 3004 (type "1") fall
    // inside several of these selections and must stay out; 3004 even shares receipt 701 with
    // 3001. The receipt range 502 to 504 brings in 1007 of December 2023, because receipt numbers
    // are not limited to a year.
    const QList<FilterCase> cases = {
        {"one day", [] { return daily("10/04/2024"); }, {"1001:100,00", "1001:50,00", "1002:200,00"}},
        {"the day and later",
         [] { return daily("12/04/2024", true); },
         {"1004:40,00", "1008:25,00", "1009:15,00", "1010:5,00", "1020:120,00", "3001:103,00", "3001:104,00",
          "3002:30,00", "3003:20,00"}},
        {"an earlier year's day", [] { return daily("28/12/2023"); }, {"1007:70,00"}},
        {"date range", [] { return range(DetailedMode::DateRange, "11/04/2024", "12/04/2024"); },
         {"1003:80,00", "1004:40,00"}},
        {"date range without end",
         [] { return range(DetailedMode::DateRange, "13/04/2024", "//"); },
         {"1008:25,00", "1009:15,00", "1010:5,00", "1020:120,00", "3001:103,00", "3001:104,00", "3002:30,00",
          "3003:20,00"}},
        {"receipt range (every year)", [] { return range(DetailedMode::ReceiptRange, "502", "504"); },
         {"1002:200,00", "1003:80,00", "1004:40,00", "1007:70,00"}},
        {"receipt range ending 0", [] { return range(DetailedMode::ReceiptRange, "508", "0"); },
         {"1009:15,00", "1010:5,00", "3001:103,00", "3001:104,00", "3002:30,00", "3003:20,00"}},
        {"receipt range ending empty", [] { return range(DetailedMode::ReceiptRange, "702", ""); },
         {"3002:30,00", "3003:20,00"}},
        {"payment type", [&] { return with(daily("10/04/2024", true), [](auto& s) { s.paymentType = "B"; }); },
         {"1003:80,00", "1020:120,00"}},
        {"desk with desks in use",
         [&] {
             return with(daily("10/04/2024", true), [](auto& s) {
                 // The desk number filters when this flag is set together with deskChosen; the
                 // next case leaves it out.
                 s.desksInUse = true;
                 s.deskChosen = true;
                 s.ListDeskNo = 4;
             });
         },
         {"1002:200,00", "1004:40,00", "1020:120,00"}},
        {"desk without desks in use",
         [&] {
             return with(daily("10/04/2024"), [](auto& s) {
                 // Without desksInUse the desk number has no effect, so the result equals that of
                 // the plain day, desk 3 included.
                 s.deskChosen = true;
                 s.ListDeskNo = 4;
             });
         },
         {"1001:100,00", "1001:50,00", "1002:200,00"}},
        {"user",
         [&] {
             return with(daily("10/04/2024", true), [](auto& s) {
                 s.userChosen = true;
                 s.ListUserNo = 8;
             });
         },
         {"1002:200,00", "1003:80,00", "1020:120,00"}},
        {"account",
         [&] {
             return with(daily("10/04/2024", true), [](auto& s) {
                 // The account filters lines and not whole vouchers: of 1001 the 50,00 line stays
                 // and the 100,00 line goes.
                 s.accountChosen = true;
                 s.ListAccountCode = "05";
             });
         },
         {"1001:50,00", "1020:120,00"}},
        {"account on one day",
         [&] {
             return with(daily("10/04/2024"), [](auto& s) {
                 s.accountChosen = true;
                 s.ListAccountCode = "05";
             });
         },
         {"1001:50,00"}},
        {"account kept but TÜMÜ chosen",
         [&] {
             // accountChosen stays false here, so the code left in the field must not filter.
             return with(daily("10/04/2024"), [](auto& s) { s.ListAccountCode = "05"; });
         },
         {"1001:100,00", "1001:50,00", "1002:200,00"}},
    };
    for (const FilterCase& k : cases) {
        SCOPED_TRACE(k.name);
        const DetailedSelection s = k.selection();
        const QList<DetailedListRow> rows = detailedList(c(), s, DetailedOrder::VoucherNo);
        QStringList got = linesOf(rows);
        // Lines of one voucher come in no fixed order.
        QStringList sorted = got;
        // Compares voucher numbers as numbers and falls back to the text for lines of the same
        // voucher.
        std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
            const qint64 fa = a.section(':', 0, 0).toLongLong(), fb = b.section(':', 0, 0).toLongLong();
            return fa != fb ? fa < fb : a < b;
        });
        EXPECT_EQ(got.size(), sorted.size());
        QStringList expected = k.expected;
        // Both sides end in plain text order, so the comparison ignores the list's order but still
        // counts duplicates.
        std::sort(expected.begin(), expected.end());
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, expected);
        Money sum;
        for (const DetailedListRow& r : rows) sum += r.TUTAR;
        // The total comes from a call of its own, so this catches a filter that reaches the list
        // but not the sum, or the other way round.
        EXPECT_EQ(detailedTotal(c(), s), sum);
    }
}

TEST_F(DetailedList, SortsFollowSıralama)
{
    const DetailedSelection s = daily("10/04/2024", true);
    // Runs the list in the given order and keeps one number per row, the one that order should
    // sort by.
    const auto keys = [&](DetailedOrder order, auto key) {
        QList<qint64> out;
        for (const DetailedListRow& r : detailedList(c(), s, order)) out << key(r);
        return out;
    };
    // An empty or one-row list counts as sorted, so more than three rows are required for the
    // check to mean something.
    const auto isSorted = [](const QList<qint64>& v) { return std::is_sorted(v.begin(), v.end()) && v.size() > 3; };
    EXPECT_TRUE(isSorted(keys(DetailedOrder::TaxpayerNo, [](const DetailedListRow& r) { return r.MUKNO; })));
    EXPECT_TRUE(isSorted(keys(DetailedOrder::RegistryNo, [](const DetailedListRow& r) { return r.TEKSICNO; })));
    EXPECT_TRUE(isSorted(keys(DetailedOrder::ReceiptNo, [](const DetailedListRow& r) { return r.MAKNO; })));
    EXPECT_TRUE(isSorted(keys(DetailedOrder::VoucherNo, [](const DetailedListRow& r) { return r.THSFISNO; })));
    // Without an order nothing is promised about the sequence; the number of rows must still be
    // the same.
    EXPECT_EQ(detailedList(c(), s, DetailedOrder::None).size(), detailedList(c(), s, DetailedOrder::VoucherNo).size());
}

TEST_F(DetailedList, LineShowsAmountWithChargesAndBankVoucherItsDocumentNumber)
{
    const QList<DetailedListRow> rows = detailedList(c(), daily("02/05/2024"), DetailedOrder::None);
    ASSERT_EQ(rows.size(), 1);
    // Money units are ten-thousandths: 100+18+2 = 120,00 is 1200000 units.
    EXPECT_EQ(rows[0].TUTAR, Money::fromUnits(1200000));
    // The bank voucher has receipt number 0, so its document number 7788 is shown; voucher 1001
    // below has a receipt and shows that.
    EXPECT_EQ(rows[0].MAKBEL(), 7788);
    EXPECT_EQ(detailedPaymentTypeName(rows[0].ODTUR), "Banka");
    EXPECT_EQ(rows[0].BILGI, "AHMET YILMAZ");
    EXPECT_EQ(rows[0].YHADI, "İLAN BEDELİ");

    const QList<DetailedListRow> day = detailedList(c(), daily("10/04/2024"), DetailedOrder::None);
    for (const DetailedListRow& r : day) {
        if (r.THSFISNO == 1002) {
            EXPECT_EQ(r.BILGI, "ÇINAR LTD");
        }
        if (r.THSFISNO == 1001) {
            EXPECT_EQ(r.MAKBEL(), 501);
        }
    }
}

TEST_F(DetailedList, PaymentTypeNamesAndItems)
{
    EXPECT_EQ(detailedPaymentTypeItems(), (QStringList{"TÜMÜ", "Nakit", "Banka", "Mahsup", "Kredi Kartı", "Tahsildar", "Diğer"}));
    // Each stored letter must lead to a name that the selection box offers.
    for (const char* letter : {"N", "B", "M", "K", "T", "D"})
        EXPECT_TRUE(detailedPaymentTypeItems().contains(detailedPaymentTypeName(letter))) << letter;
    // A letter outside the six gives an empty name and no error.
    EXPECT_EQ(detailedPaymentTypeName("P"), "");
    EXPECT_EQ(detailedPaymentTypeName("X"), "");
}

TEST_F(DetailedList, BadRangeValuesThrowTheirMessage)
{
    // An empty or "//" text is refused as a start although it is accepted as an open end.
    // "31/02/2024" has the right form but is no calendar day, so the form alone is not enough.
    const QList<std::pair<DetailedSelection, QString>> cases = {
        {range(DetailedMode::ReceiptRange, "", "5"), kBadNumberMessage},
        {range(DetailedMode::ReceiptRange, "12a", ""), kBadNumberMessage},
        {range(DetailedMode::ReceiptRange, "1", "x"), kBadNumberMessage},
        {daily("//"), QStringLiteral("DİKKAT! Tarih Hatalı..")},
        {daily("31/02/2024"), QStringLiteral("DİKKAT! Tarih Hatalı..")},
        {range(DetailedMode::DateRange, "01/04/2024", "99/99/2024"), QStringLiteral("DİKKAT! Tarih Hatalı..")},
    };
    for (const auto& [sel, message] : cases) {
        try {
            detailedList(c(), sel, DetailedOrder::None);
            // Reached when nothing was thrown; it records the failure and lets the remaining cases
            // run.
            ADD_FAILURE() << sel.startText.toStdString() << " " << sel.endText.toStdString();
        } catch (const DispatchInputError& e) {
            EXPECT_EQ(e.message(), message);
        }
        // The total and the summary must refuse the same input as the list, so that none of them
        // runs with a half-read range.
        EXPECT_THROW(detailedTotal(c(), sel), DispatchInputError);
        EXPECT_THROW(detailedSummary(c(), sel), DispatchInputError);
    }
}

TEST_F(DetailedList, SummarySplitsYearsOfOtherRevenueTypes)
{
    const DetailedSummary d = detailedSummary(c(), daily("10/04/2024"));
    ASSERT_EQ(d.rows.size(), 2);
    // The two rows are told apart by account code, so the test does not depend on the summary's
    // row order.
    const SummaryRow& rent = d.rows[0].YHKOD == "01" ? d.rows[0] : d.rows[1];
    const SummaryRow& parking = d.rows[0].YHKOD == "01" ? d.rows[1] : d.rows[0];
    EXPECT_EQ(rent.TUR, "3");
    EXPECT_EQ(rent.YHADI, "KİRA GELİRİ");
    // Voucher 2001 has one line of 2023 over 500 and one of 2024 over 300+10+5. The first counts
    // as past years, the second as the working year, and the row's total is 500+300+10+5 = 815,00.
    EXPECT_EQ(rent.GECTHS, Money::fromUnits(5000000));
    EXPECT_EQ(rent.YILTHS, Money::fromUnits(3000000));
    EXPECT_EQ(rent.KDV, Money::fromUnits(100000));
    EXPECT_EQ(rent.GEC, Money::fromUnits(50000));
    EXPECT_EQ(rent.TOPTHS, Money::fromUnits(8150000));
    EXPECT_EQ(parking.TOPTHS, Money::fromUnits(600000));
    EXPECT_EQ(d.TOPTHS, Money::fromUnits(8750000));
    // The four partial sums must add up to the grand total: 500+360+10+5 = 875,00.
    EXPECT_EQ(d.GECTHS + d.YILTHS + d.KDV + d.GEC, d.TOPTHS);
    EXPECT_EQ(detailedRevenueTypeName(rent.TUR), "Kira");

    // Desk, user and payment type from the list's boxes.
    DetailedSelection desk = daily("10/04/2024");
    desk.desksInUse = desk.deskChosen = true;
    // Desk 4 took voucher 2002 alone that day, which leaves account "02"; user 7 below took 2001,
    // which leaves "01".
    desk.ListDeskNo = 4;
    ASSERT_EQ(detailedSummary(c(), desk).rows.size(), 1);
    EXPECT_EQ(detailedSummary(c(), desk).rows[0].YHKOD, "02");
    DetailedSelection user = daily("10/04/2024");
    user.userChosen = true;
    user.ListUserNo = 7;
    ASSERT_EQ(detailedSummary(c(), user).rows.size(), 1);
    EXPECT_EQ(detailedSummary(c(), user).rows[0].YHKOD, "01");
    DetailedSelection bank = daily("10/04/2024");
    bank.paymentType = "B";
    // Both type "3" vouchers of the day have payment type "N", so "B" leaves no rows.
    EXPECT_TRUE(detailedSummary(c(), bank).rows.isEmpty());
}

TEST_F(DetailedList, SummaryOfRevenueTypeTwoOnlyIsEmpty)
{
    const DetailedSelection s = daily("13/04/2024");
    // Shows first that the day does have lines, so the empty summary below comes from the revenue
    // type and not from an empty day.
    EXPECT_FALSE(detailedList(c(), s, DetailedOrder::None).isEmpty());
    const DetailedSummary d = detailedSummary(c(), s);
    EXPECT_TRUE(d.rows.isEmpty());
    EXPECT_TRUE(d.TOPTHS.isZero());
}

TEST_F(DetailedList, PastYearsOfTheGroupedStatementEqualThePerRowStatement)
{
    // The selections cover one day, an open end, a date range, an open receipt range and a single
    // receipt, as each shapes the condition both statements must share.
    const QList<DetailedSelection> selections = {
        daily("10/04/2024"), daily("01/01/2024", true), range(DetailedMode::DateRange, "01/04/2024", "30/04/2024"),
        range(DetailedMode::ReceiptRange, "600", "0"), range(DetailedMode::ReceiptRange, "601", "601")};
    for (const DetailedSelection& s : selections) {
        SCOPED_TRACE(s.startText.toStdString());
        const DetailedSummary d = detailedSummary(c(), s);
        // Without rows the loop below would compare nothing and the test would pass for no reason.
        EXPECT_FALSE(d.rows.isEmpty());
        for (const SummaryRow& r : d.rows) EXPECT_EQ(detailedPastYears(c(), s, r.TUR, r.YHKOD), r.GECTHS) << r.YHKOD.toStdString();
    }
}

TEST_F(DetailedList, HeadersFollowTheMode)
{
    const DispatchHeader day = detailedListReportHeader(daily("10/04/2024"));
    EXPECT_EQ(day.caption1, "İrsaliye Tarihi");
    EXPECT_EQ(day.value1, "10/04/2024");
    EXPECT_EQ(day.caption2, "");
    EXPECT_EQ(detailedSummaryHeader(daily("10/04/2024")).STTUR, "Günlük İrsaliye");
    // The receipt numbers appear in the header as they were typed.
    const DispatchHeader receipts = detailedSummaryHeader(range(DetailedMode::ReceiptRange, "5", "9"));
    EXPECT_EQ(receipts.STTUR, "Makbuz Arası İrsaliye");
    EXPECT_EQ(receipts.caption2, "Son Makbuz No");
    EXPECT_EQ(receipts.value2, "9");
}

} // namespace

TEST_F(DetailedList, LinesAreListedOnlyWithTheirOwnVoucherAndARegistryRow)
{
    using detailed_fixture::addLine;
    using detailed_fixture::addVoucher;
    // A line with a listed voucher's number but another taxpayer's, and a voucher whose registry
    // number has no row: neither is listed nor counted.
    addLine(c(), {"2", 3003, 102, 9, "2024", 1, "01", 11});
    // Its payer does match its line, so the registry number 999999 is the one thing that keeps
    // this voucher out.
    addVoucher(c(), "2", 3010, QDate(2024, 6, 3), "N", 3, 7, 710, 0, 1, 999999, 40);
    addLine(c(), {"2", 3010, 999999, 1, "2024", 1, "01", 40});
    const DetailedSelection day = daily("03/06/2024");
    // Ordered and unordered lists must drop the same lines.
    for (const DetailedOrder order : {DetailedOrder::None, DetailedOrder::ReceiptNo}) {
        const QList<DetailedListRow> rows = detailedList(c(), day, order);
        EXPECT_EQ(linesOf(rows), QStringList{"3003:20,00"});
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].MUKNO, 1);
        EXPECT_EQ(rows[0].TEKSICNO, 102);
        EXPECT_EQ(rows[0].MAKBEL(), 703);
    }
    // 20,00 for voucher 3003 alone; the added 11 and 40 are not in it.
    EXPECT_EQ(detailedTotal(c(), day), Money::fromUnits(200000));
}

TEST_F(DetailedList, ReceiptOrderKeepsEachVouchersLinesTogether)
{
    // Three days from 12/04 with the lines of voucher 3001 (two lines, receipt 701) among others.
    const QList<DetailedListRow> rows = detailedList(c(), daily("12/04/2024", true), DetailedOrder::ReceiptNo);
    QList<qint64> receipts;
    for (const DetailedListRow& r : rows) receipts << r.MAKNO;
    EXPECT_TRUE(std::is_sorted(receipts.begin(), receipts.end()));
    const auto first = std::find_if(rows.begin(), rows.end(), [](const DetailedListRow& r) { return r.THSFISNO == 3001; });
    // Both iterators are checked before use, as the next row is read through first + 1.
    ASSERT_NE(first, rows.end());
    ASSERT_NE(first + 1, rows.end());
    // The two lines differ in period and charge but share payer and account, so name and account
    // title must be equal as well.
    EXPECT_EQ((first + 1)->THSFISNO, 3001);
    EXPECT_EQ(first->BILGI, (first + 1)->BILGI);
    EXPECT_EQ(first->YHADI, (first + 1)->YHADI);
}

TEST_F(DetailedList, AListedAmountRoundsAsTheTotalOfItsLines)
{
    using detailed_fixture::addLine;
    using detailed_fixture::addVoucher;
    // 12.34565 is held as 12.3456499999...: Money takes its shortest decimal form and rounds
    // the last half away from zero, as the total statement's sum is read.
    addVoucher(c(), "2", 3020, QDate(2024, 7, 1), "N", 3, 7, 720, 0, 1, 101, 12.34565);
    addLine(c(), {"2", 3020, 101, 1, "2024", 1, "01", 12.34565});
    const DetailedSelection day = daily("01/07/2024");
    const QList<DetailedListRow> rows = detailedList(c(), day, DetailedOrder::None);
    ASSERT_EQ(rows.size(), 1);
    // 12.34565 rounds to 12.3457, which is 123457 units; rounding the binary value directly would
    // give 123456.
    EXPECT_EQ(detailedTotal(c(), day), Money::fromUnits(123457));
    EXPECT_EQ(rows[0].TUTAR, detailedTotal(c(), day));
    // The sum over the rows in memory must agree with the total statement, or the two could differ
    // by a unit.
    EXPECT_EQ(detailedListTotal(rows), detailedTotal(c(), day));
}
