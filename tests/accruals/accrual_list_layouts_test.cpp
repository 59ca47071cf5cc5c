// The accrual list reports as page models: each layout's title, header values, column titles and
// "TOPLAM"; the accrual and collection summary printed empty; the accrual voucher form filled
// through the report kit by name, and a second print that shows nothing of the first.

#include "accruals/tqrthkfis.h"
#include "accruals/tqrthkicm2.h"
#include "accruals/tqrthkicmal.h"
#include "accruals/tqrthklist1.h"
#include "accruals/tqrthklist2.h"
#include "accruals/tqrthklist3.h"
#include "accruals/tqrttlist.h"
#include "accruals/tqrttlist1.h"
#include "shell/global_settings.h"
#include "shell/report_kit.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

namespace {

using namespace accruals;

// Feeds hand-built rows into the report layouts and reads the finished page models back as text.
// Most reports go through one shared check, which looks up items by name for the title and header
// and by band for the column titles and the totals. The voucher form takes another path: it is
// registered in the report kit under its name, rendered twice with different data and then
// removed. Amounts are compared as printed text, so the number format is tested along with the
// sums.
report::HeaderInfo header()
{
    report::HeaderInfo h;
    h.institution = "ÖRNEK BELEDİYESİ";
    h.user = "AYŞE DEMİR";
    h.printDate = QDate(2024, 4, 10);
    return h;
}

// Scales whole lira to the units Money counts in, so lira(160) is the amount printed as "160,00".
Money lira(qint64 whole)
{
    return Money::fromUnits(whole * Money::kUnitsPerLira);
}

QString one(const report::PageModel& m, const QString& name)
{
    const auto items = m.named(0, name);
    return items.isEmpty() ? QStringLiteral("<none>") : items.first().text;
}

class ListLayouts : public ::testing::Test {
protected:
    // Runs before each test, so the application object exists before any layout is built.
    void SetUp() override { ensureQApplication(); }

    // The title, the header values, the column titles in order and the summary's texts.
    static void expectPage(const report::PageModel& m, const QString& title, const QList<QPair<QString, QString>>& values,
                           const QStringList& columns, const QStringList& summary)
    {
        // A fatal failure leaves only this helper, not the test that called it. It has to come
        // first, because the index of the last page below would be -1 for a model without pages.
        ASSERT_FALSE(m.pages.isEmpty());
        EXPECT_EQ(one(m, "QRBASLIK"), title);
        EXPECT_EQ(one(m, "QRKURUM"), "ÖRNEK BELEDİYESİ");
        EXPECT_EQ(one(m, "lbluser"), "User: AYŞE DEMİR");
        // The place in the list is the number in the item name: the second pair is compared with
        // CAPTION1 and VALUE1.
        for (int i = 0; i < values.size(); ++i) {
            // An empty caption means the caption is not checked, only the value beside it, as with
            // the "Zerpa" value of the collection reports.
            if (!values[i].first.isEmpty()) {
                EXPECT_EQ(one(m, "CAPTION" + QString::number(i)), values[i].first + " :");
            }
            EXPECT_EQ(one(m, "VALUE" + QString::number(i)), values[i].second);
        }
        QStringList heads;
        for (const report::PageItem& item : m.fromBand(0, report::BandKind::ColumnHeader)) heads << item.text;
        // Items of the band that carry no text are dropped, so callers list just the visible
        // titles; the order of the rest still counts.
        heads.removeAll(QString());
        EXPECT_EQ(heads, columns);
        QStringList sums;
        // The totals are read from the last page, while the title and header values above come
        // from the first.
        for (const report::PageItem& item : m.fromBand(m.pages.size() - 1, report::BandKind::Summary)) sums << item.text;
        sums.removeAll(QString());
        EXPECT_EQ(sums, summary);
    }
};

TEST_F(ListLayouts, TheDispatchListAndItsSummary)
{
    // The report type keeps its default and text2 stays empty, so the period is expected as the
    // first text followed by " ... ".
    DispatchFilter daily;
    daily.text1 = "10.04.2024";
    // The two amounts, 160 and 30, give the expected total of 190,00.
    DispatchRow r1{101, 1, 3001, QDate(2024, 4, 10), "G", "AHMET YILMAZ", "", lira(160), "EL İLE"};
    DispatchRow r2{102, 2, 3002, QDate(2024, 4, 10), "T", "HASAN KAYA", "ÇINAR LTD", lira(30), "-DEVİR"};
    const report::PageModel list = TQRTHKLIST2(header()).render({r1, r2}, daily, "2024");
    expectPage(list, "ZERPA TAHAKKUK İRSALİYESİ",
               {{"Tahakkuk Dönemi", "10.04.2024 ... "}, {"Bütçe Yılı", "2024"}},
               {"Abone No", "Ortak Sicil", "Tahakkuk Fiş No", "Tahakkuk Tarihi", "Adı ve Soyadı", "Fiş Açıklaması",
                "Tahakkuk Tutarı"},
               {"TOPLAM", "190,00"});
    // The second row's description is just "-DEVİR"; the page shows it with "GENEL" in front.
    EXPECT_TRUE(list.texts(0).contains("GENEL-DEVİR"));
    DispatchFilter range;
    range.reportType = DispatchReportType::DateRange;
    range.text1 = "01.04.2024";
    range.text2 = "10.04.2024";
    // The list joins the two dates with a slash, whereas the summary heading made from the same
    // filter below separates them with spaces.
    EXPECT_EQ(TQRTHKLIST2::periodText(range), "01.04.2024 / 10.04.2024");

    // The totals are set by hand next to the rows and agree with them: 130 + 59 = 189, 0 + 11 =
    // 11, and together 200.
    DispatchSummary s;
    s.rows = {{"2", "01", "BİNA VERGİSİ", "", lira(130), Money()}, {"2", "05", "İLAN BEDELİ", "", lira(59), lira(11)}};
    s.ThkSummaryAmountTotal = lira(189);
    s.ThkSummaryVatTotal = lira(11);
    s.ThkSummaryTotal = lira(200);
    const report::PageModel summary = TQRTHKICM2(header()).render(s, dispatchHeading(range), "2024");
    expectPage(summary, "ZERPA TAHAKKUK  İCMAL LİSTESİ",
               {{"Tahakkuk Tarihi", "01.04.2024   10.04.2024"}, {"Tahakkuk Yılı", "2024"}},
               {"Hes. Kodu", "Hesap Açıklaması", "Mevcut Yıl Tutarı", "K.D.V. Tutarı", "Toplam Tahakkuk"},
               {"TOPLAM", "189,00", "11,00", "200,00"});
}

TEST_F(ListLayouts, TheTaxpayerAndVoucherListsAndTheAccountSummary)
{
    // The first row has the status "E", expected as "Emekli". The second has both a person's name
    // and an organisation, and the organisation has to appear. The total is 160 + 80 = 240.
    TaxpayerAccrualRow t1{101, 1, "G", "E", "AHMET YILMAZ", "ALİ", "", 10, lira(160)};
    TaxpayerAccrualRow t2{102, 2, "T", "X", "HASAN KAYA", "", "ÇINAR LTD", QVariant(), lira(80)};
    const report::PageModel l1 = TQRTHKLIST1(header()).render({t1, t2}, "TÜMÜ", "2024");
    expectPage(l1, "ZERPA VERGİSİ  TAHAKKUK LİSTESİ", {{"Tahakkuk Dönemi", "TÜMÜ"}, {"Tahakkuk Yılı", "2024"}},
               {"Abone No", "Tek Sicil No", "Mükellef Durumu", "Adı ve Soyadı", "Baba Adı", "Tahakkuk Tutarı"},
               {"TOPLAM", "240,00"});
    EXPECT_TRUE(l1.texts(0).contains("Emekli"));
    EXPECT_TRUE(l1.texts(0).contains("ÇINAR LTD"));

    VoucherAccrualRow v{101, 1, "G", "AHMET YILMAZ", "", 4001, QDate(2024, 3, 5), "EL İLE", "N", lira(160)};
    const report::PageModel l3 = TQRTHKLIST3(header()).render({v}, "1. TAKSİT", "TÜMÜ");
    expectPage(l3, "ZERPA VERGİSİ  TAHAKKUK FİŞ LİSTESİ", {{"Tahakkuk Dönemi", "1. TAKSİT"}, {"Tahakkuk Yılı", "TÜMÜ"}},
               {"Thk. Fiş No", "Tahak. Tarihi", "Fiş Açıklaması", "Mükellef No", "Adı ve Soyadı", "Durumu",
                "Tek Sicil No", "Tahakkuk Tutarı"},
               {"TOPLAM", "160,00"});
    // The status "N" of the voucher row is printed as a word, not as the letter.
    EXPECT_TRUE(l3.texts(0).contains("Normal"));

    // This layout is handed its total as finished text; 245 + 60 matches the "305,00" passed in.
    const report::PageModel icmal = TQRTHKICMAL(header()).render(
        {{"01", "BİNA VERGİSİ", "600.01.01", lira(245)}, {"05", "İLAN BEDELİ", "", lira(60)}}, "TÜMÜ", "2024", "305,00");
    expectPage(icmal, "ZERPA VERGİSİ TAHAKKUK İCMALİ", {{"Tahakkuk Dönemi", "TÜMÜ"}, {"Tahakkuk Yılı", "2024"}},
               {"Hesap Kodu", "Hesap Adı", "Muhasebe Hesap Kodu", "Tahakkuk Tutarı"}, {"TOPLAM", "305,00"});
    EXPECT_TRUE(icmal.texts(0).contains("600.01.01"));
}

TEST_F(ListLayouts, TheAccrualAndCollectionSummariesAlsoEmpty)
{
    const CollectionReportHeading heading{"2024", QDate(2024, 4, 10), "Zerpa"};
    const QStringList monthColumns{"Ay Adı",
                                   "Yılı Tahakkuk Toplamı",
                                   "İlgili Yıl Tahakkukuna ait Tahsilatlar",
                                   "Önceki yıl Tahakkuklarına ait Tahsilatlar",
                                   "İlgili Yıl Tahakkuksuz Tahsilatları",
                                   "Yılı Tahsilat Toplamı"};
    // A month row holds six amounts but the month report has five amount columns, so the sixth is
    // left without a value. Missing and zero amounts add nothing: the second total is 60 plus
    // none, 60,00.
    MonthRow march{3, {lira(100), lira(60), lira(40), lira(5), lira(105), std::nullopt}};
    MonthRow april{4, {lira(10), std::nullopt, lira(0), Money(), Money(), std::nullopt}};
    const QList<QPair<QString, QString>> values{{"Çalışma Yılı", "2024"}, {"İşlem Tarihi", "10.04.2024"}, {"", "Zerpa"}};
    expectPage(TQRTTLIST(header()).render({march, april}, heading), "TAHAKKUK TAHSİLAT İCMALİ", values, monthColumns,
               {"TOPLAM", "110,00", "60,00", "40,00", "5,00", "105,00"});
    // Without rows the report still has a page with its header and column titles, and each total
    // prints as "0,00" instead of staying blank.
    expectPage(TQRTTLIST(header()).render({}, heading), "TAHAKKUK TAHSİLAT İCMALİ", values, monthColumns,
               {"TOPLAM", "0,00", "0,00", "0,00", "0,00", "0,00"});
    const report::PageModel months = TQRTTLIST(header()).render({march, april}, heading);
    EXPECT_TRUE(months.texts(0).contains("MART"));

    // Here the sixth amount has a column of its own, the remaining accrual: 100 accrued less 60
    // collected gives 40.
    AccountRow account{"2", "01", "BİNA VERGİSİ", {lira(100), lira(60), lira(40), lira(5), lira(105), lira(40)}};
    expectPage(TQRTTLIST1(header()).render({account}, heading), "TAHAKKUK TAHSİLAT İCMALİ", values,
               {"Prg", "Hesap Adı", "Yılı Tahakkuk Toplamı", "İlgili Yıl Tahakkukuna ait Tahsilatlar",
                "Önceki yıl Tahakkuklarına ait Tahsilatlar", "İlgili Yıl Tahakkuksuz Tahsilatları",
                "Yılı Tahsilat Toplamı", "Kalan Tahakkuk"},
               {"TOPLAM", "100,00", "60,00", "40,00", "5,00", "105,00", "40,00"});
    EXPECT_TRUE(TQRTTLIST1(header()).render({account}, heading).texts(0).contains("Ze."));
}

TEST_F(ListLayouts, TheVoucherFormPrintsOnlyTheValueItIsGiven)
{
    shell::GlobalSettings settings;
    settings.ETANIM.KURUM = "ÖRNEK BELEDİYESİ";
    settings.LoggedInUserName = "AYŞE DEMİR";
    settings.LoggedInLoginName = "AYSE";
    TQRTHKFIS::registerLayout(settings);
    ASSERT_TRUE(shell::ReportKit::instance().has("TQRTHKFIS"));

    shell::AccrualVoucherForm first;
    first.YIL = "2024";
    first.BEYTAR = QDate(2024, 4, 10);
    first.MUKNO = "1";
    first.TCKNO = "11111111110";
    first.ADSOY = "AHMET YILMAZ";
    first.BABA = "ALİ";
    first.EMAH = "CUMHURİYET";
    first.printDate = QDate(2024, 4, 11);
    // Slots 0 and 2 are filled and slot 1 is left empty. The totals checked below follow from
    // them: 2 + 1 = 3 items, 200.000 + 50.000 = 250.000 and 200 + 150 = 350.
    first.tax[0] = {2, lira(200000), "1", lira(200)};
    first.tax[2] = {1, lira(50000), "3", lira(150)};
    // Five entries for a form with four rows. The last two, 3 and 2, share the fourth row as 5,00,
    // so the rows add up to 40 + 10 + 5 + 5 = 60, and with the 350 of tax to 410.
    first.other = {{"ÇEVRE TEMİZLİK", lira(40)}, {"İLAN", lira(10)}, {"HARÇ", lira(5)}, {"DAMGA", lira(3)},
                   {"KÜLTÜR", lira(2)}};
    const auto a = shell::ReportKit::instance().render("TQRTHKFIS", first);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->pages.size(), 1);
    EXPECT_EQ(one(*a, "QRLabel1"), "ZERPA VERGİSİ TAHAKKUK FİŞİ");
    EXPECT_EQ(one(*a, "QRKURUM"), "ÖRNEK BELEDİYESİ");
    EXPECT_EQ(one(*a, "QRADSOY"), "AHMET YILMAZ");
    EXPECT_EQ(one(*a, "BEYTAR"), "10.04.2024");
    EXPECT_EQ(one(*a, "SAYTOP"), "3");
    EXPECT_EQ(one(*a, "MATTOP"), "250.000,00");
    EXPECT_EQ(one(*a, "VERTOP"), "350,00");
    EXPECT_EQ(one(*a, "ACK4"), "DİĞERLERİ");   // the fourth row carries the rest
    EXPECT_EQ(one(*a, "DTUT4"), "5,00");
    EXPECT_EQ(one(*a, "DIGTOP"), "60,00");
    EXPECT_EQ(one(*a, "GENTOP"), "410,00");
    // The full name from the settings is printed, not the login name, and without the "User: "
    // prefix of the list reports.
    EXPECT_EQ(one(*a, "lbluser"), "AYŞE DEMİR");
    EXPECT_EQ(one(*a, "QRSysData1"), "11.04.2024");
    EXPECT_EQ(a->named(0, "QRImage2").size(), 1);
    // A page item refers by index to the definition it was drawn from; through it the test sees
    // that this item is a frame.
    EXPECT_EQ(a->sources.at(a->named(0, "QRImage2").first().source).kind, report::Item::Kind::Frame);

    shell::AccrualVoucherForm second;
    second.YIL = "2025";
    second.ADSOY = "ÇINAR LTD";
    // Uses the slot the first form left empty and a single other entry, so anything remaining from
    // the first print would show in the unused rows.
    second.tax[1] = {1, lira(1000), "2", lira(2)};
    second.other = {{"İLAN", lira(1)}};
    const auto b = shell::ReportKit::instance().render("TQRTHKFIS", second);
    ASSERT_TRUE(b.has_value());
    const QStringList texts = b->texts(0);
    for (const char* earlier : {"AHMET YILMAZ", "11111111110", "ALİ", "CUMHURİYET", "ÇEVRE TEMİZLİK", "HARÇ", "DİĞERLERİ",
                                "410,00", "10.04.2024", "200.000,00"})
        EXPECT_FALSE(texts.contains(QString::fromUtf8(earlier))) << earlier;
    EXPECT_EQ(one(*b, "ACK2"), "");
    EXPECT_EQ(one(*b, "DTUT2"), "");
    // 2 of tax and 1 of other charges, with nothing carried over from the 410 before.
    EXPECT_EQ(one(*b, "GENTOP"), "3,00");
    // A known layout given data of the wrong type throws, while an unknown layout name gives an
    // empty result without throwing.
    EXPECT_THROW(shell::ReportKit::instance().render("TQRTHKFIS", QString("yanlış")), std::bad_any_cast);
    EXPECT_FALSE(shell::ReportKit::instance().render("TQRYOK", second).has_value());
    // The report kit is shared and outlives this test, while the settings given at registration
    // are local to it, so the layout is taken out before they go.
    shell::ReportKit::instance().unregisterLayout("TQRTHKFIS");
}

} // namespace
