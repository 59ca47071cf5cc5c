/*
 * Runs the declaration forms end to end on a fresh test database: seeded rows go in, and page
 * models, print outcomes or PDF text come out. SetUp fills the database, then derives the settings
 * and the print context, so the tests share one data set and vary the kind, year, prefixes or
 * dialog answers. Model tests call declarationFormModel and look items up through at(); print
 * tests go through printDeclarationForms or setUpThenPrint with scripted dialogs.
 */
#include "declaration_screens/declaration_forms.h"
#include "form_fixture.h"
#include "pdf_text.h"
#include "platform/report/scripted_print_dialogs.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

using namespace declaration_screens;

namespace {

// Declarations of 2024 for taxpayer 1: buildings 11 (marked, Ada "12'A") and 12 (marked,
// Ada " 12"), building 13 (not marked), plot 21 and field land 31 (marked), a building of 2023
// (marked, another year).
class DeclarationForms : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        db::Connection& c = dm.main();
        form_fixture::addTown(c);
        form_fixture::addProperty(c, "1", 11,
                                  {{"ADA", "12'A"},
                                   {"PARSEL", "7"},
                                   {"KAPI", "12"},
                                   {"DAIRE", "4"},
                                   {"KAT", "2. KAT"},
                                   {"BNARPAY1", 1},
                                   {"BNARPAY2", 8},
                                   {"ARM2", 12.5},
                                   {"MBASYIL", "2019"},
                                   {"MSUR", 5}});
        form_fixture::addProperty(c, "1", 12);
        form_fixture::addProperty(c, "1", 13);
        form_fixture::addProperty(c, "2", 21,
                                  {{"HISNIS1", 1}, {"HISNIS2", 2}, {"HESM2", 50}, {"MBASYIL", "2019"}, {"MSUR", 5}});
        form_fixture::addProperty(c, "3", 31, {{"MBASYIL", "2019"}, {"MSUR", 5}, {"HESM2", 100}});
        // The amounts form one consistent calculation: INSMAL 50000 + KALFARK 5000 + ASFARK
        // 2500.25 = 57500.25, less ASPAY 5750.03 = 51750.22, plus ARSADEG 5000 = 56750.22, less
        // MUAFTUT 0 = VERMAT. ORAN is per thousand, so 56750.22 * 2 / 1000 rounds to THKTUT
        // 113.50.
        const valuation_fixture::Columns building = {
            {"YZDUR", "1"},      {"ADA", "12'A"},     {"PARSEL", "7"},      {"INSBIRDEG", 500}, {"ARBIRDEG", 100},
            {"INSMAL", 50000},   {"KALFARK", 5000},   {"ASFARK", 2500.25},  {"ASPAY", 5750.03}, {"ARSADEG", 5000},
            {"BEYAN", 56750.22}, {"MUAFTUT", 0},      {"VERMAT", 56750.22}, {"ORAN", 2},        {"THKTUT", 113.5},
            {"YDOR", 10},        {"ASGARI", 56750.22}};
        form_fixture::addDeclaration(c, "1", 11, 2024, building);
        // Same amounts as building 11; the different YDOR and ORAN show which row a printed value
        // came from, and the leading space in ADA gives a prefix that building 11 doesn't match.
        valuation_fixture::Columns second = building;
        second["ADA"] = " 12";
        second["YDOR"] = 20;
        second["ORAN"] = 4.5;
        form_fixture::addDeclaration(c, "1", 12, 2024, second);
        // ADA, YDOR and ORAN stay as set for building 12, so building 13's declaration differs
        // from it in YZDUR alone and only the mark can keep it off a form.
        second["YZDUR"] = "0";
        form_fixture::addDeclaration(c, "1", 13, 2024, second);
        // Same property and values in another year: a query that ignored the year would print
        // building 11 twice for 2024.
        form_fixture::addDeclaration(c, "1", 11, 2023, building);
        form_fixture::addDeclaration(c, "2", 21, 2024,
                                     {{"YZDUR", "1"},
                                      {"ARBIRDEG", 100},
                                      {"ARSADEG", 5000},
                                      {"KISTUT", 1000},
                                      {"VERMAT", 4000},
                                      {"ORAN", 6},
                                      {"THKTUT", 24},
                                      {"YDOR", 10}});
        form_fixture::addDeclaration(c, "3", 31, 2024,
                                     {{"YZDUR", "1"},
                                      {"ARBIRDEG", 10},
                                      {"ARSADEG", 1000},
                                      {"KISTUT", 0},
                                      {"VERMAT", 1000},
                                      {"ORAN", 2},
                                      {"THKTUT", 2},
                                      {"YDOR", 10}});
        settings = form_fixture::settingsOf(c);
        context = FormPrintContext::of(settings);
    }

    static QString at(const report::PageModel& m, int page, const QString& name)
    {
        const QList<report::PageItem> items = m.named(page, name);
        return items.isEmpty() ? QStringLiteral("<none>") : items.first().text;
    }

    shell::TDM dm;
    shell::GlobalSettings settings;
    FormPrintContext context;
    shell::ScriptedMessages messages;
};

TEST_F(DeclarationForms, BuildingFormsCarryTheirCalculation)
{
    const report::PageModel m = declarationFormModel(dm.main(), context, 1, 2024, PropertyKind::Building);
    ASSERT_EQ(m.pages.size(), 1);
    EXPECT_EQ(at(m, 0, "E1_H"), "11");
    EXPECT_EQ(at(m, 0, "E2_H"), "12");
    EXPECT_EQ(at(m, 0, "E3_H"), ""); // 13 is not marked
    EXPECT_EQ(at(m, 0, "E1_4"), "12 / 4 - 2. KAT");
    EXPECT_EQ(at(m, 0, "E1_5_2"), "12'A / 7"); // the property's current land-registry data
    // Building 12's declaration does hold ADA " 12" and PARSEL "7"; only the separator appears
    // because this line reads the property, which was given neither.
    EXPECT_EQ(at(m, 0, "E2_5_2"), " / ");
    EXPECT_EQ(at(m, 0, "E1_7"), "1/8-12,5"); // the stored land share
    EXPECT_EQ(at(m, 0, "E1_14"), "2019 - 5");
    // C6, C8, C10 and C12 are running results: C3 + C4 + C5, then less C7, plus C9, less C11.
    // Amounts print with grouping and two decimals, while ORAN prints without trailing zeros.
    const QList<QPair<QString, QString>> rows = {
        {"C1", "500,00"},    {"C2", "100,00"},     {"C3", "50.000,00"},     {"C4", "5.000,00"}, {"C5", "2.500,25"},
        {"C6", "57.500,25"}, {"C7", "5.750,03"},   {"C8", "51.750,22"},     {"C9", "5.000,00"}, {"C10", "56.750,22"},
        {"C11", "0,00"},     {"C12", "56.750,22"}, {"MATRAH", "56.750,22"}, {"ORAN", "2"},      {"TUTAR", "113,50"}};
    for (const auto& [key, value] : rows) EXPECT_EQ(at(m, 0, "E1_" + key), value) << key.toStdString();
    EXPECT_EQ(at(m, 0, "E2_ORAN"), "4,5");
    // The base caption from the first row's revaluation rate, the same on every page.
    EXPECT_EQ(at(m, 0, "MATRAH"), "2024 YILI VERGİ MATRAHI (YDO:10)");
    EXPECT_EQ(at(m, 0, "ADI"), "AHMET");
    EXPECT_EQ(at(m, 0, "LBLUSER"), "MEHMET ÖZ");
}

TEST_F(DeclarationForms, PlotAndFieldLandRows)
{
    const report::PageModel plot = declarationFormModel(dm.main(), context, 1, 2024, PropertyKind::Plot);
    ASSERT_EQ(plot.pages.size(), 1);
    EXPECT_EQ(at(plot, 0, "E1_H"), "21");
    EXPECT_EQ(at(plot, 0, "E1_6"), "1/2");
    EXPECT_EQ(at(plot, 0, "E1_7"), "50");
    EXPECT_EQ(at(plot, 0, "E1_10"), "2019 - 5");
    // The C numbers depend on the kind: C3 is INSMAL on a building form but KISTUT here, and C4 is
    // what remains after it, 5000 - 1000 = 4000.
    EXPECT_EQ(at(plot, 0, "E1_C3"), "1.000,00");
    EXPECT_EQ(at(plot, 0, "E1_C4"), "4.000,00");
    EXPECT_EQ(at(plot, 0, "E1_ORAN"), "6");

    const report::PageModel land = declarationFormModel(dm.main(), context, 1, 2024, PropertyKind::Land);
    ASSERT_EQ(land.pages.size(), 1);
    EXPECT_EQ(at(land, 0, "E1_8"), "KIRAÇ");
    EXPECT_EQ(at(land, 0, "E1_11"), "2019 5");
    EXPECT_EQ(at(land, 0, "E1_TUTAR"), "2,00");
}

TEST_F(DeclarationForms, PrefixesYearAndMarksChooseTheRows)
{
    // Prefixes are matched against the declaration's ADA, not the property's: " 12" finds building
    // 12, whose property has none. The leading space counts, so "12" finds only "12'A". A blank
    // prefix sets no condition, which leaves PARSEL "7" to match both buildings.
    const struct {
        int year;
        QString ada;
        QString parsel;
        QStringList numbers;
    } cases[] = {
        {2024, "", "", {"11", "12"}},    {2024, "12'A", "", {"11"}},
        {2024, " 12", "", {"12"}},       {2024, "12", "", {"11"}},
        {2024, "  ", "7", {"11", "12"}}, {2024, "", "8", {}},
        {2023, "", "", {"11"}},          {2022, "", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 '%2' '%3'").arg(c.year).arg(c.ada, c.parsel).toStdString());
        const report::PageModel m =
            declarationFormModel(dm.main(), context, 1, c.year, PropertyKind::Building, c.ada, c.parsel);
        QStringList numbers;
        for (int page = 0; page < m.pages.size(); ++page)
            for (int slot = 1; slot <= 3; ++slot)
                if (!at(m, page, QString("E%1_H").arg(slot)).isEmpty())
                    numbers << at(m, page, QString("E%1_H").arg(slot));
        EXPECT_EQ(numbers, c.numbers);
        EXPECT_EQ(m.pages.isEmpty(), c.numbers.isEmpty());
    }
}

TEST_F(DeclarationForms, PrintGoesToOnePreviewAfterTheSetUp)
{
    // The dialogs aren't passed to the calls below, yet they record the previews, so this object
    // has to exist before the first call.
    report::ScriptedPrintDialogs dialogs;
    // Overrides the 'E' that addTown stored; with that value left in place, the preview below
    // would prove nothing about the setting.
    settings.ETANIM.ONIZ = "H"; // the forms always preview
    EXPECT_EQ(printDeclarationForms(dm.main(), settings, 1, 2024, PropertyKind::Building),
              report::PrintOutcome::Previewed);
    ASSERT_EQ(dialogs.previewed.size(), 1);
    EXPECT_EQ(dialogs.previewed.first().pages.size(), 1);

    // No marked row: no page, nothing shown.
    EXPECT_EQ(printDeclarationForms(dm.main(), settings, 1, 2022, PropertyKind::Building),
              report::PrintOutcome::NotShown);
    EXPECT_EQ(dialogs.previewed.size(), 1);

    // 2024 has rows to print, so the refused set-up alone decides the outcome; it is reported as
    // Cancelled, distinct from NotShown for a run with no pages.
    dialogs.acceptSetUp = false;
    EXPECT_EQ(printDeclarationForms(dm.main(), settings, 1, 2024, PropertyKind::Building),
              report::PrintOutcome::Cancelled);
    EXPECT_EQ(dialogs.previewed.size(), 1);
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(DeclarationForms, NothingIsMadeBeforeAPrinterIsChosen)
{
    report::ScriptedPrintDialogs dialogs;
    int made = 0;
    // Counts how often the document is asked for, which shows whether the model is built before or
    // after the set-up dialog is answered.
    auto document = [&] {
        ++made;
        return declarationFormModel(dm.main(), context, 1, 2024, PropertyKind::Plot);
    };
    dialogs.acceptSetUp = false;
    EXPECT_EQ(setUpThenPrint(document, "E"), report::PrintOutcome::Cancelled);
    EXPECT_EQ(made, 0);
    dialogs.acceptSetUp = true;
    // With "X" the set-up is accepted and the document is made, but no preview follows; "E" below
    // is the value that leads to one.
    EXPECT_EQ(setUpThenPrint(document, "X"), report::PrintOutcome::NotShown);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(dialogs.previewed.isEmpty());
    EXPECT_EQ(setUpThenPrint(document, "E"), report::PrintOutcome::Previewed);
    EXPECT_EQ(dialogs.previewed.size(), 1);
}

TEST_F(DeclarationForms, FormsAsPdfTextCarryTheirCaptions)
{
    // Row numbers in the building captions match the C items: (3+4+5) is C6, (6-7) is C8, (8+9) is
    // C10 and (10-11) is C12, so renumbering rows means changing these too. The amounts at the end
    // check that filled values reach the PDF.
    const QList<QPair<PropertyKind, QStringList>> cases = {
        {PropertyKind::Building,
         {"ZERPA VERGİSİ BİLDİRİMİ", "(BİNA)", "TABLO II - BİNA BİLDİRİMİ",
          "Kapı No/Daire No/Blok /Kat /Bağımsız Bölüm", "İnşaat türü,sınıfı,kul.şekline göre m2 maliyet bedeli",
          "Binanın kalorifer asansör dahil bedeli (3+4+5)", "Bina İnşaat Maliyet Bedeli (6-7)",
          "Hesaplanan bina vergi değeri (8+9)", "Vergiye tabi değer (10-11)", "2024 YILI VERGİ MATRAHI (YDO:10)",
          "VERGİ ORANI", "VERGİ TUTARI", "User:", "57.500,25", "113,50"}},
        {PropertyKind::Plot,
         {"(ARSA)", "TABLO II - ARSA BİLDİRİMİ", "Arsa m2 Birim Değeri", "Arsa değeri (7*5)", "Kısıtlılık Tutarı",
          "Vergiye Tabi Değeri (2-3)", "VERGİ TUTARI"}},
        {PropertyKind::Land,
         {"(ARAZİ)", "TABLO II - ARAZİ BİLDİRİMİ", "Arazi m2 Birim Değeri", "Arazi değeri (7*5)",
          "Vergiye Tabi Değer (2-3)", "Arazinin Cinsi"}},
    };
    for (const auto& [kind, captions] : cases) {
        const QString text = pdf_text::of(declarationFormModel(dm.main(), context, 1, 2024, kind));
        for (const QString& caption : captions) EXPECT_TRUE(text.contains(caption)) << caption.toStdString();
    }
}

} // namespace
