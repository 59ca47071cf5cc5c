// The taxpayer's property screen without its window: the list of open properties with the
// declaration of the working year, the counts and totals, the valuation year, the rights of the
// copy and transfer entries, the header, the extracts and the title-deed list.

#include "platform/report/page_model.h"
#include "property/property_extract.h"
#include "property/taxpayer_properties.h"
#include "property/tqrbinayaz.h"
#include "property/tqrtapuyaz.h"
#include "property_view_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace property;
using namespace property_view_fixture;

// Checks the figures and texts behind the taxpayer's property screen without opening a window.
// Tests fill the fresh database, call the reading functions for taxpayer 1 and the working year
// 2024, and compare rows, totals, rights and header texts. For the two printed outputs, the rows
// read this way are passed on to the layouts, and the page model is checked field by field. Two
// rules run through the listing tests: closed properties are left out, and a declaration counts
// only for the taxpayer who made it.
class PropertyScreenLogic : public ViewTest {};

// The year to value is the one after the last declared year, capped at the working year, and a
// warning goes with a result before the working year. So 2021 gives 2022 with a warning, 2023
// gives 2024 without one, and 2025 falls back to 2024.
TEST(ValuationYear, FollowsTheLastDeclaredYear)
{
    struct Case {
        int lastDeclared;
        int year;
        bool warned;
    };
    // Working year 2024.
    const Case cases[] = {{0, 2024, false},    {2021, 2022, true},  {2022, 2023, true},
                          {2023, 2024, false}, {2024, 2024, false}, {2025, 2024, false},
                          {1990, 1991, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastDeclared);
        const ValuationYear v = valuationYear(c.lastDeclared, 2024);
        EXPECT_EQ(v.year, c.year);
        EXPECT_EQ(v.warned, c.warned);
    }
    EXPECT_EQ(valuationWarning(2022),
              QStringLiteral("DİKKAT! Önceki Yıl beyanı Yapılmamıştır.\n       2022 Yılı İçin Hesap Yapılacaktır."));
}

TEST_F(PropertyScreenLogic, LastDeclarationYearAndGeneralYear)
{
    // Without declarations the answer is 0, the value that valuationYear takes as "none declared".
    EXPECT_EQ(lastDeclarationYear(c(), 1), 0);
    declare(c(), 1, 1, 500, 2019);
    declare(c(), 1, 2, 500, 2021);
    declare(c(), 2, 3, 600, 2023);   // another taxpayer's
    EXPECT_EQ(lastDeclarationYear(c(), 1), 2021);
    c().exec("INSERT INTO VERDON (DONAD, BASYIL, BITYIL) VALUES ('2022-2025', 2022, 2025)");
    // The period runs from 2022 to 2025, but its first year alone counts as a general declaration
    // year; 2023 lies inside it and does not.
    EXPECT_TRUE(isGeneralDeclarationYear(c(), 2022));
    EXPECT_FALSE(isGeneralDeclarationYear(c(), 2023));
}

TEST_F(PropertyScreenLogic, ClosedPropertyIsNeitherListedNorCounted)
{
    // Inserted in falling order within kind 1 and with kind 3 first, so the expected list cannot
    // come from insertion order.
    add(c(), {.MUKNO = 1, .EMTUR = "3", .EMHARNO = 503});
    add(c(), {.MUKNO = 1, .EMTUR = "1", .EMHARNO = 502});
    add(c(), {.MUKNO = 1, .EMTUR = "1", .EMHARNO = 501});
    add(c(), {.MUKNO = 1, .EMTUR = "2", .EMHARNO = 504, .KAPALI = "E"});
    add(c(), {.MUKNO = 1, .EMTUR = "2", .EMHARNO = 505});
    add(c(), {.MUKNO = 2, .EMTUR = "1", .EMHARNO = 601});
    const QList<ListedRow> rows = taxpayerProperties(c(), 1, 2024);
    QList<qint64> numbers;
    for (const ListedRow& r : rows) numbers << r.integer("EMHARNO");
    // Kind, then number; the closed plot and the other taxpayer's building are not there.
    EXPECT_EQ(numbers, (QList<qint64>{501, 502, 505, 503}));
    EXPECT_EQ(rows[0].text("MAHALLE"), QStringLiteral("CUMHURİYET"));
    EXPECT_EQ(rows[0].text("CADDE"), QStringLiteral("ATATÜRK CADDESİ"));

    // The totals must apply the same rule for closed properties as the list. The closed 504 would
    // raise the plots to two and the total to five.
    const PropertyTotals t = propertyTotals(c(), 1, 2024);
    EXPECT_EQ(t.buildings, 2);
    EXPECT_EQ(t.plots, 1);
    EXPECT_EQ(t.lands, 1);
    EXPECT_EQ(t.total, 4);
}

TEST_F(PropertyScreenLogic, DeclarationOfTheWorkingYearAndTotals)
{
    add(c(), {.MUKNO = 1, .EMTUR = "1", .EMHARNO = 501});
    add(c(), {.MUKNO = 1, .EMTUR = "2", .EMHARNO = 502});
    // The last three arguments are VERMAT, THKTUT and ASGARI. The 2023 and 2025 rows carry amounts
    // that would show up in the sums if the year were not checked.
    declare(c(), 1, 1, 501, 2023, 999, 9, 999);
    declare(c(), 1, 2, 501, 2024, 100000.10, 100.01, 120000.55);
    declare(c(), 1, 3, 502, 2024, 0.20, 0.03, 0.20);
    declare(c(), 1, 4, 502, 2025, 5, 5, 5);
    // Another taxpayer's declaration of the same property number is not this one's.
    declare(c(), 2, 5, 502, 2024, 777, 777, 777);

    const QList<ListedRow> rows = taxpayerProperties(c(), 1, 2024);
    // Two properties give two rows although there are five declarations; a join without year and
    // taxpayer would repeat them.
    ASSERT_EQ(rows.size(), 2);
    // In ten-thousandths 120000.55 is 1200005500, so the comparison is exact and not one of
    // floating-point values.
    EXPECT_EQ(rows[0].amount("ASGARI"), Money::fromUnits(1200005500));
    EXPECT_EQ(rows[1].amount("VERMAT"), Money::fromUnits(2000));

    const PropertyTotals t = propertyTotals(c(), 1, 2024);
    // The last declared year is looked up across the taxpayer's years and may lie after the
    // working year, while the amounts below are summed for 2024.
    EXPECT_EQ(t.lastDeclarationYear, 2025);
    EXPECT_EQ(t.lastYearCount, 1);
    EXPECT_EQ(t.VERMAT, Money::fromUnits(1000003000));   // 100000.10 + 0.20
    EXPECT_EQ(t.THKTUT, Money::fromUnits(1000400));      // 100.01 + 0.03
}

TEST_F(PropertyScreenLogic, TaxpayerWithoutAnything)
{
    const PropertyTotals t = propertyTotals(c(), 1, 2024);
    EXPECT_EQ(t.lastDeclarationYear, 0);
    EXPECT_EQ(t.lastYearCount, 0);
    // An SQL sum over no rows is NULL, yet the totals must still read as zero amounts.
    EXPECT_TRUE(t.VERMAT.isZero());
    EXPECT_TRUE(t.THKTUT.isZero());
    EXPECT_EQ(t.total, 0);
    EXPECT_TRUE(taxpayerProperties(c(), 1, 2024).isEmpty());
}

TEST_F(PropertyScreenLogic, HeaderWithAddress)
{
    // The second number is the TEKSICNO to which the fixture attaches the address and the TCKNO.
    // Its three address columns are joined, and the door number gets its caption.
    const auto p = readTaxpayerPanel(c(), 1, 101);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->ADSOY, QStringLiteral("AHMET YILMAZ"));
    EXPECT_EQ(p->TCKNO, QStringLiteral("12345678901"));
    EXPECT_EQ(p->ADRES, QStringLiteral("CUMHURİYET MAH. GÜL SOKAK Kapı No:7"));
    EXPECT_EQ(p->CINS, QStringLiteral("Erkek"));
    EXPECT_EQ(p->DURUM, QStringLiteral("Emekli"));
    EXPECT_EQ(p->MESLEK, QStringLiteral("MEMUR"));
    const auto firm = readTaxpayerPanel(c(), 2, 102);
    ASSERT_TRUE(firm);
    EXPECT_EQ(firm->ADSOY, QStringLiteral("ÇINAR LTD"));
    // A missing address leaves the text empty and does not make the whole panel fail; an unknown
    // taxpayer, as below, gives no panel.
    EXPECT_TRUE(firm->ADRES.isEmpty());
    EXPECT_FALSE(readTaxpayerPanel(c(), 99, 0));

    // Empty parts disappear together with their captions. The separating blank belongs to the
    // later part, which is why the second text, lacking its first part, begins with a blank.
    EXPECT_EQ(addressText("A", "", "C", "", "4"), QStringLiteral("A C Daire No:4"));
    EXPECT_EQ(addressText("", "B", "", "12", ""), QStringLiteral(" B Kapı No:12"));
}

TEST_F(PropertyScreenLogic, EntryRightsAreAskedWhateverTheLoginSwitch)
{
    struct Case {
        const char* letters;   // G K D S of 114; nullptr: no row
        bool loginsOn;
        bool allowed;
    };
    // G, K and D must all be "E", while S is not asked; "X" counts as a refusal. A stored row is
    // obeyed with logins off too. With no row at all the login switch decides: allowed when off,
    // refused when on.
    const Case cases[] = {
        {nullptr, false, true}, {"EEEE", false, true}, {"HEEE", false, false}, {"EHEE", false, false},
        {"EEHE", false, false}, {"EEEH", false, true}, {"EEEE", true, true},   {"EEEH", true, true},
        {"HEEE", true, false},  {"EHEE", true, false}, {"EEHE", true, false},  {"EXEE", true, false},
        {nullptr, true, false},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(cs.letters ? cs.letters : "none").arg(cs.loginsOn).toStdString());
        // All codes are cleared, so the transfer code has no row in any case and follows the login
        // switch alone.
        c().exec("DELETE FROM RIGHTS");
        if (cs.letters) holdRights(kCopyRightCode, cs.letters, cs.loginsOn);
        else login(cs.loginsOn);
        EXPECT_EQ(entryAllowed(settings(), kCopyRightCode), cs.allowed);
        // The other entry's code is not looked at.
        EXPECT_EQ(entryAllowed(settings(), kTransferRightCode), !cs.loginsOn);
        // The login is taken back so that the next case starts without rights read for this one.
        settings().clearLogin();
    }
}

TEST_F(PropertyScreenLogic, ExtractSaysTheValueOfTheWorkingYear)
{
    add(c(), {.MUKNO = 1, .EMTUR = "1", .EMHARNO = 501, .PAFTA = "P1", .ADA = "12", .PARSEL = "7"});
    declare(c(), 1, 1, 501, 2024, 0, 0, 1234567.891);
    const ListedRow row = taxpayerProperties(c(), 1, 2024).first();
    const auto panel = readTaxpayerPanel(c(), 1, 101);
    const ExtractData data = extractData(PropertyKind::Building, settings(), *panel, row, QDate(2024, 3, 5));
    // The amount is shown with two decimals, dots between thousands and a decimal comma. The null
    // value below is printed as 0,00 so that the sentence stays complete.
    EXPECT_EQ(extractValueSentence(2024, row.value("ASGARI")),
              QStringLiteral("Bu Zerpaın 2024 yılı zerpa vergi değeri  1.234.567,89 TL dir."));
    EXPECT_EQ(extractValueSentence(2024, QVariant()), QStringLiteral("Bu Zerpaın 2024 yılı zerpa vergi değeri  0,00 TL dir."));

    const report::PageModel model = TQRBINAYAZ::render(data);
    ASSERT_EQ(model.pages.size(), 1);
    const auto sentence = model.named(0, "QRDEGER");
    ASSERT_EQ(sentence.size(), 1);
    EXPECT_EQ(sentence[0].text, QStringLiteral("Bu Zerpaın 2024 yılı zerpa vergi değeri  1.234.567,89 TL dir."));
    EXPECT_EQ(model.named(0, "QRBASLIK")[0].text, QStringLiteral("ZERPA (BİNA) BİLGİLERİ KAYIT SURETİ"));
    EXPECT_EQ(model.named(0, "QRSAYI")[0].text, QStringLiteral("Sayı : 2024/17"));
    EXPECT_EQ(model.named(0, "QRTARIH")[0].text, QStringLiteral("Tarih : 05.03.2024"));
    EXPECT_EQ(model.named(0, "QRTHK")[0].text, QStringLiteral("MEHMET ÖZ"));
    const QStringList texts = model.texts(0);
    EXPECT_TRUE(texts.contains(QStringLiteral("AHMET YILMAZ")));
    EXPECT_TRUE(texts.contains(QStringLiteral("CUMHURİYET MAH. GÜL SOKAK Kapı No:7")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Var")));   // heating "V"
    EXPECT_TRUE(texts.contains(QStringLiteral("Yok")));   // lift "Y"

    // A plot's extract has no door, floor or heating lines.
    ExtractData plot = data;
    // Changing nothing but the kind shows that the kind decides which lines appear, not missing
    // values.
    plot.kind = PropertyKind::Plot;
    QStringList captions;
    for (const auto& line : extractLines(plot)) captions << line.first;
    EXPECT_FALSE(captions.contains(QStringLiteral("Kapı / Daire No")));
    EXPECT_FALSE(captions.contains(QStringLiteral("Kalorifer")));
    EXPECT_TRUE(captions.contains(QStringLiteral("Hisseye İsabet Eden (m2)")));
}

TEST_F(PropertyScreenLogic, TitleDeedListRendersEveryOpenProperty)
{
    // The plot is inserted before the building, but the list puts kind 1 first.
    add(c(), {.MUKNO = 1, .EMTUR = "2", .EMHARNO = 502, .PAFTA = "P2", .ADA = "120", .PARSEL = "4"});
    add(c(), {.MUKNO = 1, .EMTUR = "1", .EMHARNO = 501, .PAFTA = "P1", .ADA = "12", .PARSEL = "7"});
    add(c(), {.MUKNO = 1, .EMTUR = "1", .EMHARNO = 503, .KAPALI = "E", .ADA = "99"});
    declare(c(), 1, 1, 501, 2024, 0, 0, 1500.5);
    // The former owner's declaration of the same year (the property moved during the year) is
    // not this owner's: the property is listed once, with his own values.
    declare(c(), 7, 9, 501, 2024, 0, 0, 999);
    const QList<ListedRow> rows = titleDeedRows(c(), 1, 2024);
    // Two open properties, two rows: neither the closed 503 nor the declaration of taxpayer 7 adds
    // one.
    ASSERT_EQ(rows.size(), 2);

    report::HeaderInfo header;
    header.institution = "ÖRNEK BELEDİYESİ";
    const TQRTAPUYAZ layout(header, {2024, 1, "AHMET YILMAZ", "ALİ", "GÜL SOKAK"});
    const report::PageModel model = layout.render(rows);
    ASSERT_EQ(model.pages.size(), 1);
    const auto kinds = model.named(0, "TUR");
    ASSERT_EQ(kinds.size(), 2);
    EXPECT_EQ(kinds[0].text, QStringLiteral("Bina"));
    EXPECT_EQ(kinds[1].text, QStringLiteral("Arsa"));
    const auto values = model.named(0, "BEYAN");
    EXPECT_EQ(values[0].text, QStringLiteral("1.500,50"));
    // The plot has no declaration for 2024, so its value stays blank instead of showing 0,00.
    EXPECT_EQ(values[1].text, QString());
    EXPECT_EQ(model.named(0, "ADA")[1].text, QStringLiteral("120"));
    EXPECT_EQ(model.named(0, "EDNED")[0].text, QStringLiteral("M"));
    EXPECT_EQ(model.named(0, "QRBASLIK")[0].text, QStringLiteral("ZERPA TAPU BİLGİLERİ"));
    EXPECT_EQ(model.named(0, "QRADSOY")[0].text, QStringLiteral("Adı Soyadı : AHMET YILMAZ"));
}

TEST_F(PropertyScreenLogic, DeleteAuditText)
{
    // The order is kind/number, then taxpayer number and name. The window test for deleting
    // expects this same text in the audit row.
    EXPECT_EQ(listDeleteAuditDescription("2", 502, 1, "AHMET YILMAZ"),
              QStringLiteral("Zrpa:2/502 Mük.No:1 Ad.Soy:AHMET YILMAZ"));
}

} // namespace
