// The collection summary: rows per account split by year, the past years from one grouped
// statement, the instalment total under the whole selection, the net total and the mismatch.

#include "dispatch_fixture.h"

using namespace collections;
using dispatch_fixture::DispatchData;

namespace {

Money lira(double value)
{
    return Money::fromDouble(value);
}

DispatchSelection dayOf(const QString& day)
{
    return dispatch_fixture::daily(day);
}

} // namespace

TEST_F(DispatchData, SummaryOfADayHasOneRowPerAccountWithItsTotals)
{
    const CollectionDispatch d = collectionSummary(c(), dispatch_fixture::daily());
    ASSERT_EQ(d.rows.size(), 2);
    // 1001: 2023 "01" 100 and 2024 "05" 40 + 8 VAT + 2 charge; 1002: 2024 "01" 200.
    EXPECT_EQ(d.rows[0], (SummaryRow{"2", "01", "BİNA VERGİSİ", lira(100), lira(200), {}, {}, lira(300)}));
    EXPECT_EQ(d.rows[1], (SummaryRow{"2", "05", "İLAN BEDELİ", {}, lira(40), lira(8), lira(2), lira(50)}));
    EXPECT_EQ(d.GECTHS, lira(100));
    EXPECT_EQ(d.YILTHS, lira(240));
    EXPECT_EQ(d.KDV, lira(8));
    EXPECT_EQ(d.GEC, lira(2));
    EXPECT_EQ(d.TOPTHS, lira(350));
    // The instalment voucher 1005 of the day counts only in the instalment and grand totals.
    EXPECT_EQ(d.ThsInstalmentTotal, lira(60));
    EXPECT_EQ(d.ThsSummaryTotal, lira(410));
    EXPECT_EQ(d.ThsRefundTotal, Money());
    EXPECT_EQ(d.ThsNetTotal, lira(410));
    EXPECT_EQ(d.listTotal, lira(350));
    EXPECT_FALSE(d.mismatch());
    EXPECT_EQ(d.STKUL, "TÜMÜ");
}

// The reversals an open list's transfer carries: a cancelled voucher whose reversal waits, as it
// posted (the past year's principal apart), and what accounting receives net. One already
// reversed, one whose own transfer is still pending, and a list that is not open carry none.
TEST_F(DispatchData, AnOpenListCarriesTheWaitingReversalsAndItsNetIsWhatAccountingReceives)
{
    dispatch_fixture::addCancelledPosting(c(), 990);
    dispatch_fixture::addCancelledPosting(c(), 991, 50);   // reversed already
    const CollectionDispatch d = collectionSummary(c(), dispatch_fixture::daily());
    ASSERT_EQ(d.reversals.size(), 1);
    const ReversalRow& r = d.reversals[0];
    EXPECT_EQ(r.THSFISNO, 990);
    EXPECT_EQ(r.MAKNO, 777);
    EXPECT_EQ(r.TOPTHS, lira(340));
    EXPECT_EQ(r.caption(), "İPTAL Fiş No:990 Makbuz No:777");
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0], (SummaryRow{"2", "01", {}, lira(100), lira(200), lira(36), lira(4), lira(340)}));
    const SummaryRow shown = r.shownRow();
    EXPECT_EQ(shown.GECTHS, -lira(100));
    EXPECT_EQ(shown.YILTHS, -lira(200));
    EXPECT_EQ(shown.KDV, -lira(36));
    EXPECT_EQ(shown.GEC, -lira(4));
    EXPECT_EQ(shown.TOPTHS, -lira(340));
    EXPECT_EQ(d.ThsReversalTotal, lira(340));
    // The vouchers are what they were; the net is what accounting receives.
    EXPECT_EQ(d.ThsSummaryTotal, lira(410));
    EXPECT_FALSE(d.mismatch());
    EXPECT_EQ(d.ThsNetTotal, lira(70));
    EXPECT_FALSE(d.empty());

    DispatchSelection notOpen = dispatch_fixture::daily();
    notOpen.openOnly = false;
    EXPECT_TRUE(collectionSummary(c(), notOpen).reversals.isEmpty());
    // While the voucher's own transfer is pending, nothing of it is to be taken back yet.
    c().exec("INSERT INTO IRSBEKLE(IRSNO,IRTUR,KAYNO,FISTAB) VALUES (41,'2',1,'Y')");
    EXPECT_TRUE(collectionSummary(c(), dispatch_fixture::daily()).reversals.isEmpty());
    // A day without vouchers but with a reversal is not empty: its transfer posts the reversal.
    c().exec("DELETE FROM IRSBEKLE");
    const CollectionDispatch later = collectionSummary(c(), dispatch_fixture::daily("20/04/2024"));
    EXPECT_TRUE(later.rows.isEmpty());
    EXPECT_FALSE(later.empty());
    EXPECT_EQ(later.ThsNetTotal, -lira(340));
}

TEST_F(DispatchData, PrincipalSplitsIntoEarlierYearsAndTheWorkAndLaterYears)
{
    const struct {
        const char* name;
        QList<dispatch_fixture::PaidLine> lines;
        double GECTHS, YILTHS, KDV, GEC, TOPTHS;
    } cases[] = {
        {"earlier and work year", {{2001, "2023", "01", 500}, {2001, "2024", "01", 300, 10, 5}}, 500, 300, 10, 5, 815},
        {"later year counts as current", {{2001, "2025", "01", 100}, {2001, "2024", "01", 200}}, 0, 300, 0, 0, 300},
        {"only earlier years", {{2001, "2019", "01", 50}, {2001, "2023", "01", 25, 0, 3}}, 75, 0, 0, 3, 78},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        c().exec("DELETE FROM THKTHS WHERE THSFISNO=2001");
        c().exec("DELETE FROM TAHSIL WHERE THSFISNO=2001");
        double total = 0;
        for (const auto& l : cs.lines) {
            dispatch_fixture::addPaidLine(c(), l);
            total += l.TUTAR + l.KDV + l.GEC;
        }
        dispatch_fixture::addVoucher(c(), {2001, "N", QDate(2024, 6, 3), "N", 3, 7, 601, "A", 1, total});
        const CollectionDispatch d = collectionSummary(c(), dayOf("03/06/2024"));
        ASSERT_EQ(d.rows.size(), 1);
        EXPECT_EQ(d.rows[0].GECTHS, lira(cs.GECTHS));
        EXPECT_EQ(d.rows[0].YILTHS, lira(cs.YILTHS));
        EXPECT_EQ(d.rows[0].KDV, lira(cs.KDV));
        EXPECT_EQ(d.rows[0].GEC, lira(cs.GEC));
        EXPECT_EQ(d.rows[0].TOPTHS, lira(cs.TOPTHS));
        EXPECT_EQ(d.rows[0].GECTHS, pastYearsPrincipal(c(), dayOf("03/06/2024"), "2", "01"));
    }
}

TEST_F(DispatchData, GroupedPastYearsEqualThePerRowStatementInEveryMode)
{
    auto all = [] {
        DispatchSelection s = dispatch_fixture::daily("01/01/2023");
        s.mode = DispatchMode::DateRange;
        s.endText = "31/12/2025";
        s.openOnly = false;
        return s;
    };
    QList<DispatchSelection> selections;
    selections << dispatch_fixture::daily() << all();
    DispatchSelection s = all();
    s.mode = DispatchMode::ReceiptRange;
    s.startText = "500";
    s.endText = "0";
    s.allYears = true;
    selections << s;
    s.allYears = false;
    selections << s;
    s.mode = DispatchMode::VoucherRange;
    s.startText = "1001";
    s.endText = "1007";
    selections << s;
    s.userChosen = true;
    s.ThsDispatchUserNo = 8;
    selections << s;
    int rowsSeen = 0;
    for (const DispatchSelection& sel : selections) {
        const CollectionDispatch d = collectionSummary(c(), sel);
        for (const SummaryRow& r : d.rows) {
            EXPECT_EQ(r.GECTHS, pastYearsPrincipal(c(), sel, r.TUR, r.YHKOD)) << r.YHKOD.toStdString();
            ++rowsSeen;
        }
    }
    EXPECT_GE(rowsSeen, 8);
    // The whole year: 100 (1001) + 80 (1003) + 70 (1007) of earlier years on "01".
    const CollectionDispatch year = collectionSummary(c(), all());
    EXPECT_EQ(year.rows[0].GECTHS, lira(250));
}

TEST_F(DispatchData, InstalmentTotalFollowsTheWholeSelection)
{
    const struct {
        const char* name;
        DispatchMode mode;
        const char* start;
        const char* end;
        bool later;
        bool allYears;
        QString payment;
        double expected;
    } cases[] = {
        {"day", DispatchMode::Daily, "10/04/2024", "", false, false, "", 60},
        {"day and later", DispatchMode::Daily, "10/04/2024", "", true, false, "", 71},
        {"date range", DispatchMode::DateRange, "01/12/2023", "31/12/2023", false, false, "", 9},
        // 1013 (receipt 503) is of the year before: only "Tüm Yıllar" takes it, as for the rows.
        {"receipts of this year", DispatchMode::ReceiptRange, "503", "511", false, false, "", 71},
        {"receipts of all years", DispatchMode::ReceiptRange, "503", "511", false, true, "", 80},
        // The voucher-number range holds for instalment vouchers too.
        {"voucher numbers", DispatchMode::VoucherRange, "1005", "1010", false, false, "", 60},
        {"voucher numbers from", DispatchMode::VoucherRange, "1012", "0", false, false, "", 20},
        {"other payment type", DispatchMode::Daily, "10/04/2024", "", false, false, "K", 0},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        DispatchSelection s = dispatch_fixture::daily(cs.start);
        s.mode = cs.mode;
        s.endText = cs.end;
        s.laterDaysIncluded = cs.later;
        s.allYears = cs.allYears;
        s.paymentType = cs.payment;
        const CollectionDispatch d = collectionSummary(c(), s);
        EXPECT_EQ(d.ThsInstalmentTotal, lira(cs.expected));
        EXPECT_EQ(d.ThsSummaryTotal, d.TOPTHS + lira(cs.expected));
        // Instalment vouchers are in neither side of the comparison.
        EXPECT_FALSE(d.mismatch());
    }
    DispatchSelection s = dispatch_fixture::daily();
    EXPECT_EQ(instalmentStatement(s).sql, "SELECT T.TUTAR TUT FROM TAHSIL T\nWHERE THSTUR='T' AND TUR=:TU "
                                          " AND TARIH=:TAR1 AND (T.IRSNO IS NULL OR T.IRSNO=0)");
}

TEST_F(DispatchData, NetTotalIsRoundedToCents)
{
    dispatch_fixture::addVoucher(c(), {2001, "N", QDate(2024, 6, 3), "N", 3, 7, 601, "A", 1, 100.1249});
    dispatch_fixture::addPaidLine(c(), {2001, "2024", "01", 100.1249});
    dispatch_fixture::addVoucher(c(), {2002, "T", QDate(2024, 6, 3), "N", 3, 7, 602, "A", 1, 0.0002});
    const CollectionDispatch d = collectionSummary(c(), dayOf("03/06/2024"));
    // Each voucher's share is rounded on its own (100.12 and 0.00), never their sum (100.1251,
    // which made 100.13): the reversal of either takes back exactly its share.
    EXPECT_EQ(d.ThsSummaryTotal, Money::fromUnits(1001200));
    EXPECT_EQ(d.ThsNetTotal, Money::fromUnits(1001200));
    // The list's vouchers are checked against the lines as stored.
    EXPECT_EQ(d.linesStored, Money::fromUnits(1001249));
    EXPECT_EQ(d.instalmentStored, Money::fromUnits(2));
    EXPECT_FALSE(d.mismatch());
}

// Four cash receipts of one line of 10.005 and a card receipt of the same, each printed and taken
// as 10,01: the dispatch list's rows, its total, its payment-type totals (the summary's "Nakit"
// and "Kredi Kartı") and the summary's total each add up what the receipts took, and the warning
// stays silent; it speaks when a voucher differs from its lines as shown. Before, the list said
// 50,03 (its "Nakit" 40,02) under rows of 10,01 each while the summary said 50,05, and the warning
// compared the unrounded figures and stayed silent.
TEST_F(DispatchData, TheDaysPapersTotalEachReceiptAsItWasTaken)
{
    for (qint64 f = 2001; f <= 2005; ++f) {
        dispatch_fixture::addVoucher(c(), {f, "N", QDate(2024, 6, 3), f == 2005 ? "K" : "N", 3, 7, f - 1400, "A", 1, 10.005});
        dispatch_fixture::addPaidLine(c(), {f, "2024", "01", 10.005});
    }
    const DispatchSelection day = dayOf("03/06/2024");
    for (const DispatchListRow& r : dispatchList(c(), day, DispatchOrder::VoucherNo)) {
        EXPECT_EQ(r.taken().toDisplay(), "10,01") << r.THSFISNO;
    }
    EXPECT_EQ(dispatchTotal(c(), day).toDisplay(), "50,05");
    QMap<QString, QString> types;
    for (const PaymentTypeTotal& t : dispatchTypeTotals(c(), day)) types[t.ODTUR] = t.TOPTHS.toDisplay();
    EXPECT_EQ(types, (QMap<QString, QString>{{"K", "10,01"}, {"N", "40,04"}}));
    CollectionDispatch d = collectionSummary(c(), day);
    setPaymentTypes(d, dispatchTypeTotals(c(), day));
    EXPECT_EQ(d.ThsSummaryTotal.toDisplay(), "50,05");
    EXPECT_EQ(d.typeTotals.ThsCashTotal.toDisplay(), "40,04");
    EXPECT_EQ(d.typeTotals.ThsCashTotal, d.posted.ThsCashTotal);
    EXPECT_EQ(d.typeTotals.ThsCardTotal, d.posted.ThsCardTotal);
    EXPECT_FALSE(d.mismatch());
    // A voucher stored at 10.004 over its line of 10.005 shows 10,00 on the list, 10,01 on the
    // summary: the warning speaks.
    c().exec("UPDATE TAHSIL SET TUTAR=10.004 WHERE THSFISNO=2003");
    EXPECT_EQ(dispatchTotal(c(), day).toDisplay(), "50,04");
    EXPECT_TRUE(collectionSummary(c(), day).mismatch());
}

TEST_F(DispatchData, MismatchOnlyWhenTheRowsDoNotMakeUpTheListedVouchers)
{
    const struct {
        const char* name;
        double voucher;
        QList<dispatch_fixture::PaidLine> lines;
        QString THSTUR;
        bool mismatch;
    } cases[] = {
        {"consistent", 120, {{2001, "2024", "01", 100, 0, 20}}, "N", false},
        {"instalment voucher", 55, {}, "T", false},
        {"voucher differs from its lines", 120, {{2001, "2024", "01", 100}}, "N", true},
        {"line on an account without HESKOD row", 120, {{2001, "2024", "01", 100}, {2001, "2024", "09", 20}}, "N", true},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        c().exec("DELETE FROM THKTHS WHERE THSFISNO=2001");
        c().exec("DELETE FROM TAHSIL WHERE THSFISNO=2001");
        dispatch_fixture::addVoucher(c(), {2001, cs.THSTUR, QDate(2024, 6, 3), "N", 3, 7, 601, "A", 1, cs.voucher});
        for (const auto& l : cs.lines) dispatch_fixture::addPaidLine(c(), l);
        const CollectionDispatch d = collectionSummary(c(), dayOf("03/06/2024"));
        EXPECT_EQ(d.mismatch(), cs.mismatch);
    }
}

TEST_F(DispatchData, SummaryStatementKeepsThePlanOfTheMode)
{
    DispatchSelection s = dispatch_fixture::daily();
    EXPECT_TRUE(summaryStatement(s).sql.endsWith("PLAN SORT(JOIN(HK INDEX(XTHS5),TH INDEX(XTHKTHS4),H NATURAL))"));
    s.mode = DispatchMode::ReceiptRange;
    s.startText = "1";
    EXPECT_TRUE(summaryStatement(s).sql.endsWith("PLAN SORT(JOIN(HK INDEX(XTHS2),TH INDEX(XTHKTHS4),H NATURAL))"));
    s.mode = DispatchMode::VoucherRange;
    EXPECT_TRUE(summaryStatement(s).sql.endsWith("PLAN SORT(JOIN(HK INDEX(XTHS4),TH INDEX(XTHKTHS4),H NATURAL))"));
    const SqlConditions cond = dispatchConditions(s, DispatchStatement::Summary);
    EXPECT_EQ(cond.text, " AND HK.TUR=:TU  AND HK.THSFISNO>=:TFN AND (HK.IRSNO IS NULL OR HK.IRSNO=0)");
    s.userChosen = true;
    s.ThsDispatchUserNo = 7;
    EXPECT_TRUE(dispatchConditions(s, DispatchStatement::Summary).text.contains(" AND USRNO=:UN"));
    EXPECT_FALSE(dispatchConditions(s, DispatchStatement::PastYears).text.contains(":TU"));
}

TEST(DispatchHeaders, EachModeHasItsOwnCaptions)
{
    const struct {
        DispatchMode mode;
        const char* STTUR;
        const char* cap1;
        const char* cap2;
        const char* reportCap1;
    } cases[] = {
        {DispatchMode::Daily, "Günlük İrsaliye", "Tahsilat Tarihi", "", "İrsaliye Tarihi"},
        {DispatchMode::DateRange, "Tarih Arası İrsaliye", "Başlangıç Tarihi", "Bitiş Tarihi", "Başlangıç Tarihi"},
        {DispatchMode::ReceiptRange, "Makbuz Arası İrsaliye", "İlk Makbuz No", "Son Makbuz No", "İlk Makbuz No"},
        {DispatchMode::VoucherRange, "Fiş Arası İrsaliye", "İlk Fiş No", "Son Fiş No", "İlk Fiş No"},
    };
    for (const auto& cs : cases) {
        DispatchSelection s;
        s.mode = cs.mode;
        s.startText = "A";
        s.endText = "B";
        const DispatchHeader h = summaryHeader(s);
        EXPECT_EQ(h.STTUR, QString::fromUtf8(cs.STTUR));
        EXPECT_EQ(h.caption1, QString::fromUtf8(cs.cap1));
        EXPECT_EQ(h.caption2, QString::fromUtf8(cs.cap2));
        EXPECT_EQ(h.value1, "A");
        EXPECT_EQ(h.value2, cs.mode == DispatchMode::Daily ? "" : "B");
        EXPECT_EQ(listReportHeader(s).caption1, QString::fromUtf8(cs.reportCap1));
    }
}
