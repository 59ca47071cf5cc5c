// The accrual lists by taxpayer and by voucher and the summary by account: the filters (month of
// every year, period, the line's tax year in the list and the voucher's year in the summary,
// the transfer mark), a row per dispatch-list number, the names of organisations, the period
// numbers the boxes carry, the query button, and the detail opened for viewing only.

#include "accrual_list_fixture.h"
#include "accruals/accrual_list_screens.h"
#include "accruals/accrual_lists.h"
#include "accruals/tfrmthkdet.h"
#include "accruals/tfrmthkdet1.h"
#include "accruals/tfrmthkicmal.h"
#include "accruals/tfrmthklist1.h"
#include "accruals/tfrmthklist3.h"
#include "screen_fixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>

namespace {

using namespace accruals;
using list_fixture::Voucher;

// Fills the test ledger with a few vouchers whose dates, line years, periods and dispatch numbers
// differ on purpose, then checks what the lists, the account summary and their totals make of
// them. The first tests call the query functions directly and compare the rows with separately
// computed totals. Two tests add many taxpayers to check that reading in pages gives the same rows
// in the same order as one statement. The last tests drive the windows, with a fixed date where
// the result depends on it and a dialog runner in place of real dialogs.
Money lira(qint64 whole)
{
    return Money::fromUnits(whole * Money::kUnitsPerLira);
}

class AccrualLists : public screen_fixture::AccrualScreens {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the registration and the inserts below use
        // what it prepares.
        AccrualScreens::SetUp();
        accruals::registerAccrualListScreens(shell::globalSettings(), dm, *store);
        // "2. TAKSİT" is also a period of the water accounts, stored before property tax's own.
        c().exec("DELETE FROM DONEM WHERE TUR='2' AND DON=2");
        // The same period name now stands under two kinds with different numbers, 7 and 2. A
        // lookup by name alone could return 7, which the period box test would notice.
        c().exec("INSERT INTO DONEM (TUR, DON, DONEM, VTAR) VALUES ('1', 7, '2. TAKSİT', '2024-08-31')");
        // This date decides when period 2 stops being open: 10 June 2024 still finds it, 10
        // December 2024 finds none.
        c().exec("INSERT INTO DONEM (TUR, DON, DONEM, VTAR) VALUES ('2', 2, '2. TAKSİT', '2024-11-30')");
        c().exec("UPDATE HESKOD SET HKOD='600.01.01' WHERE TUR='2' AND YHKOD='01'");
        const auto add = [this](Voucher v) { list_fixture::addVoucher(c(), v); };
        // Two lines in different periods under dispatch number 10: 100 in period 1, and 50 + 10 in
        // period 2. Unfiltered the voucher counts 160, but filtered by period 2 just 60.
        add({4001, QDate(2024, 3, 5), {{"01", 100, 0, "2024", 1}, {"05", 50, 10, "2024", 2}}, 1, 10});
        add({4002, QDate(2024, 3, 20), {{"01", 40, 0, "2024", 1}}, 1, 11});
        // Dated 2024 with a line of tax year 2023, so it tells the two year filters apart: the
        // taxpayer list puts it under 2023, the summary and the voucher list under 2024.
        add({4003, QDate(2024, 6, 1), {{"01", 25, 0, "2023", 2}}, 1, 0});
        // A null dispatch number, as opposed to the 0 of the voucher before. Both count as not
        // transferred, yet they form separate rows.
        add({4004, QDate(2023, 3, 15), {{"01", 60, 0, "2023", 1}}, 1, QVariant()});
        {
            // The one voucher of the second taxpayer, whose organisation name sorts last in the
            // name order.
            Voucher v{4005, QDate(2024, 3, 7), {{"01", 80, 0, "2024", 1}}, 1, 0};
            v.MUKNO = 2;
            v.TEKSICNO = 102;
            add(v);
        }
    }

    // Turns a row into one short text such as "1 10 E 160,00". A null dispatch number becomes "-",
    // so it stays distinct from 0.
    static QStringList describe(const QList<TaxpayerAccrualRow>& rows)
    {
        QStringList out;
        for (const TaxpayerAccrualRow& r : rows)
            out << QString("%1 %2 %3 %4").arg(r.MUKNO).arg(r.IRSNO.isNull() ? "-" : r.IRSNO.toString(), r.Akt(),
                                                          r.TOPTHK.toDisplay());
        return out;
    }
};

TEST_F(AccrualLists, TheTaxpayerListFiltersByMonthPeriodLineYearAndTransfer)
{
    // One filter with the rows it should give; the name shows up in the failure message.
    struct Case {
        const char* name;
        TaxpayerListFilter filter;
        QStringList rows;   // MUKNO IRSNO Akt TOPTHK, by taxpayer then dispatch number
    };
    // Filter values stand in the order month, period, year, transfer, and 0 leaves a field
    // unrestricted. "March" brings in the 2023 voucher of 60 as well, until a tax year is added.
    // "Period 2" gives 25 from voucher 4003 and 60 from the second line of 4001.
    const QList<Case> cases = {
        {"everything", {}, {"1 - H 60,00", "1 0 H 25,00", "1 10 E 160,00", "1 11 E 40,00", "2 0 H 80,00"}},
        {"transferred", {0, 0, 0, TransferChoice::Yes}, {"1 10 E 160,00", "1 11 E 40,00"}},
        {"not transferred", {0, 0, 0, TransferChoice::No}, {"1 - H 60,00", "1 0 H 25,00", "2 0 H 80,00"}},
        {"tax year 2024 of the lines", {0, 0, 2024}, {"1 10 E 160,00", "1 11 E 40,00", "2 0 H 80,00"}},
        {"tax year 2023 of the lines", {0, 0, 2023}, {"1 - H 60,00", "1 0 H 25,00"}},
        {"March of every year", {3}, {"1 - H 60,00", "1 10 E 160,00", "1 11 E 40,00", "2 0 H 80,00"}},
        {"March, tax year 2024", {3, 0, 2024}, {"1 10 E 160,00", "1 11 E 40,00", "2 0 H 80,00"}},
        {"period 2", {0, 2}, {"1 0 H 25,00", "1 10 E 60,00"}},
        {"a working year without vouchers", {0, 0, 2030}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QList<TaxpayerAccrualRow> rows = taxpayerList(c(), k.filter, TaxpayerSort::TaxpayerNo);
        EXPECT_EQ(describe(rows), k.rows);
        Money sum;
        for (const TaxpayerAccrualRow& r : rows) sum += r.TOPTHK;
        // The total comes from a call of its own, so it is held against the sum of the rows for
        // each filter, including the one that finds nothing, where both are zero.
        EXPECT_EQ(taxpayerListTotal(c(), k.filter), sum);
    }
}

TEST_F(AccrualLists, TheTaxpayerListNamesOrganisationsAndShowsTheStatus)
{
    const QList<TaxpayerAccrualRow> rows = taxpayerList(c(), {}, TaxpayerSort::Name);
    // Four rows for the first taxpayer, one for each of the dispatch numbers null, 0, 10 and 11,
    // and one row for the second.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows.first().BILGI(), "AHMET YILMAZ");
    EXPECT_EQ(statusText(rows.first().DURKOD), "Emekli");
    EXPECT_EQ(rows.last().BILGI(), "ÇINAR LTD");
    // A status code without a text of its own is shown as it is.
    EXPECT_EQ(statusText(rows.last().DURKOD), "X");
    EXPECT_EQ(statusText("N"), "Normal");
}

TEST_F(AccrualLists, TheSummaryTakesTheVoucherYearAndShowsTheAccountingCode)
{
    struct Case {
        const char* name;
        TaxpayerListFilter filter;
        QList<std::pair<QString, Money>> rows;
    };
    // For 2024 account 01 gets 100 + 40 + 25 + 80 = 245; the 25 belongs to a line of tax year 2023
    // but counts here by its voucher's date. March of every year leaves out that June voucher and
    // takes in the 60 of 2023, giving 280. Not transferred leaves 25 + 60 + 80 = 165.
    const QList<Case> cases = {
        {"voucher year 2024", {0, 0, 2024}, {{"01", lira(245)}, {"05", lira(60)}}},
        {"voucher year 2023", {0, 0, 2023}, {{"01", lira(60)}}},
        {"March of every year", {3}, {{"01", lira(280)}, {"05", lira(60)}}},
        {"March 2023", {3, 0, 2023}, {{"01", lira(60)}}},
        {"period 2, transferred", {0, 2, 0, TransferChoice::Yes}, {{"05", lira(60)}}},
        {"not transferred", {0, 0, 0, TransferChoice::No}, {{"01", lira(165)}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QList<AccountSummaryRow> rows = accountSummary(c(), k.filter);
        QList<std::pair<QString, Money>> got;
        Money sum;
        for (const AccountSummaryRow& r : rows) {
            got.append({r.YHKOD, r.TOPTHK});
            sum += r.TOPTHK;
        }
        EXPECT_EQ(got, k.rows);
        // As with the taxpayer list, the separately computed total must match the rows for each
        // filter.
        EXPECT_EQ(accountSummaryTotal(c(), k.filter), sum);
    }
    const QList<AccountSummaryRow> rows = accountSummary(c(), {});
    EXPECT_EQ(rows[0].YHADI, "BİNA VERGİSİ");
    EXPECT_EQ(rows[0].HKOD, "600.01.01");
}

TEST_F(AccrualLists, TheVoucherListFiltersByPeriodAndVoucherYear)
{
    const auto numbers = [](const QList<VoucherAccrualRow>& rows) {
        QList<qint64> n;
        for (const VoucherAccrualRow& r : rows) n << r.THKFISNO;
        return n;
    };
    // This filter holds the period first and then the voucher year. Voucher 4003 is included
    // although its line is of tax year 2023, and 4004, dated 2023, is not.
    EXPECT_EQ(numbers(voucherList(c(), {0, 2024}, VoucherSort::VoucherNo)), (QList<qint64>{4001, 4002, 4003, 4005}));
    const QList<VoucherAccrualRow> period1 = voucherList(c(), {1, 0}, VoucherSort::VoucherNo);
    EXPECT_EQ(numbers(period1), (QList<qint64>{4001, 4002, 4004, 4005}));
    // With a period filter a voucher shows only the amount of its matching lines: 4001 gives 100
    // here, not its full 160.
    EXPECT_EQ(period1[0].TOPTHK, lira(100));
    // Period 1 adds up to 100 + 40 + 60 + 80 = 280, and voucher year 2024 to 160 + 40 + 25 + 80 =
    // 305.
    EXPECT_EQ(voucherListTotal(c(), {1, 0}), lira(280));
    EXPECT_EQ(voucherListTotal(c(), {0, 2024}), lira(305));
    const QList<VoucherAccrualRow> byName = voucherList(c(), {}, VoucherSort::Name);
    EXPECT_EQ(byName.first().BILGI(), "AHMET YILMAZ");
    EXPECT_EQ(byName.last().BILGI(), "ÇINAR LTD");
    EXPECT_EQ(byName.last().THKFISNO, 4005);
    EXPECT_EQ(firstOpenPeriod(c(), QDate(2024, 6, 10)), 2);
    // Once the last period's date has passed the answer is 0, which the filters read as no period.
    EXPECT_EQ(firstOpenPeriod(c(), QDate(2025, 1, 1)), 0);
}

TEST_F(AccrualLists, InTaxpayerOrderTheListsReadInPagesOfNumbersAndMissNoneAtTheirEdges)
{
    // Taxpayers on both sides of the first pages' edges (the first page spans 64 numbers from
    // the first taxpayer, the next ones wider; after the fourth the list by taxpayer reads the
    // rest in one statement), far apart, and one voucher's taxpayer unknown.
    const QList<qint64> numbers = {64, 65, 66, 129, 192, 193, 194, 5000, 5511, 5512, 100000000};
    qint64 voucher = 4100;
    for (qint64 MUKNO : numbers) {
        c().exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (:M, 101, 'N')", {{"M", MUKNO}});
        // The amount is derived from the taxpayer number, so a row given to the wrong taxpayer
        // would usually show: 64 gives 65, 5511 gives 512, and 5000 gives 1.
        Voucher v{++voucher, QDate(2024, 5, 2), {{"01", double(MUKNO % 1000 + 1), 0, "2024", 1}}, 1, 0};
        v.MUKNO = MUKNO;
        list_fixture::addVoucher(c(), v);
    }
    Voucher stranger{4200, QDate(2024, 5, 2), {{"01", 9, 0, "2024", 1}}, 1, 0};
    // Number 70 has no taxpayer record and lies between 66 and 129, inside the range the pages
    // cover.
    stranger.MUKNO = 70;
    list_fixture::addVoucher(c(), stranger);

    const QStringList taxpayers = describe(taxpayerList(c(), {0, 0, 2024}, TaxpayerSort::TaxpayerNo));
    // Taxpayer 70 is missing from the expected rows. The total compared below must leave out its 9
    // as well, or it would differ from their sum.
    EXPECT_EQ(taxpayers, (QStringList{"1 10 E 160,00", "1 11 E 40,00", "2 0 H 80,00", "64 0 H 65,00", "65 0 H 66,00",
                                      "66 0 H 67,00", "129 0 H 130,00", "192 0 H 193,00", "193 0 H 194,00",
                                      "194 0 H 195,00", "5000 0 H 1,00", "5511 0 H 512,00",
                                      "5512 0 H 513,00", "100000000 0 H 1,00"}));
    Money sum;
    for (const TaxpayerAccrualRow& r : taxpayerList(c(), {0, 0, 2024}, TaxpayerSort::TaxpayerNo)) sum += r.TOPTHK;
    EXPECT_EQ(taxpayerListTotal(c(), {0, 0, 2024}), sum);

    QStringList vouchers;
    for (const VoucherAccrualRow& r : voucherList(c(), {0, 2024}, VoucherSort::TaxpayerNo))
        vouchers << QString("%1/%2").arg(r.MUKNO).arg(r.THKFISNO);
    EXPECT_EQ(vouchers, (QStringList{"1/4001", "1/4002", "1/4003", "2/4005", "64/4101", "65/4102", "66/4103",
                                     "129/4104", "192/4105", "193/4106", "194/4107", "5000/4108", "5511/4109",
                                     "5512/4110", "100000000/4111"}));
    // A stop from the taker stops the pages too.
    int taken = 0;
    // The callback returns false to stop. It accepts the three vouchers of taxpayer 1, then those
    // of 2 and 64, and refuses at 65, the sixth call. That taxpayer lies just beyond the first
    // page, so the stop is tested after a page change.
    EXPECT_FALSE(forEachVoucherRow(c(), {0, 2024}, VoucherSort::TaxpayerNo, [&taken](const VoucherAccrualRow& r) {
        ++taken;
        return r.MUKNO < 65;
    }));
    EXPECT_EQ(taken, 6);
}

TEST_F(AccrualLists, InEveryOrderThePagesGiveTheRowsAndOrderOfTheOneStatement)
{
    // Persons whose names tie as the collation holds them (case and dotted/dotless i), empty
    // names and surnames, Turkish letters at every place of the alphabet; taxpayers of one
    // person far apart in number, several dispatch numbers a taxpayer, a voucher under another
    // registry number than its taxpayer's, vouchers of other years and periods, one of a
    // taxpayer no longer known.
    const struct {
        qint64 TEKSICNO;
        const char* TUR;
        QVariant ADI, SOYADI, KURUM;
    } persons[] = {
        {201, "G", "ali", "yılmaz", {}},          {202, "G", "ALİ", "YILMAZ", {}},
        {203, "G", "ALİ", "YILMAZ", {}},          {204, "G", "IŞIK", "ŞEN", {}},
        {205, "G", "İBRAHİM", "ÇELİK", {}},       {206, "G", "CAN", "ÖZ", {}},
        {207, "G", "ÇAĞRI", "UĞUR", {}},          {208, "T", {}, {}, "ÖRNEK A.Ş."},
        {209, "K", {}, {}, "BELEDİYE"},           {210, "G", "ALİ", {}, {}},
        {211, "G", {}, "DEMİR", {}},              {212, "G", "ırmak", "öz", {}},
        {213, "G", "İLKNUR", "ŞAHİN", {}},        {214, "G", "ZEHRA", "ÜNAL", {}},
        {215, "G", "Ali", "Yılmaz", {}},          {216, "G", "ÖMER", "ŞAHİN", {}},
        {217, "G", "İBRAHİM", "ÇELİK", {}},       {218, "G", "İBRAHİM", "aksoy", {}},
        {219, "G", "İBRAHİM", {}, {}},            {220, "G", "İBRAHİM", "AKSOY", {}},
        {221, "G", "İBRAHİM", "ÇELİK", {}},
    };
    // Empty values in the table are stored as null names, so the order is tested with missing
    // names and surnames too.
    for (const auto& p : persons)
        c().exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI, KURUM) VALUES (:S, :T, :A, :SA, :K)",
                 {{"S", p.TEKSICNO}, {"T", QString(p.TUR)}, {"A", p.ADI}, {"SA", p.SOYADI}, {"K", p.KURUM}});
    // MUKNO, TEKSICNO: numbers not in the order of the names, some a page's width apart.
    const QList<std::pair<qint64, qint64>> taxpayers = {
        {900, 202}, {150, 202}, {500, 201}, {120, 203}, {700, 208}, {130, 208}, {110, 209}, {300, 210},
        {301, 211}, {65, 204},  {66, 205},  {1000, 206}, {129, 207}, {4000, 212}, {40, 213}, {41, 214},
        {42, 215},  {2500, 216}, {2501, 203}, {3000, 217}, {3001, 218}, {60, 219}, {3003, 220}, {61, 221},
        {3005, 205}, {3006, 221}};
    // Several persons have two taxpayer numbers, such as 202 with 900 and 150, so one person's
    // rows can be far apart in number order.
    for (const auto& [MUKNO, TEKSICNO] : taxpayers)
        c().exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (:M, :S, 'N')", {{"M", MUKNO}, {"S", TEKSICNO}});
    qint64 THKFISNO = 5000;
    int n = 0;
    // Picked by n % 5, so null, 0 and real dispatch numbers are mixed, also within a single
    // taxpayer.
    const QVariant dispatch[] = {0, QVariant(), 5, 6, 0};
    for (const auto& [MUKNO, TEKSICNO] : taxpayers) {
        // One to three vouchers by the remainder of the taxpayer number: 900 gets one, 65 gets
        // three.
        for (int k = 0; k < 1 + MUKNO % 3; ++k) {
            ++n;
            // Numbers keep rising but with uneven gaps: the first ones are 5002, 5005, 5006 and
            // then 5096. They stay unique and below the 9000 used for the unknown taxpayer.
            THKFISNO += n % 4 == 0 ? 90 : 1 + n % 3;
            // n % 3 / 2 is 1 only when the remainder is 2, so about a third of the vouchers fall
            // in 2024 and the rest in 2023. Days run from 1 to 27 and are valid in any month. For
            // n = 2 the date is 3 March 2024.
            Voucher v{THKFISNO, QDate(2023 + n % 3 / 2, 1 + n % 12, 1 + n % 27),
                      {{"01", double(10 + n), 0, n % 5 == 0 ? "2023" : "2024", 1 + n % 2}}, 1, dispatch[n % 5]};
            // Every fourth voucher gets a second line on another account, so its amount has to be
            // summed over lines.
            if (n % 4 == 1) v.lines << list_fixture::Line{"05", double(n), 1, "2024", 1};
            v.MUKNO = MUKNO;
            // A voucher under another registry number than its taxpayer's, as after a move.
            v.TEKSICNO = n % 7 == 0 ? 101 : TEKSICNO;
            list_fixture::addVoucher(c(), v);
        }
    }
    Voucher stranger{9000, QDate(2024, 3, 3), {{"01", 9, 0, "2024", 1}}, 1, 0};
    // No taxpayer record has the number 777, so this voucher checks that both ways of reading
    // treat an unknown taxpayer alike.
    stranger.MUKNO = 777;
    list_fixture::addVoucher(c(), stranger);

    // Joins the fields of each row into one text, so that comparing two lists covers their
    // contents as well as their order.
    const auto taxpayerRows = [](const QList<TaxpayerAccrualRow>& rows) {
        QStringList out;
        for (const TaxpayerAccrualRow& r : rows)
            out << QStringList{QString::number(r.TEKSICNO), QString::number(r.MUKNO), r.TUR, r.DURKOD, r.ADSOY,
                               r.BABA, r.KURUM, r.IRSNO.isNull() ? "-" : r.IRSNO.toString(), r.TOPTHK.toDisplay()}
                       .join('|');
        return out;
    };
    const auto voucherRows = [](const QList<VoucherAccrualRow>& rows) {
        QStringList out;
        for (const VoucherAccrualRow& r : rows)
            out << QStringList{QString::number(r.TEKSICNO), QString::number(r.MUKNO), r.TUR, r.ADSOY, r.KURUM,
                               QString::number(r.THKFISNO), r.TARIH.toString(Qt::ISODate), r.ACIK, r.DURKOD,
                               r.TOPTHK.toDisplay()}
                       .join('|');
        return out;
    };
    // One person of the name index a page (each group read a taxpayer or voucher at a time),
    // two, three; pages to the end, or a first screen of a row or three, then the rest.
    const struct {
        const char* name;
        ListReading reading;
    } readings[] = {
        {"a person a page, pages to the end", {true, 100000, 100000, 1}},
        {"two persons a page, pages to the end", {true, 100000, 100000, 2}},
        {"three persons a page, the rest after three rows", {true, 3, 100000, 3}},
        {"two persons a page, the rest after a row", {true, 1, 100000, 2}},
        {"the rest after two pages", {true, 100000, 2, 2}},
        {"as the windows read", {}},
    };
    // Paging switched off: the single statement whose result each paged reading below is measured
    // against.
    const ListReading once{false};
    const QList<TaxpayerListFilter> taxpayerFilters = {
        {}, {0, 0, 2024}, {3, 0, 0}, {0, 2, 0, TransferChoice::No}, {0, 0, 0, TransferChoice::Yes}};
    const QList<VoucherListFilter> voucherFilters = {{}, {0, 2024}, {1, 0}, {2, 2023}};
    for (const auto& r : readings) {
        SCOPED_TRACE(r.name);
        for (const TaxpayerSort sort : {TaxpayerSort::TaxpayerNo, TaxpayerSort::RegistryNo, TaxpayerSort::Name})
            for (const TaxpayerListFilter& f : taxpayerFilters) {
                SCOPED_TRACE(QString("taxpayer list, sort %1, month %2, period %3, year %4, transfer %5")
                                 .arg(int(sort)).arg(f.month).arg(f.DON).arg(f.year).arg(int(f.transfer))
                                 .toStdString());
                // Read again for each sort and filter, so that both sides of the comparison see
                // the same data and conditions.
                const QStringList whole = taxpayerRows(taxpayerList(c(), f, sort, once));
                EXPECT_EQ(taxpayerRows(taxpayerList(c(), f, sort, r.reading)), whole);
                if (f.year == 0 && f.month == 0 && f.DON == 0 && f.transfer == TransferChoice::All) {
                    // Without a filter the list must be long; otherwise two nearly empty lists
                    // could agree without any page having been turned.
                    EXPECT_GT(whole.size(), 20);
                }
            }
        for (const VoucherSort sort :
             {VoucherSort::TaxpayerNo, VoucherSort::Name, VoucherSort::RegistryNo, VoucherSort::VoucherNo})
            for (const VoucherListFilter& f : voucherFilters) {
                SCOPED_TRACE(QString("voucher list, sort %1, period %2, year %3").arg(int(sort)).arg(f.DON).arg(f.year)
                                 .toStdString());
                const QStringList whole = voucherRows(voucherList(c(), f, sort, once));
                EXPECT_EQ(voucherRows(voucherList(c(), f, sort, r.reading)), whole);
                if (f.year == 0 && f.DON == 0) {
                    // The same guard for the voucher list, which has a row for each voucher and so
                    // must be longer.
                    EXPECT_GT(whole.size(), 30);
                }
            }
    }
    // The one statement's name order itself: empty names first; a first name spelled in another
    // case is not the same name in the order (the smaller letters first), though the collation
    // compares it equal; I before İ, C before Ç.
    QStringList names;
    // A taxpayer with several dispatch numbers gives several neighbouring rows; only the first is
    // kept, as name and number.
    for (const TaxpayerAccrualRow& r : taxpayerList(c(), {}, TaxpayerSort::Name, once))
        if (names.isEmpty() || names.last() != QString("%1 %2").arg(r.ADSOY).arg(r.MUKNO))
            names << QString("%1 %2").arg(r.ADSOY).arg(r.MUKNO);
    // Name and surname are joined by a space even when both are empty, hence the two spaces before
    // 110, 130 and 700. These belong to the two organisations, which have no personal name.
    EXPECT_EQ(names.mid(0, 4), (QStringList{"  110", "  130", "  700", " DEMİR 301"}));
    // Equal spellings are ordered by taxpayer number, not by registry number: 120 and 2501 belong
    // to person 203, yet 150 and 900 of person 202 stand between them.
    EXPECT_EQ(names.mid(4, 8), (QStringList{"AHMET YILMAZ 1", "ali yılmaz 500", "Ali Yılmaz 42", "ALİ  300",
                                            "ALİ YILMAZ 120", "ALİ YILMAZ 150", "ALİ YILMAZ 900", "ALİ YILMAZ 2501"}));
    // Three persons share the name İBRAHİM ÇELİK, and their taxpayers come mixed by number: 61 and
    // 3006 are one person's, with those of the other two in between. A page that took one such
    // person at a time would break this order.
    EXPECT_EQ(names.mid(names.indexOf("İBRAHİM  60"), 8),
              (QStringList{"İBRAHİM  60", "İBRAHİM aksoy 3001", "İBRAHİM AKSOY 3003", "İBRAHİM ÇELİK 61",
                           "İBRAHİM ÇELİK 66", "İBRAHİM ÇELİK 3000", "İBRAHİM ÇELİK 3005", "İBRAHİM ÇELİK 3006"}));
    EXPECT_LT(names.indexOf("CAN ÖZ 1000"), names.indexOf("ÇAĞRI UĞUR 129"));
    EXPECT_LT(names.indexOf("ırmak öz 4000"), names.indexOf("IŞIK ŞEN 65"));
    EXPECT_LT(names.indexOf("IŞIK ŞEN 65"), names.indexOf("İBRAHİM ÇELİK 66"));
}

TEST_F(AccrualLists, ThePeriodBoxCarriesEachPeriodsOwnNumber)
{
    // With this setting the list fills as soon as the window is shown, without the query button.
    shell::globalSettings().registry.RSOR = "A";
    auto& w = screen<TFRMTHKLIST1>("TFRMTHKLIST1");
    // The date is replaced before the window is shown, because the month box takes its starting
    // month from it.
    w.today = [] { return QDate(2024, 4, 10); };
    w.show();
    EXPECT_EQ(w.CBAY->currentText(), "NİSAN");
    EXPECT_EQ(w.CBYIL->currentText(), "2024");
    // The first entry of the month box stands for no month. April would leave the list empty,
    // since none of the vouchers is dated in it.
    w.CBAY->setCurrentIndex(0);
    w.CBDON->setCurrentIndex(w.CBDON->findText("2. TAKSİT"));
    // The number belonging to property tax, not the 7 stored under the other kind with the same
    // name.
    EXPECT_EQ(w.periodNo, 2);
    EXPECT_EQ(w.rows().size(), 1);   // the 2024 line of period 2
    EXPECT_EQ(w.STTOPTHK->text(), "60,00");
    EXPECT_EQ(w.model->cell(0, 0), "E");
}

TEST_F(AccrualLists, WithTheQueryButtonTheListsOpenEmptyAndTotalOnDoubleClick)
{
    // With this setting the windows open empty and wait for the query button.
    shell::globalSettings().registry.RSOR = "P";
    auto& w1 = screen<TFRMTHKLIST1>("TFRMTHKLIST1");
    auto& w3 = screen<TFRMTHKLIST3>("TFRMTHKLIST3");
    w3.today = [] { return QDate(2024, 12, 10); };
    // Both windows go through the same steps by way of their common base; the members the base
    // does not have are picked by comparing the pointer.
    for (shell::ZForm* w : {static_cast<shell::ZForm*>(&w1), static_cast<shell::ZForm*>(&w3)}) {
        w->show();
        auto* model = w == &w1 ? w1.model : w3.model;
        QLabel* total = w == &w1 ? w1.STTOPTHK : w3.STTOPTHK;
        QPushButton* query = w == &w1 ? w1.SBISLEM : w3.SBISLEM;
        EXPECT_EQ(model->rowCount(), 0);
        EXPECT_TRUE(query->isVisibleTo(w));
        EXPECT_EQ(total->text(), "0");
        // This window keeps its own idea of today, so its starting month would depend on the day
        // the test runs; the first entry removes the month filter.
        if (w == &w1) w1.CBAY->setCurrentIndex(0);
        query->click();
        EXPECT_GT(model->rowCount(), 0);
        // The query fills the rows but leaves the total at "0"; it is worked out only on the
        // double click that follows.
        EXPECT_EQ(total->text(), "0");
        QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        // The event is delivered directly and handled before the call returns, so the total can be
        // read on the next line.
        QCoreApplication::sendEvent(total, &e);
        EXPECT_NE(total->text(), "0");
    }
    // The voucher list starts from the working year and no open period after December.
    EXPECT_EQ(w3.yearNo, 2024);
    // 10 December lies after the date of period 2, so no period is selected and the total covers
    // the whole of 2024.
    EXPECT_EQ(w3.periodNo, 0);
    EXPECT_EQ(w3.STTOPTHK->text(), "305,00");
}

TEST_F(AccrualLists, TheDetailOpensForViewingOnlyThatOnce)
{
    shell::globalSettings().registry.RSOR = "A";
    auto& w = screen<TFRMTHKLIST1>("TFRMTHKLIST1");
    w.today = [] { return QDate(2024, 3, 10); };
    w.show();
    ASSERT_GT(w.rows().size(), 0);
    // The same window the list opens, fetched beforehand so that the runner can look at its
    // buttons.
    auto& detail = screen<TFRMTHKDET>("TFRMTHKDET");
    QList<bool> keysOn;
    // Stands in for the modal dialog: it shows the window, notes whether the four editing buttons
    // are enabled, and leaves by the exit command so that the calling code can go on.
    setAccrualDialogRunner([&](shell::ZForm& window) {
        window.show();
        keysOn << detail.BTEKLE->isEnabled() << detail.BTDEGIS->isEnabled() << detail.BTSIL->isEnabled()
               << detail.BTYAZ->isEnabled();
        window.runCommand(shell::Command::Exit);
    });
    w.openDetail(0);
    EXPECT_EQ(keysOn, (QList<bool>{false, false, false, false}));
    EXPECT_EQ(detail.LADSOY->text(), "AHMET YILMAZ");
    keysOn.clear();
    // Opening the same window directly must bring the buttons back; the restriction to viewing
    // applies just to the opening from the list.
    openAccrualDetail(1, 101);
    EXPECT_EQ(keysOn, (QList<bool>{true, true, true, true}));
}

TEST_F(AccrualLists, TheSummaryAndTheVoucherViewOpenFromTheLists)
{
    shell::globalSettings().registry.RSOR = "A";
    auto& w = screen<TFRMTHKLIST1>("TFRMTHKLIST1");
    w.today = [] { return QDate(2024, 3, 10); };
    w.show();
    // This runner shows the window and returns without closing it, so its labels and rows can be
    // read afterwards.
    setAccrualDialogRunner([](shell::ZForm& window) { window.show(); });
    ASSERT_TRUE(w.runCommand(shell::Command::Summary));
    auto& s = screen<TFRMTHKICMAL>("TFRMTHKICMAL");
    // The summary takes over the month and year chosen in the list.
    EXPECT_EQ(s.STAY->text(), "MART");
    EXPECT_EQ(s.STYIL->text(), "2024");
    ASSERT_EQ(s.rows().size(), 2);   // March 2024 vouchers, by the voucher's year
    EXPECT_EQ(s.model->cell(0, 2), "600.01.01");
    // The March 2024 vouchers 4001, 4002 and 4005: 160 + 40 + 80 = 280.
    EXPECT_EQ(s.STTOPTHK->text(), "280,00");

    auto& w3 = screen<TFRMTHKLIST3>("TFRMTHKLIST3");
    w3.today = [] { return QDate(2024, 4, 1); };
    w3.show();
    EXPECT_EQ(w3.periodNo, 1);
    ASSERT_GT(w3.rows().size(), 0);
    qint64 slip = 0;
    // The window is not shown here; only its voucher number is read. The cast is to a reference,
    // so a window of another type would throw instead of leaving the number at 0.
    setAccrualDialogRunner([&](shell::ZForm& window) { slip = dynamic_cast<TFRMTHKDET1&>(window).voucher().THKFISNO; });
    w3.openVoucher(0);
    EXPECT_EQ(slip, w3.rows()[0].THKFISNO);
}

} // namespace
