// What the collection list views read and decide, without their windows: the day list with its
// filters, orders, totals and positions, the state word of an unpaid accrual voucher, the panels
// of one taxpayer, the lookups of one person, the route of "Değiştir" and the voucher detail.

#include "collection_list_fixture.h"
#include "collections/collection_check.h"

namespace {

using namespace collections;
using collection_fixture::Line;
using list_fixture::Voucher;
using list_fixture::voucher;

// Due dates and the current moment in the tests below are derived from this fixed time, so a state
// such as "due yesterday" gives the same result on whatever day the tests run.
const QDateTime kNow = collection_fixture::kNow;   // 10 April 2024 11:00

class ListViews : public list_fixture::CollectionLists {
protected:
    // Inserts the vouchers for the day list tests. Each test that needs them calls this itself;
    // the other tests insert their own rows and expect results without these. A change to a row
    // here alters the expected orders and totals of both day list tests.
    void addDay()
    {
        // Five vouchers fall on 10 April: 30 + 50.25 + 20 + 0 + 12 = 112.25. Voucher 805 lies one
        // day later and shows up only with an open-ended date, raising the total to 212.25.
        // Voucher 806 lies one day earlier, so it tests the lower date bound. Taxpayer 1 has three
        // vouchers that day, which exercises the order among equal keys.
        for (const Voucher& v : {voucher(801, QDate(2024, 4, 10), 3, "N", 4503, 30),
                                 voucher(802, QDate(2024, 4, 10), 1, "M", 0, 50.25),
                                 voucher(803, QDate(2024, 4, 10), 2, "K", 4501, 20),
                                 voucher(804, QDate(2024, 4, 10), 1, "N", 4502, 0, "İ"),
                                 voucher(805, QDate(2024, 4, 11), 2, "N", 4504, 100),
                                 voucher(806, QDate(2024, 4, 9), 3, "N", 4500, 7),
                                 voucher(808, QDate(2024, 4, 10), 1, "N", 4505, 12, "T")})
            list_fixture::addVoucherRow(c(), v);
        // A water voucher of the same day: never listed.
        c().exec("INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO, TARIH, ODTUR, TUTAR, MAKNO, THSTUR) VALUES ('1', 807,"
                 " 101, 1, '2024-04-10', 'N', 999, 4506, 'N')");
    }
    // Reduces rows to their voucher numbers, so one comparison checks which vouchers are listed,
    // how many there are and in what order.
    static QList<qint64> numbers(const QList<DayListRow>& rows)
    {
        QList<qint64> n;
        for (const DayListRow& r : rows) n << r.THSFISNO;
        return n;
    }
};

TEST_F(ListViews, TheDayListFiltersOrdersAndTotals)
{
    addDay();
    struct Case {
        const char* name;
        QDate date;
        bool fromDate;
        int paymentIndex;
        DayListOrder order;
        QList<qint64> expected;
        const char* total;
    };
    const QDate day(2024, 4, 10);
    // Equal sort keys fall back to the voucher number. By taxpayer, number 1 gives 802, 804, 808,
    // then comes 803 of taxpayer 2 and 801 of taxpayer 3. By receipt, 802 leads because its
    // receipt number is 0. The cash total of 42 is 30 + 0 + 12, and the later voucher 805 lifts it
    // to 142.
    const Case cases[] = {
        {"that day by voucher", day, false, 0, DayListOrder::VoucherNo, {801, 802, 803, 804, 808}, "112.25"},
        {"by taxpayer", day, false, 0, DayListOrder::TaxpayerNo, {802, 804, 808, 803, 801}, "112.25"},
        {"by name", day, false, 0, DayListOrder::Name, {802, 804, 808, 801, 803}, "112.25"},
        {"by receipt", day, false, 0, DayListOrder::ReceiptNo, {802, 803, 804, 801, 808}, "112.25"},
        {"cash", day, false, 1, DayListOrder::VoucherNo, {801, 804, 808}, "42"},
        {"offset", day, false, 2, DayListOrder::VoucherNo, {802}, "50.25"},
        {"card", day, false, 3, DayListOrder::VoucherNo, {803}, "20"},
        {"from that day on", day, true, 0, DayListOrder::VoucherNo, {801, 802, 803, 804, 805, 808}, "212.25"},
        {"from that day on, cash, by taxpayer", day, true, 1, DayListOrder::TaxpayerNo, {804, 808, 805, 801}, "142"},
        {"a holiday", QDate(2024, 4, 13), false, 0, DayListOrder::VoucherNo, {}, "0"},
        {"from a later day", QDate(2024, 4, 12), true, 0, DayListOrder::Name, {}, "0"},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        DayListFilter f;
        f.date = cs.date;
        f.fromDate = cs.fromDate;
        // Index 0 yields an empty letter, which leaves the payment type unfiltered, so the same
        // filter code serves the cases with and without a payment choice.
        f.ODTUR = dayListPaymentLetter(cs.paymentIndex);
        f.order = cs.order;
        // Count and total are read separately from the page, so they must apply the same filter as
        // the rows. An empty result still has to give a count and a total of zero.
        const DayListSize size = dayListSize(c(), f);
        EXPECT_EQ(size.count, cs.expected.size());
        EXPECT_EQ(size.total, *Money::parse(cs.total));
        const QList<DayListRow> rows = dayListPage(c(), f, std::nullopt, 100);
        EXPECT_EQ(numbers(rows), cs.expected);
        // A page after a row goes on in the same order; every voucher is found where the list shows it.
        if (!rows.isEmpty()) {
            // The next page is requested by passing the last row already shown, not a numeric
            // offset. For the first case, continuing after 801 must give 802 and 803. With a
            // single listed voucher the expected slice is empty, so paging past the end returns no
            // rows.
            EXPECT_EQ(numbers(dayListPage(c(), f, rows.first(), 2)), cs.expected.mid(1, 2));
        }
        for (int i = 0; i < cs.expected.size(); ++i) {
            EXPECT_EQ(dayListVoucherPosition(c(), f, cs.expected[i]), std::optional<int>(i)) << cs.expected[i];
            const qint64 MUKNO = rows[i].MUKNO;
            // A taxpayer's position is that of their first row in the current order, not of the
            // voucher at hand. Ordered by voucher, the taxpayers run 3, 1, 2, 1, 1, so vouchers
            // 804 and 808 at positions 3 and 4 both expect position 1.
            int first = 0;
            while (rows[first].MUKNO != MUKNO) ++first;
            EXPECT_EQ(dayListTaxpayerPosition(c(), f, MUKNO), std::optional<int>(first));
        }
        // A voucher outside the filter must give no position at all, because 0 is a real answer
        // meaning the first row. Voucher 806 predates the date of every case, and 807 has a
        // different TUR.
        EXPECT_EQ(dayListVoucherPosition(c(), f, 806), std::nullopt);
        EXPECT_EQ(dayListVoucherPosition(c(), f, 807), std::nullopt);
        // The check walks exactly the listed vouchers in the list's order.
        QList<qint64> checked;
        for (const CheckedVoucher& v : dayListCheckRows(c(), f)) checked << v.THSFISNO;
        EXPECT_EQ(checked, cs.expected);
    }
}

TEST_F(ListViews, TheDayListRowCarriesThePayerAndTheCancelledVoucherCountsZero)
{
    addDay();
    // Payment type and order keep their defaults, and the indexes below depend on that: row 0 is
    // voucher 801, row 3 the cancelled 804 and row 4 voucher 808.
    DayListFilter f;
    f.date = QDate(2024, 4, 10);
    const QList<DayListRow> rows = dayListPage(c(), f, std::nullopt, 10);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0].BILGI(), "AYSEL ARSLAN");
    EXPECT_EQ(rows[0].BABA, "VELİ");
    EXPECT_EQ(rows[1].BILGI(), "AHMET YILMAZ");
    EXPECT_EQ(rows[1].MESLEK, "MEMUR");
    EXPECT_EQ(rows[1].TUTAR, *Money::parse("50.25"));
    EXPECT_EQ(rows[2].BILGI(), "ÇINAR LTD");   // an organisation shows its name
    // A cancelled voucher stays in the list and keeps its receipt number. It adds nothing to the
    // totals because addDay gives it an amount of 0.
    EXPECT_EQ(rows[3].THSTUR, "İ");
    EXPECT_TRUE(rows[3].TUTAR.isZero());
    EXPECT_EQ(rows[3].MAKNO, 4502);
    const QList<CheckedVoucher> check = dayListCheckRows(c(), f);
    EXPECT_EQ(check[1].TEKSICNO, 101);
    EXPECT_EQ(check[1].MUKNO, 1);
    EXPECT_EQ(check[1].TARIH, QDate(2024, 4, 10));
    EXPECT_EQ(check[1].total, *Money::parse("50.25"));
    EXPECT_EQ(check[0].MAKNO, 4503);
    EXPECT_EQ(check[4].THSTUR, "T");
}

TEST_F(ListViews, TheDateBoxAndThePaymentTypes)
{
    // Dots and slashes are both accepted and surrounding spaces are ignored. The leap day shows
    // that the text is checked as a real calendar date.
    EXPECT_EQ(dayListDate("10.04.2024"), QDate(2024, 4, 10));
    EXPECT_EQ(dayListDate("10/04/2024"), QDate(2024, 4, 10));
    EXPECT_EQ(dayListDate(" 29.02.2024 "), QDate(2024, 2, 29));
    // Unusable text gives no value rather than a substitute date. That covers an impossible day, a
    // blank input mask, empty text and a year of two digits.
    for (const char* bad : {"31/02/2024", "  .  .    ", "", "99.99.2024", "10.04.24"})
        EXPECT_EQ(dayListDate(bad), std::nullopt) << bad;
    // The index in this list is what dayListPaymentLetter receives, so texts and letters must stay
    // in the same order. Otherwise choosing one payment type would filter by another. An index
    // past the end, such as 4, gives the empty letter just like "TÜMÜ".
    EXPECT_EQ(kDayListPaymentTypes, (QStringList{"TÜMÜ", "Nakit", "Mahsup", "Kredi Kartı"}));
    EXPECT_EQ(dayListPaymentLetter(0), "");
    EXPECT_EQ(dayListPaymentLetter(1), "N");
    EXPECT_EQ(dayListPaymentLetter(2), "M");
    EXPECT_EQ(dayListPaymentLetter(3), "K");
    EXPECT_EQ(dayListPaymentLetter(4), "");
}

TEST_F(ListViews, TheStateWordFirstMatchWins)
{
    struct Case {
        const char* name;
        StateLine line;
        QDateTime now;
        const char* word;
    };
    const QDate today = kNow.date();
    // The opening cases clear one leading number at a time, which shows the rank: enforcement 7,
    // then plan 12, then paying voucher 900, and only then the due date. The others test the day
    // boundary. Lateness is judged by calendar day, so a line due yesterday is late at 00:01,
    // while one due today is not late even at 23:59. A missing due date never counts as late.
    const Case cases[] = {
        {"enforcement before everything", {7, 12, 900, today.addDays(-30)}, kNow, "İcra"},
        {"instalment", {0, 12, 900, today.addDays(-30)}, kNow, "Taksit"},
        {"paid", {0, 0, 900, today.addDays(-30)}, kNow, "Ödendi"},
        {"due yesterday", {0, 0, 0, today.addDays(-1)}, kNow, "V.Geçmiş"},
        {"due yesterday, just after midnight", {0, 0, 0, today.addDays(-1)}, QDateTime(today, QTime(0, 1)), "V.Geçmiş"},
        {"due today", {0, 0, 0, today}, kNow, ""},
        {"due today, late evening", {0, 0, 0, today}, QDateTime(today, QTime(23, 59)), ""},
        {"due tomorrow", {0, 0, 0, today.addDays(1)}, kNow, ""},
        {"no due date", {0, 0, 0, QDate()}, kNow, ""},
    };
    for (const Case& cs : cases) EXPECT_EQ(accrualStateWord(cs.line, cs.now), QString::fromUtf8(cs.word)) << cs.name;
}

TEST_F(ListViews, UnpaidVouchersWithTheirStateAndTheOpenTotal)
{
    const QDate today = kNow.date();
    collection_fixture::addVoucher(c(), 3001, "A", {{5001, 100, 0, today.addDays(-1)}, {5002, 200}}, QDate(2024, 1, 5));
    collection_fixture::addVoucher(c(), 3002, "T", {{5011, 80, 0, today.addDays(-90), "01", "2024", 1, 0, 7}},
                                   QDate(2024, 1, 6));
    // Paid under receipt 4400 and open, due today: the open line comes first in receipt order.
    collection_fixture::addVoucher(c(), 3003, "A", {{5021, 40, 0, today.addDays(-40), "01", "2024", 1, 900}, {5022, 30, 5, today}},
                                   QDate(2024, 1, 7));
    c().exec("UPDATE THKTHS SET MAKNO=4400 WHERE HARNO=5021");
    collection_fixture::addVoucher(c(), 3004, "A", {{5031, 60, 0, today.addDays(-5), "01", "2024", 1, 0, 0, 12}},
                                   QDate(2024, 1, 8));
    // Its only line is already paid, so this voucher must be missing from the list and from the
    // open total.
    collection_fixture::addVoucher(c(), 3005, "A", {{5041, 10, 0, today, "01", "2024", 1, 901}}, QDate(2024, 1, 9));
    // A line of another revenue type under the same voucher number, and a voucher of taxpayer 2.
    collection_fixture::addLine(c(), 3001, {9100, 500}, 1, 101, "1");
    collection_fixture::addVoucher(c(), 3006, "A", {{5051, 25}}, QDate(2024, 1, 4), 2, 102);

    const QList<UnpaidVoucherRow> rows = unpaidVouchers(c(), 101, 1, true, kNow);
    ASSERT_EQ(rows.size(), 4);
    QStringList seen;
    for (const UnpaidVoucherRow& r : rows)
        seen << QString("%1 %2 %3 %4 %5").arg(r.THKFISNO).arg(r.THSDUR, r.TARIH.toString("dd.MM"), r.TUT.toPlain(2), r.DUR);
    // Each voucher is one row that sums its open lines including KDV: 3001 gives 100 + 200 = 300,
    // and 3003 gives 30 + 5 = 35 without its paid 40. The open total of 475 checked further down
    // is 300 + 80 + 35 + 60.
    EXPECT_EQ(seen, (QStringList{"3001 A 05.01 300.00 V.Geçmiş", "3002 T 06.01 80.00 İcra", "3003 A 07.01 35.00 ",
                                 "3004 A 08.01 60.00 Taksit"}));
    // Without the state (the small screen) the column stays empty.
    for (const UnpaidVoucherRow& r : unpaidVouchers(c(), 101, 1, false, kNow)) EXPECT_TRUE(r.DUR.isEmpty());
    // Lines under enforcement and in a plan count toward the guard of a new voucher.
    EXPECT_EQ(openAccrualTotal(c(), 101, 1), *Money::parse("475"));
    EXPECT_EQ(openAccrualTotal(c(), 102, 2), *Money::parse("25"));
    EXPECT_TRUE(openAccrualTotal(c(), 103, 3).isZero());
    // A collection may start only with a registry number and an open amount. Registry 103 fails
    // for lack of debt, and registry 0 fails even with 10 open.
    EXPECT_TRUE(mayStartCollection(101, openAccrualTotal(c(), 101, 1)));
    EXPECT_FALSE(mayStartCollection(103, openAccrualTotal(c(), 103, 3)));
    EXPECT_FALSE(mayStartCollection(0, *Money::parse("10")));
    // Lines paid under a receipt number: TUTAR + KDV + GEC.
    c().exec("UPDATE THKTHS SET GEC=1.5 WHERE HARNO=5021");
    EXPECT_EQ(receiptLinesTotal(c(), 101, 1), *Money::parse("41.5"));
}

TEST_F(ListViews, CollectionsOfATaxpayerByYearAndToday)
{
    for (const Voucher& v : {voucher(701, QDate(2023, 12, 30), 1, "N", 4300, 40),
                             voucher(702, QDate(2024, 4, 2), 1, "N", 4401, 12),
                             voucher(703, QDate(2024, 4, 10), 1, "M", 0, 50.25),
                             voucher(704, QDate(2024, 4, 10), 1, "N", 4402, 0, "İ"),
                             voucher(705, QDate(2024, 4, 10), 2, "N", 4403, 99)})
        list_fixture::addVoucherRow(c(), v);
    // This local helper hides the fixture's function of the same name, which accepts day list rows
    // only.
    auto numbers = [](const QList<CollectionRow>& rows) {
        QList<qint64> n;
        for (const CollectionRow& r : rows) n << r.THSFISNO;
        return n;
    };
    // Year 0 means all years, and the last argument puts the newest first. Vouchers 704 and 703
    // share a date, so the higher number leads. Voucher 705 belongs to taxpayer 2 and must not
    // appear.
    EXPECT_EQ(numbers(taxpayerCollections(c(), 101, 1, 2024, true)), (QList<qint64>{704, 703, 702}));
    EXPECT_EQ(numbers(taxpayerCollections(c(), 101, 1, 0, true)), (QList<qint64>{704, 703, 702, 701}));
    EXPECT_EQ(numbers(taxpayerCollections(c(), 101, 1, 0, false)), (QList<qint64>{701, 702, 703, 704}));
    // For 2024 the sum is 12 + 50.25 + 0 = 62.25; without a year the 40 from 2023 brings it to
    // 102.25.
    EXPECT_EQ(collectedTotal(c(), 101, 1, 2024), *Money::parse("62.25"));
    EXPECT_EQ(collectedTotal(c(), 101, 1, 0), *Money::parse("102.25"));
    EXPECT_EQ(collectedOn(c(), 101, 1, QDate(2024, 4, 10)), *Money::parse("50.25"));
    EXPECT_TRUE(collectedOn(c(), 101, 1, QDate(2024, 4, 11)).isZero());
    const CollectionRow r = taxpayerCollections(c(), 101, 1, 0, false).at(2);
    EXPECT_EQ(r.ODTUR, "M");
    EXPECT_EQ(r.VEZNO, 3);
    EXPECT_EQ(r.SERI, "A");
    EXPECT_EQ(r.ACIK, "EMLAK TAHSİLATI");
}

TEST_F(ListViews, PersonPanelAndLookups)
{
    c().exec("UPDATE KIMLIK SET DYER='SİVAS', DTAR='1960-05-01' WHERE TEKSICNO=101");
    c().exec("UPDATE ADRES SET EAPT='GÜL APT' WHERE TEKSICNO=101");
    // The panel is looked up by taxpayer number and returns the registry number, here 1 to 101. An
    // unknown taxpayer is reported through the found flag.
    const PersonPanel p = readPersonPanel(c(), 1);
    ASSERT_TRUE(p.found);
    EXPECT_EQ(p.TEKSICNO, 101);
    EXPECT_EQ(p.BILGI(), "AHMET YILMAZ");
    EXPECT_EQ(p.birthText(), "SİVAS - 01.05.1960");
    EXPECT_EQ(p.addressText(), "CUMHURİYET ATATÜRK CD GÜL APT 5");
    EXPECT_EQ(p.EDAIRE, "3");
    EXPECT_EQ(p.MESLEK, "MEMUR");
    EXPECT_EQ(taxpayerStatusText(p.DURKOD), "Emekli");
    EXPECT_EQ(sexCodeText(p.CINS), "Erkek");
    EXPECT_EQ(readPersonPanel(c(), 2).BILGI(), "ÇINAR LTD");
    EXPECT_FALSE(readPersonPanel(c(), 77).found);

    // Failed lookups return registry 0, and personTaxpayers answers 0 with an empty list, so a
    // result can be passed on without a separate check.
    EXPECT_EQ(registryOfTaxpayer(c(), 4), 103);
    EXPECT_EQ(registryOfTaxpayer(c(), 77), 0);
    EXPECT_EQ(registryOfNationalNo(c(), "22222222220"), 103);
    EXPECT_EQ(registryOfNationalNo(c(), "33333333330"), 0);
    // One person can hold several taxpayer numbers: registry 103 has 3 and 4, returned in
    // ascending order.
    const QList<PersonTaxpayerRow> held = personTaxpayers(c(), 103);
    ASSERT_EQ(held.size(), 2);
    EXPECT_EQ(held[0].MUKNO, 3);
    EXPECT_EQ(held[1].MUKNO, 4);
    EXPECT_EQ(held[1].TCKNO, "22222222220");
    EXPECT_EQ(held[1].BILGI(), "AYSEL ARSLAN");
    EXPECT_TRUE(personTaxpayers(c(), 0).isEmpty());
    EXPECT_TRUE(personTaxpayers(c(), 999).isEmpty());
}

TEST_F(ListViews, DisplayTextsOfStoredCodes)
{
    const std::pair<const char*, const char*> list[] = {{"N", "Nakit"}, {"B", "Banka"}, {"M", "Mahsup"},
                                                        {"K", "Kredi Kartı"}, {"T", "Tahsildar"}, {"D", "Diğer"}, {"X", ""}};
    for (const auto& [code, text] : list) EXPECT_EQ(listPaymentTypeText(code), QString::fromUtf8(text)) << code;
    // The detail has its own wording: "K" is shortened to "Kart", and "T" has no text although the
    // list shows "Tahsildar". Merging the two functions would change what one of the screens
    // displays.
    const std::pair<const char*, const char*> detail[] = {{"N", "Nakit"}, {"B", "Banka"}, {"M", "Mahsup"}, {"K", "Kart"},
                                                          {"T", ""}};
    for (const auto& [code, text] : detail) EXPECT_EQ(detailPaymentTypeText(code), QString::fromUtf8(text)) << code;
    EXPECT_EQ(taxpayerStatusText("Ş"), "Şehit A.");
    EXPECT_EQ(taxpayerStatusText("Ö"), "Özürlü");
    EXPECT_EQ(taxpayerStatusText("N"), "Normal");
    EXPECT_EQ(taxpayerStatusText("X"), "");
    EXPECT_EQ(sexCodeText("K"), "Kadın");
    EXPECT_EQ(personKindName("G"), "Gerçek Kişilik");
    EXPECT_EQ(personKindName("T"), "Tüzel Kişilik");
    EXPECT_EQ(personKindName("K"), "Kamu Kurumu");
    // Kind "G" joins first name and surname and ignores the organisation name; kind "K" does the
    // reverse.
    EXPECT_EQ(payerName("G", "ALİ", "VELİ", "X A.Ş."), "ALİ VELİ");
    EXPECT_EQ(payerName("K", "ALİ", "VELİ", "BELEDİYE"), "BELEDİYE");
}

TEST_F(ListViews, TheRouteOfChange)
{
    using V = CollectionView;
    using R = ChangeRoute;
    struct Case {
        V view;
        const char* THSTUR;
        const char* VEZ;
        R route;
    };
    // Only an ordinary "N" voucher without VEZ "E" opens the collection screen. With "E", List2
    // gives the desk message whatever the THSTUR, while the other views open the detail. The last
    // case shows that "H" acts like an empty VEZ.
    const Case cases[] = {
        {V::List, "N", "", R::CollectionScreen},   {V::List, "N", "E", R::Detail},   {V::List, "T", "", R::Detail},
        {V::List, "T", "E", R::Detail},            {V::List, "İ", "", R::Detail},    {V::List, "İ", "E", R::Detail},
        {V::List1, "N", "", R::CollectionScreen},  {V::List1, "N", "E", R::Detail},  {V::List1, "T", "", R::Detail},
        {V::List1, "T", "E", R::Detail},           {V::List1, "İ", "", R::Detail},   {V::List1, "İ", "E", R::Detail},
        {V::List2, "N", "", R::CollectionScreen},  {V::List2, "N", "E", R::DeskMessage},
        {V::List2, "T", "", R::Detail},            {V::List2, "T", "E", R::DeskMessage},
        {V::List2, "İ", "", R::Detail},            {V::List2, "İ", "E", R::DeskMessage},
        {V::SmallScreen, "N", "", R::CollectionScreen}, {V::SmallScreen, "N", "E", R::Detail},
        {V::SmallScreen, "T", "", R::Detail},      {V::SmallScreen, "T", "E", R::Detail},
        {V::SmallScreen, "İ", "", R::Detail},      {V::SmallScreen, "İ", "E", R::Detail},
        {V::List, "N", "H", R::CollectionScreen},
    };
    for (const Case& cs : cases) {
        EXPECT_EQ(changeRoute(cs.view, 700, QString::fromUtf8(cs.THSTUR), cs.VEZ), cs.route)
            << int(cs.view) << " " << cs.THSTUR << " " << cs.VEZ;
        // Voucher number 0 means nothing is selected, and this outranks every other input.
        EXPECT_EQ(changeRoute(cs.view, 0, QString::fromUtf8(cs.THSTUR), cs.VEZ), R::Nothing);
    }
}

TEST_F(ListViews, TheVoucherDetailWithItsLinesAndTotals)
{
    // Two lines were paid by voucher 900 and the third is still open, so the detail must show two.
    // The sums are 100 + 50 = 150, KDV 10 and GEC 2.5, together 162.5, which equals the amount
    // stored on the voucher.
    collection_fixture::addVoucher(c(), 3001, "A",
                                   {{5001, 100, 0, QDate(2024, 5, 31), "01", "2024", 1, 900, 0, 0, 0, 2.5},
                                    {5002, 50, 10, QDate(2024, 11, 30), "05", "2024", 2, 900},
                                    {5003, 70}});
    list_fixture::addVoucherRow(c(), voucher(900, QDate(2024, 4, 10), 1, "K", 4501, 162.5));
    const VoucherDetail d = readVoucherDetail(c(), 101, 1, 900);
    ASSERT_TRUE(d.header.found);
    EXPECT_EQ(d.header.MAKNO, 4501);
    EXPECT_EQ(d.header.DUZ, "VEZNEDAR");
    EXPECT_EQ(detailPaymentTypeText(d.header.ODTUR), "Kart");
    ASSERT_EQ(d.lines.size(), 2);
    EXPECT_EQ(d.lines[0].period(), "2024/1");
    EXPECT_EQ(d.lines[0].YHADI, "BİNA VERGİSİ");
    EXPECT_EQ(d.lines[0].total(), *Money::parse("102.5"));
    EXPECT_EQ(d.lines[1].YHADI, "İLAN BEDELİ");
    EXPECT_EQ(d.TUTAR, *Money::parse("150"));
    EXPECT_EQ(d.KDV, *Money::parse("10"));
    EXPECT_EQ(d.GEC, *Money::parse("2.5"));
    EXPECT_EQ(d.total, *Money::parse("162.5"));
    // Another taxpayer's numbers find nothing.
    const VoucherDetail none = readVoucherDetail(c(), 102, 2, 900);
    EXPECT_FALSE(none.header.found);
    EXPECT_TRUE(none.lines.isEmpty());
    EXPECT_TRUE(none.total.isZero());
}

TEST_F(ListViews, SwitchingWritesTheSettingAndKeepsTheLoopGoing)
{
    shell::GlobalSettings s;
    s.registry.THSFRM = "0";
    for (const char* target : {"1", "2", "0"}) {
        // Cleared in every round, so a true value afterwards can only come from this call and not
        // from the previous target.
        s.SwitchFamilyLayout = false;
        switchCollectionView(s, target);
        EXPECT_EQ(s.registry.THSFRM, target);
        EXPECT_TRUE(s.SwitchFamilyLayout);
    }
    s.SwitchFamilyLayout = false;
    // An unknown target must change nothing: the setting keeps the "0" from the last round and the
    // flag stays down.
    switchCollectionView(s, "3");
    EXPECT_EQ(s.registry.THSFRM, "0");
    EXPECT_FALSE(s.SwitchFamilyLayout);
    s.SwitchFamilyLayout = true;
    leaveCollectionViews(s);
    EXPECT_FALSE(s.SwitchFamilyLayout);
    EXPECT_EQ(kCollectionViewScreens[3], "TFRMTHSLST2");
}

} // namespace
