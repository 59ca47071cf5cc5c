/*
 * Follows a taxpayer's marked buildings from stored rows to two printed sheets, the tax value
 * sheet and the market value sheet. The fixture fills a fresh database with buildings that differ
 * in one respect each, and the tests read the result at three levels: the computed lines, the
 * named items of the page model and the text of the PDF. Scripted print dialogs stand in for the
 * real ones and must exist before a print call, since they record the previews. The scripted
 * messages show whether any message box came up. The last tests drive the same sheets from the
 * building screen's buttons and check their captions.
 */
#include "declaration_screens/tfrmbeybina.h"
#include "declaration_screens/tqrrayic.h"
#include "declaration_screens/tqrvdbinayaz.h"
#include "declaration_screens/value_sheets.h"
#include "declarations/valuation_context.h"
#include "form_fixture.h"
#include "pdf_text.h"
#include "platform/report/scripted_print_dialogs.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>

using namespace declaration_screens;

namespace {

// Buildings of taxpayer 1: 1 (valued as it is), 2 (no completion date: its valuation fails),
// 3 (declared in 2023, so revalued in 2024; declared in 2024 too), 4 (closed), 5 (not marked).
class ValueSheets : public ::testing::Test {
protected:
    // Runs before each test on a new fixture object, so a test may change marks or settings
    // without touching the others.
    void SetUp() override
    {
        // One test builds a real widget, and Qt needs the application object before any widget is
        // made.
        ensureQApplication();
        // The connection is handed over to dm, and from here on it is reached through dm.main().
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        db::Connection& c = dm.main();
        form_fixture::addTown(c);
        form_fixture::addProperty(c, "1", 1, {{"YZDUR", "1"}, {"ADA", "101"}, {"ARM2", 50}});
        // A QVariant made from the type alone is a null date, so the column gets no value, not
        // some default day.
        form_fixture::addProperty(c, "1", 2, {{"YZDUR", "1"}, {"IBITTAR", QVariant(QMetaType::fromType<QDate>())}});
        form_fixture::addProperty(c, "1", 3, {{"YZDUR", "1"}, {"KULSEK", 2}, {"BYUZ", 120}});
        form_fixture::addProperty(c, "1", 4, {{"YZDUR", "1"}, {"KAPALI", "E"}});
        form_fixture::addProperty(c, "1", 5, {{"YZDUR", "0"}});
        // Marked as well, but owned by taxpayer 2. It must stay off taxpayer 1's sheets, and it
        // gives taxpayer 2 a page in the market value test.
        form_fixture::addProperty(c, "1", 6, {{"YZDUR", "1"}, {"MUKNO", 2}});
        // The amounts agree with each other: INSMAL 40000 + KALFARK 4000 = 44000, less ASPAY 4400,
        // plus ARSADEG 4000, gives the 43600 of ASGARI and BEYAN.
        form_fixture::addDeclaration(c, "1", 3, 2023,
                                     {{"ARSADEG", 4000},
                                      {"INSMAL", 40000},
                                      {"KALFARK", 4000},
                                      {"ASPAY", 4400},
                                      {"INSBIRDEG", 400},
                                      {"ARBIRDEG", 80},
                                      {"ASGARI", 43600},
                                      {"BEYAN", 43600},
                                      {"VERMAT", 43600},
                                      {"BYASI", 7}});
        // Added before the other 2024 rows, because the sheet is expected to show the earliest
        // one. Most amounts differ, so a value printed in the wrong place is noticed; ASFARK is 0
        // to tell a printed zero from a blank.
        form_fixture::addDeclaration(c, "1", 3, 2024,
                                     {{"BEYAN", 52320.5},
                                      {"MUAFTUT", 1000},
                                      {"INSBIRDEG", 450},
                                      {"INSMAL", 45000},
                                      {"KALFARK", 4500},
                                      {"ASFARK", 0},
                                      {"ASPAY", 4950},
                                      {"ASGARI", 52320.5},
                                      {"ARSADEG", 4800}});
        // A later row of the same year and a former owner's row of the property: neither shows.
        form_fixture::addDeclaration(c, "1", 3, 2024, {{"BEYAN", 1}, {"MUAFTUT", 1}});
        // The values 1 and 2 in the extra rows occur nowhere else among the expected amounts, so a
        // wrong choice of row would be visible.
        form_fixture::addDeclaration(c, "1", 3, 2024, {{"MUKNO", 2}, {"BEYAN", 2}, {"MUAFTUT", 2}});
        settings = form_fixture::settingsOf(c);
    }

    static QString at(const report::PageModel& m, int page, const QString& name, int index = 0)
    {
        const QList<report::PageItem> items = m.named(page, name);
        return index < items.size() ? items.at(index).text : QStringLiteral("<none>");
    }

    shell::TDM dm;
    shell::GlobalSettings settings;
    shell::ScriptedMessages messages;
};

TEST_F(ValueSheets, EachMarkedOpenBuildingIsValuedOnceAsADirectValuation)
{
    // The two years take different paths: 2022 is a general declaration year and 2024 is not.
    for (int year : {2024, 2022}) {
        SCOPED_TRACE(year);
        declarations::ValuationContext context(dm.main(), declarations::ValuationSettings::of(settings));
        const TaxValueSheet sheet = taxValueSheet(context, 1, year);
        EXPECT_EQ(sheet.year, year);
        EXPECT_EQ(sheet.generalDeclarationYear, year == 2022); // VERDON starts a period in 2022
        // Buildings 1, 2 and 3 give three valuations. The failing building 2 counts as well, and a
        // building valued twice would raise the number.
        EXPECT_EQ(sheet.valuations, 3);
        // The loop and the checks below index three lines, so a shorter list must end the test
        // here.
        ASSERT_EQ(sheet.lines.size(), 3);
        Money base, tax;
        for (int i = 0; i < 3; ++i) {
            const TaxValueLine& line = sheet.lines.at(i);
            EXPECT_EQ(line.EMHARNO, i + 1);
            // The expected value is computed for one building at a time, without the shared
            // context, so a context that carried something over from one building to the next
            // would show up as a difference.
            const declarations::Valuation direct =
                declarations::valueProperty(dm.main(), settings, PropertyKind::Building,
                                            declarations::plainInput(dm.main(), 1, line.EMHARNO, year, false));
            EXPECT_EQ(line.valuation, direct) << line.EMHARNO;
            EXPECT_EQ(line.failed(), !direct.ValuationOk);
            // Failed lines add nothing to the totals, so building 2 is left out of both sums.
            if (!line.failed()) {
                base += direct.VERMAT;
                tax += direct.THKTUT;
            }
        }
        EXPECT_TRUE(sheet.lines.at(1).failed()); // no completion date
        EXPECT_FALSE(sheet.lines.at(0).failed());
        // Building 1 has no earlier declaration, so its HESTUR changes with the year alone.
        // Building 3 gives "Y" in 2024 because of its 2023 row.
        EXPECT_EQ(sheet.lines.at(0).valuation.HESTUR, year == 2022 ? QStringLiteral("G") : QStringLiteral("İ"));
        if (year == 2024) {
            EXPECT_EQ(sheet.lines.at(2).valuation.HESTUR, QStringLiteral("Y"));
        }
        EXPECT_EQ(sheet.totalBase(), base);
        EXPECT_EQ(sheet.totalTax(), tax);
        // Without this, two zero totals would agree and prove nothing.
        EXPECT_FALSE(base.isZero());
    }
    EXPECT_TRUE(messages.texts().isEmpty()); // messages stay off
}

TEST_F(ValueSheets, TaxValueSheetOfTheWorkingYearByOniz)
{
    // The sheet's year comes from this setting and its date from the argument, so 2022 and
    // 06.05.2024 stand on the same page.
    settings.registry.YIL = "2022"; // the working year differs from the calendar year 2024
    report::ScriptedPrintDialogs dialogs;
    EXPECT_EQ(printTaxValueSheet(dm.main(), settings, 1, QDate(2024, 5, 6)), report::PrintOutcome::Previewed);
    ASSERT_EQ(dialogs.previewed.size(), 1);
    const report::PageModel& m = dialogs.previewed.first();
    ASSERT_EQ(m.pages.size(), 1);
    EXPECT_EQ(at(m, 0, "YIL"), "2022");
    EXPECT_EQ(at(m, 0, "TARIH"), "06.05.2024");
    EXPECT_EQ(at(m, 0, "QRKURUM"), "ÇAMLIK BELEDİYESİ");
    EXPECT_EQ(at(m, 0, "SOYAD"), "YILMAZ");
    EXPECT_EQ(at(m, 0, "DYER"), "SİVAS / 04.03.1970");
    EXPECT_EQ(at(m, 0, "EIL"), "ANKARA / ÇANKAYA");
    EXPECT_EQ(at(m, 0, "lbluser"), "MEHMET ÖZ");

    declarations::ValuationContext context(dm.main(), declarations::ValuationSettings::of(settings));
    // The expected texts come from a second computation for 2022, so this test checks the layout
    // and not the valuation rules.
    const TaxValueSheet sheet = taxValueSheet(context, 1, 2022);
    EXPECT_EQ(at(m, 0, "ARBIRDEG", 0), sheet.lines.at(0).valuation.ARBIRDEG.toDisplay());
    EXPECT_EQ(at(m, 0, "VERMAT", 0), sheet.lines.at(0).valuation.VERMAT.toDisplay());
    EXPECT_EQ(at(m, 0, "ARM2", 0), "50");
    // Building 2 keeps its place as the second line: "HATA!" stands in ARBIRDEG and the amounts
    // are blank. Skipping the line would move building 3 up to index 1.
    EXPECT_EQ(at(m, 0, "ARBIRDEG", 1), "HATA!");
    EXPECT_EQ(at(m, 0, "VERMAT", 1), "");
    EXPECT_EQ(at(m, 0, "VERTUT", 1), "");
    EXPECT_EQ(at(m, 0, "BORC", 0), "");
    EXPECT_EQ(at(m, 0, "TOPVERMAT"), sheet.totalBase().toDisplay());
    EXPECT_EQ(at(m, 0, "TOPVERTUT"), sheet.totalTax().toDisplay());

    // With "H" the sheet goes straight to the printer, here a PDF file, so the number of previews
    // stays at 1.
    settings.ETANIM.ONIZ = "H";
    dialogs.printToFile = testing_support::scratchFolder() + "/tax_value_sheet.pdf";
    EXPECT_EQ(printTaxValueSheet(dm.main(), settings, 1, QDate(2024, 5, 6)), report::PrintOutcome::Printed);
    EXPECT_EQ(dialogs.previewed.size(), 1);
    EXPECT_TRUE(QFile::exists(dialogs.printToFile));

    dialogs.acceptSetUp = false;
    EXPECT_EQ(printTaxValueSheet(dm.main(), settings, 1, QDate(2024, 5, 6)), report::PrintOutcome::Cancelled);
    // The set-up dialog came up in all three runs: the preview, the print and the cancelled one.
    EXPECT_EQ(dialogs.setUpCalls, 3);
    EXPECT_TRUE(messages.texts().isEmpty());
}

// An empty tax value sheet is still shown, with totals of "0,00" and no building lines.
TEST_F(ValueSheets, TaxValueSheetWithoutMarkedBuildingsHasZeroTotals)
{
    dm.main().exec("UPDATE ZERPA SET YZDUR='0'");
    report::ScriptedPrintDialogs dialogs;
    EXPECT_EQ(printTaxValueSheet(dm.main(), settings, 1, QDate(2024, 5, 6)), report::PrintOutcome::Previewed);
    ASSERT_EQ(dialogs.previewed.size(), 1);
    EXPECT_EQ(at(dialogs.previewed.first(), 0, "TOPVERMAT"), "0,00");
    EXPECT_TRUE(dialogs.previewed.first().named(0, "VERMAT").isEmpty());
}

TEST_F(ValueSheets, MarketValueSheetOnePagePerBuildingAlwaysPreviewed)
{
    // This value made the tax value sheet print without a preview. The market value sheet must
    // preview all the same.
    settings.ETANIM.ONIZ = "H";
    report::ScriptedPrintDialogs dialogs;
    EXPECT_EQ(printMarketValueSheet(dm.main(), settings, 1, 2024), report::PrintOutcome::Previewed);
    ASSERT_EQ(dialogs.previewed.size(), 1);
    const report::PageModel& m = dialogs.previewed.first();
    ASSERT_EQ(m.pages.size(), 3); // 1, 2, 3: the closed 4 and the unmarked 5 stay out
    EXPECT_EQ(at(m, 0, "E1_H"), "1");
    EXPECT_EQ(at(m, 2, "E1_H"), "3");
    // Building 1 has no 2024 declaration, so these rows stay blank. The sheet shows stored
    // declarations and does not compute a value.
    for (const char* row : {"E1_16", "E1_17", "E1_19", "E1_21", "E1_26", "E1_27"}) EXPECT_EQ(at(m, 0, row), "") << row;
    EXPECT_EQ(at(m, 0, "E1_2"), "MERKEZ");
    // E1_20 is the property's own BYUZ, while amounts such as E1_16 come from the first 2024 row.
    // 52320.5 prints as "52320,5", with a decimal comma, no grouping and no padded zero.
    const QList<QPair<QString, QString>> rows = {
        {"E1_16", "52320,5"}, {"E1_17", "1000"}, {"E1_18", ""},  {"E1_19", "450"},   {"E1_20", "120"},
        {"E1_21", "45000"},   {"E1_22", "4500"}, {"E1_23", "0"}, {"E1_24", "45000"}, {"E1_25", "4950"},
        {"E1_26", "52320,5"}, {"E1_27", "4800"}, {"E1_28", ""}};
    for (const auto& [label, value] : rows) EXPECT_EQ(at(m, 2, label), value) << label.toStdString();
    EXPECT_EQ(at(m, 2, "E1_10"), "İŞYERİ");
    EXPECT_EQ(at(m, 0, "SOYAD"), "YILMAZ");
    EXPECT_EQ(at(m, 0, "SICNO"), "1");
    // The parts are joined by a space here, where the tax value sheet puts " / " between them.
    EXPECT_EQ(at(m, 0, "DYER"), "SİVAS 04.03.1970");
    EXPECT_EQ(at(m, 0, "EIL"), "ANKARA ÇANKAYA");
    EXPECT_EQ(at(m, 0, "LBLUSER"), "MEHMET ÖZ");

    // A legal person is named by KURUM.
    EXPECT_EQ(printMarketValueSheet(dm.main(), settings, 2, 2024), report::PrintOutcome::Previewed);
    ASSERT_EQ(dialogs.previewed.size(), 2);
    // The page is that of building 6. The name of a legal person goes into ADI and SOYAD stays
    // blank.
    EXPECT_EQ(at(dialogs.previewed.at(1), 0, "ADI"), "ÇINAR LTD");
    EXPECT_EQ(at(dialogs.previewed.at(1), 0, "SOYAD"), "");
    EXPECT_EQ(at(dialogs.previewed.at(1), 0, "E1_16"), ""); // the former owner's row is not his

    // Nothing marked: no page, no preview.
    dm.main().exec("UPDATE ZERPA SET YZDUR='0'");
    // Unlike the tax value sheet, this one has one page per building, so without buildings there
    // is nothing to preview.
    EXPECT_EQ(printMarketValueSheet(dm.main(), settings, 1, 2024), report::PrintOutcome::NotShown);
    EXPECT_EQ(dialogs.previewed.size(), 2);
}

TEST_F(ValueSheets, BuildingScreenPrintsBothSheetsKeepingTheMarks)
{
    TFRMBEYBINA w(dm, settings);
    w.showFor(1);
    w.show();
    w.mnKaldr1Click();
    // Marks one building directly in the table after the screen's command has run, so both sheets
    // must read the marks from the database when the button is clicked.
    dm.main().exec("UPDATE ZERPA SET YZDUR='1' WHERE EMHARNO=3");
    report::ScriptedPrintDialogs dialogs;
    // The -1 remains if no preview ever runs, so that case cannot pass for either answer.
    int flagDuringPreview = -1;
    dialogs.onPreview = [&](const report::PageModel&) {
        flagDuringPreview = w.printing() ? 1 : 0;
        // Activates the form while the preview is open. If that reset the marks, the second sheet
        // or the final list of marks would differ.
        w.FormActivate();
    };
    w.BitBtn3->click();
    w.BitBtn4->click();
    ASSERT_EQ(dialogs.previewed.size(), 2);
    // Both previews write the flag, so this is the value seen during the second one.
    EXPECT_EQ(flagDuringPreview, 1);
    EXPECT_FALSE(w.printing());
    EXPECT_EQ(dialogs.previewed.at(0).named(0, "VERMAT").size(), 1);
    EXPECT_EQ(dialogs.previewed.at(1).pages.size(), 1);
    // Buildings 1 and 2 started out marked and now read 0, and the mark on 3 has survived both
    // prints and the activations.
    EXPECT_EQ(form_fixture::marks(dm.main(), "1"), QStringList({"1:0", "2:0", "3:1", "4:0", "5:0"}));
    EXPECT_TRUE(messages.texts().isEmpty());
}

// Fixed captions are looked for in the rendered PDF, along with a few values: "HATA!" comes from
// building 2 and "52320,5" from building 3.
TEST_F(ValueSheets, SheetsAsPdfTextCarryTheirCaptions)
{
    report::ScriptedPrintDialogs dialogs;
    printTaxValueSheet(dm.main(), settings, 1, QDate(2024, 5, 6));
    printMarketValueSheet(dm.main(), settings, 1, 2024);
    ASSERT_EQ(dialogs.previewed.size(), 2);
    const QString tax = pdf_text::of(dialogs.previewed.at(0));
    for (const QString caption : {"ZERPA VERGİ BİLGİLER", "ÇAMLIK BELEDİYESİ", "MÜKELLEFİN", "İkametgah Adresi",
                                  "Vergi Yılı :", "Tarihi :", "Adı (Kurum ise Ünvanı)", "Mahalle", "Parsel", "Kullanım",
                                  "HATA!", "User:", "MEHMET ÖZ", "2024"})
        EXPECT_TRUE(tax.contains(caption)) << caption.toStdString();
    const QString market = pdf_text::of(dialogs.previewed.at(1));
    for (const QString caption : {"T.C.",
                                  "ZERPA ARKA BEYAN BİLDİRİMİ",
                                  "(BİNA)",
                                  "MÜKELLEF ARKA BEYAN BİLDİRİMİ",
                                  "TABLO - BİNA ARKA BİLDİRİMİ",
                                  "BİNAYA AİT BİLGİLER",
                                  "Beyan tarihi rayiç bedeli",
                                  "Vergiden muaf olan miktar",
                                  "Vergiye tabii rayiç bedel",
                                  "ASGARİ BEYANIN HESABI",
                                  "İnşaatın m2 birim maliyeti",
                                  "Asgari inşaat maliyet bedeli(22+23)",
                                  "Asgari beyan değeri",
                                  "Aslı Gibidir",
                                  "1/1",
                                  "USER:",
                                  "ADRES BİLGİLERİ",
                                  "TAPU BİLGİLERİ",
                                  "VERGİLENDİRMEYE İLİŞKİN BİLGİLER",
                                  "müteselsilen sorumludur.",
                                  "52320,5"})
        EXPECT_TRUE(market.contains(caption)) << caption.toStdString();
}

} // namespace
