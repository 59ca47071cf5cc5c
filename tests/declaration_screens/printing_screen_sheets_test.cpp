/*
 * Prints the sheets of the TFRMBEYYAZ screen into a scripted preview and compares the page items
 * with figures worked out by hand. A test declares rows in a fresh database, opens the screen for
 * taxpayer 1, presses one button through print() and reads the page model with column() and at().
 * BitBtn1 gives the sheet of one year, BitBtn5 the list over a range of years, BitBtn4 the four
 * years of a period. Opening the screen marks the rows and reads the period, so the test data has
 * to be in place before print() is called.
 */
#include "declaration_screens/calculation_sheets.h"
#include "declaration_screens/tfrmbeyyaz.h"
#include "declaration_screens/tqrhesyaz.h"
#include "declaration_screens/tqrhesyaz1.h"
#include "declaration_screens/tqrhesyaz2.h"
#include "pdf_text.h"
#include "printing_screen_fixture.h"
#include "platform/report/scripted_print_dialogs.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace declaration_screens;

namespace {

// A fresh database per test keeps statements such as the rate change on YDOR or the emptying of
// VERDON inside the test that runs them.
class PrintingScreenSheets : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        form_fixture::addTown(dm.main());
        settings = form_fixture::settingsOf(dm.main());
        settings.ILADI = QStringLiteral("ANKARA");
        settings.ILCE = QStringLiteral("ÇANKAYA");
        settings.registry.SAYI = QStringLiteral("B.30.1/");
    }

    // Kinds 1, 2 and 3 print as Bina, Arsa and Arazi. Rows go to taxpayer 1 unless values names
    // another MUKNO; one EMHARNO may be declared for several years.
    void declare(const QString& kind, qint64 EMHARNO, int year, const form_fixture::Columns& values)
    {
        form_fixture::addDeclaration(dm.main(), kind, EMHARNO, year, values);
    }

    // Opens the screen for taxpayer 1 and the year and runs one print command into the preview.
    report::PageModel print(QPushButton* TFRMBEYYAZ::*button, int year = 2024,
                            const std::function<void(TFRMBEYYAZ&)>& before = {})
    {
        TFRMBEYYAZ w(dm, settings);
        // A print that went through leaves this flag set, and an activation does nothing while it
        // is set. Without the reset the screen of a second print() in the same test would not mark
        // its rows or read its period.
        settings.PrintingInProgress = false;
        w.showFor(1, year);
        w.show();
        // Runs after show(), because activation marks the rows and fills the year boxes; a mark or
        // range set earlier would be overwritten.
        if (before) before(w);
        report::ScriptedPrintDialogs dialogs;
        (w.*button)->click();
        EXPECT_EQ(dialogs.previewed.size(), 1);
        // The failed expectation above does not stop the test, so an empty model is returned
        // rather than calling first() on an empty list.
        return dialogs.previewed.isEmpty() ? report::PageModel{} : dialogs.previewed.first();
    }

    // Every printed text of a named item over all pages.
    static QStringList column(const report::PageModel& m, const QString& name)
    {
        QStringList out;
        for (int page = 0; page < m.pages.size(); ++page)
            for (const report::PageItem& item : m.named(page, name)) out << item.text;
        return out;
    }

    static QString at(const report::PageModel& m, int page, const QString& name)
    {
        const QList<report::PageItem> items = m.named(page, name);
        return items.isEmpty() ? QStringLiteral("<none>") : items.first().text;
    }

    shell::TDM dm;
    shell::GlobalSettings settings;
    shell::ScriptedMessages messages;
};

// ARBIRDEG1 is the stored unit value raised by the summed rates of the period's years before the
// printed one. With 10 + 15 percent, 100 gives 125,00 and 80 gives 100,00. Only the rows with
// HESTUR Y are raised; the G row keeps 100,00 and the İ row 8,00.
TEST_F(PrintingScreenSheets, OneYearSheetRaisesRevaluationRowsAndCutsTheBase)
{
    dm.main().exec("UPDATE YDOR SET ORAN=15 WHERE DONEM='2023'"); // 10 for 2022, 15 for 2023
    declare("1", 51, 2024,
            {{"HESTUR", "Y"}, {"ARBIRDEG", 100}, {"VERMAT", 123456.78}, {"THKTUT", 246.91}, {"HESM2", 50},
             {"KULSEK", 1}, {"YUZOLC", 120}, {"HISNIS1", 1}, {"HISNIS2", 2}, {"BNARPAY1", 1}, {"BNARPAY2", 4},
             {"BYASI", 0}, {"ASPAY", 0}, {"MKOD", 1}, {"CKOD", 10}, {"ORAN", 2}, {"YDOR", 20}});
    // Input for the number formats: HESM2 0 prints blank, BYASI 8 prints while the 0 of the first
    // building does not, and 1234.56 is rounded to 1.234,6.
    declare("1", 52, 2024,
            {{"HESTUR", "G"}, {"ARBIRDEG", 100}, {"VERMAT", 1000}, {"THKTUT", 2}, {"HESM2", 0}, {"BYASI", 8},
             {"KULSEK", 2}, {"YUZOLC", 1234.56}});
    declare("2", 61, 2024, {{"HESTUR", "Y"}, {"ARBIRDEG", 80}, {"VERMAT", 8000}, {"THKTUT", 48}, {"HESM2", 100},
                            {"KULSEK", 1}});
    declare("3", 71, 2024, {{"HESTUR", "İ"}, {"ARBIRDEG", 8}, {"VERMAT", 500}, {"THKTUT", 1}, {"ACKOD", 1}});
    // Two rows that must stay off the sheet, one of another year and one of taxpayer 2. Either
    // would add a fifth entry to the columns.
    declare("1", 51, 2023, {{"HESTUR", "Y"}, {"ARBIRDEG", 100}, {"VERMAT", 77}});
    declare("1", 99, 2024, {{"MUKNO", 2}, {"VERMAT", 5}});
    // The unit VERMAT1 is cut down to: 123456.78 becomes 123.000,00, 8000 stays, and 500, less
    // than one unit, becomes 0,00.
    settings.ETANIM.VERYUV = *Money::parse("1000");

    const report::PageModel m = print(&TFRMBEYYAZ::BitBtn1, 2024, [](TFRMBEYYAZ& w) {
        w.EDUNV->setText("Gelir Müdürü");
        w.EDADI->setText("ZEYNEP KARA");
    });
    EXPECT_EQ(column(m, "EMTUR"), QStringList({"Bina", "Bina", "Arsa", "Arazi"}));
    EXPECT_EQ(column(m, "ARBIRDEG"), QStringList({"100,00", "100,00", "80,00", "8,00"}));
    EXPECT_EQ(column(m, "ARBIRDEG1"), QStringList({"125,00", "100,00", "100,00", "8,00"}));
    EXPECT_EQ(column(m, "VERMAT"), QStringList({"123.456,78", "1.000,00", "8.000,00", "500,00"}));
    EXPECT_EQ(column(m, "VERMAT1"), QStringList({"123.000,00", "1.000,00", "8.000,00", "0,00"}));
    EXPECT_EQ(column(m, "ACIK"), QStringList({"MESKEN", "İŞYERİ", "", "KIRAÇ"}));
    EXPECT_EQ(column(m, "BYASI"), QStringList({"", "8", "", ""}));
    EXPECT_EQ(column(m, "YUZOLC"), QStringList({"120", "1.234,6", "", ""}));
    EXPECT_EQ(column(m, "HESM2"), QStringList({"50", "", "100", ""}));
    EXPECT_EQ(column(m, "ASPAY").first(), "");
    EXPECT_EQ(column(m, "HIS").first(), "1/2");
    EXPECT_EQ(column(m, "ARPAY").first(), "1/4");
    EXPECT_EQ(column(m, "YDOR").first(), "20");
    EXPECT_EQ(column(m, "ORAN").first(), "2");
    EXPECT_EQ(column(m, "MAHALLE").first(), "MERKEZ");
    EXPECT_EQ(column(m, "BORC"), QStringList({"", "", "", ""}));
    const int last = int(m.pages.size()) - 1;
    EXPECT_EQ(at(m, last, "TOPHESM2"), "150,00");
    // The stored bases are added uncut: 123.456,78 + 1.000 + 8.000 + 500. TOPVERMAT1 adds the cut
    // ones: 123.000 + 1.000 + 8.000 + 0.
    EXPECT_EQ(at(m, last, "TOPVERMAT"), "132.956,78");
    EXPECT_EQ(at(m, last, "TOPVERMAT1"), "132.000,00");
    EXPECT_EQ(at(m, last, "TOPTHKTUT"), "297,91");
    EXPECT_EQ(at(m, last, "TOPBORC"), "0,00");
    EXPECT_EQ(at(m, last, "UNVAN"), "Gelir Müdürü");
    EXPECT_EQ(at(m, last, "ADSOYAD"), "ZEYNEP KARA");
    EXPECT_EQ(at(m, last, "lbluser"), "MEHMET ÖZ");
    EXPECT_EQ(at(m, 0, "QRBASLIK"), "ZERPA VERGİ DEĞERİ");
    EXPECT_EQ(at(m, 0, "QRKURUM"), "ÇAMLIK BELEDİYESİ");
    EXPECT_EQ(at(m, 0, "SOYAD"), "YILMAZ");
    EXPECT_EQ(at(m, 0, "ADI"), "AHMET");
    EXPECT_EQ(at(m, 0, "SICNO"), "101 / 1 / TC:12345678901");
    EXPECT_EQ(at(m, 0, "DYER"), "SİVAS / 04.03.1970");
    EXPECT_EQ(at(m, 0, "EIL"), "ANKARA / ÇANKAYA");
    EXPECT_EQ(at(m, 0, "VERYIL"), "2024");
    for (const QString& caption : TQRHESYAZ::columnTitles())
        EXPECT_TRUE(m.texts(0).contains(caption)) << caption.toStdString();
    EXPECT_TRUE(pdf_text::of(m).contains("ZERPA VERGİ DEĞERİ"));

    // In the first year of the period the sum is 0: the unit value stays as it is.
    declare("1", 51, 2022, {{"HESTUR", "Y"}, {"ARBIRDEG", 100}});
    const report::PageModel first = print(&TFRMBEYYAZ::BitBtn1, 2022);
    EXPECT_EQ(column(first, "ARBIRDEG1"), QStringList({"100,00"}));
}

TEST_F(PrintingScreenSheets, TheCoveringLetterStandsOnEveryPageOrOnNone)
{
    // Enough rows to run over to a second page with either header height. The size assertions
    // below end the test if they do not, because page 1 is read afterwards.
    for (int i = 0; i < 90; ++i) declare("1", 200 + i, 2024, {{"VERMAT", 1000}, {"HESTUR", "G"}});
    auto letterOn = [](bool on) {
        return [on](TFRMBEYYAZ& w) {
            w.CheckBox2->setChecked(on);
            w.EDSAYI->setText("45");
        };
    };
    const report::PageModel with = print(&TFRMBEYYAZ::BitBtn1, 2024, letterOn(true));
    const report::PageModel without = print(&TFRMBEYYAZ::BitBtn1, 2024, letterOn(false));
    ASSERT_GE(with.pages.size(), 2);
    ASSERT_GE(without.pages.size(), 2);
    const QString sentence = "1 Mükellef/Sicil numaralı AHMET YILMAZ adlı mükellefe ait gayrimenkul bildirimleri "
                             "aşağıda çıkarılmıştır. Gereğini arz ederim.";
    for (int page = 0; page < with.pages.size(); ++page) {
        SCOPED_TRACE(page);
        const QStringList texts = with.texts(page);
        EXPECT_TRUE(texts.contains("Konu :"));
        EXPECT_TRUE(texts.contains("Sayı :"));
        EXPECT_TRUE(texts.contains("Mükellefin Gayrimenkulleri"));
        EXPECT_TRUE(texts.contains("B.30.1/45"));
        EXPECT_TRUE(texts.contains("SOSYAL YARDIMLAŞMA ve DAYANIŞMA VAKFI BAŞKANLIĞI'na"));
        EXPECT_TRUE(texts.contains(QString(32, ' ') + "ÇANKAYA / ANKARA"));
        EXPECT_TRUE(texts.contains(sentence));
    }
    for (int page = 0; page < without.pages.size(); ++page) {
        SCOPED_TRACE(page);
        const QStringList texts = without.texts(page);
        EXPECT_FALSE(texts.contains("Konu :"));
        EXPECT_FALSE(texts.contains("Sayı :"));
        EXPECT_FALSE(texts.contains(sentence));
    }
    // The header is 260 pixels high with the letter and 90 without: the rows of a later page start
    // that much lower.
    const double top = with.named(1, "VERMAT").first().rect.top();
    const double topWithout = without.named(1, "VERMAT").first().rect.top();
    // 260 - 90 = 170 pixels at 96 to the inch, converted to millimetres: 170 * 25.4 / 96 is about
    // 44.98.
    EXPECT_NEAR(top - topWithout, 170 * 25.4 / 96, 0.01);
    // The title block and the headings only on the first page.
    EXPECT_EQ(with.named(0, "SOYAD").size(), 1);
    EXPECT_TRUE(with.named(1, "SOYAD").isEmpty());
}

// Each row is valued by the period its own year falls in: 2021 belongs to the one starting in
// 2018, 2022 and 2023 to the one starting in 2022. The one-year sheet stops its rate sum before
// the printed year; this list does not, so 2023 takes 30 percent here and not 10.
TEST_F(PrintingScreenSheets, YearRangeListTakesEachRowsOwnPeriod)
{
    // No unit value is declared for these rows; the list finds it through the street keys, 40 for
    // 2018 and 80 for 2022.
    const form_fixture::Columns street = {{"MKOD", 1}, {"CKOD", 10}};
    auto with = [](form_fixture::Columns c, const char* kind) {
        c.insert("HESTUR", QString::fromUtf8(kind));
        return c;
    };
    declare("1", 81, 2021, with(street, "Y"));
    declare("1", 81, 2022, with(street, "G"));
    declare("1", 81, 2023, with(street, "Y"));
    declare("1", 81, 2024, with(street, "Y")); // outside the range
    declare("3", 91, 2023, {{"ACKOD", 1}, {"HESTUR", "Y"}, {"VERMAT", 5000.5}});
    declare("3", 92, 2023, {{"ACKOD", 1}, {"HESTUR", "İ"}});
    const report::PageModel m = print(&TFRMBEYYAZ::BitBtn5, 2023, [](TFRMBEYYAZ& w) {
        w.EDYL1->setText("2021");
        w.EDYL2->setText("2023");
    });
    EXPECT_EQ(column(m, "YIL"), QStringList({"2021", "2022", "2023", "2023", "2023"}));
    // 2021: 40 of 2018 raised by 5 (2021); 2022: a general year, unraised; 2023: 80 of 2022 raised by
    // 10 + 20, the row's own year included; field land 8 of 2022 raised alike, a first declaration not.
    EXPECT_EQ(column(m, "ARBIRDEG1"), QStringList({"42,00", "80,00", "104,00", "10,40", "8,00"}));
    EXPECT_EQ(column(m, "VERMAT").at(3), "5.000,50");
    EXPECT_EQ(at(m, 0, "QRBASLIK"), "ZERPA VERGİ  LİSTESİ");
    EXPECT_EQ(at(m, 0, "VERYIL"), "2023");
    EXPECT_EQ(at(m, 0, "SICNO"), "101 / 1 / TC:12345678901");
    for (int page = 0; page < m.pages.size(); ++page)
        for (const QString& caption : TQRHESYAZ2::columnTitles())
            EXPECT_TRUE(m.texts(page).contains(caption)) << caption.toStdString();

    // Each start year, unit value and rate sum is read once per distinct key.
    dm.main().exec("UPDATE BEYAN SET YZDUR='1'");
    const YearRangeList list = yearRangeRows(dm.main(), 1, 2021, 2023, {});
    EXPECT_EQ(list.rows.size(), 5);
    // Three start years (for 2021, 2022 and 2023), three unit values (the street in 2018 and 2022,
    // the field land in 2022) and two rate sums serve five rows. A higher count means a value is
    // being read again for each row.
    EXPECT_EQ(list.lookups, 3 + 3 + 2);
}

// CheckBox1 picks the source of the four values. Ticked, the declared value of the first year is
// carried forward by the rates: 100.000 plus 10 percent is 110.000, plus 20 percent is 132.000.
// Not ticked, the VERMAT stored for each year is printed.
TEST_F(PrintingScreenSheets, PeriodSheetStoredAndRecomputed)
{
    declare("1", 101, 2022, {{"BEYAN", 100000}, {"VERMAT", 100000}});
    // BEYAN and VERMAT differ from here on, so reading the wrong column would show: neither
    // 105.000 nor 120.000 is in an expected result.
    declare("1", 101, 2023, {{"BEYAN", 105000}, {"VERMAT", 110000}});
    declare("1", 101, 2024, {{"BEYAN", 120000}, {"VERMAT", 132000}, {"THKTUT", 264}, {"ORAN", 2}, {"HESM2", 40}});
    // These two years belong to the period 2018 to 2021. They must not reach the sheet for 2024
    // and serve the print for 2020.
    declare("1", 101, 2019, {{"VERMAT", 5000}});
    declare("1", 101, 2020, {{"VERMAT", 6000}, {"BEYAN", 6000}});
    auto recompute = [](bool on) { return [on](TFRMBEYYAZ& w) { w.CheckBox1->setChecked(on); }; };

    const report::PageModel ticked = print(&TFRMBEYYAZ::BitBtn4, 2024, recompute(true));
    EXPECT_EQ(at(ticked, 0, "QRBASLIK"), "ZERPA VERGİ  BİLGİLER");
    EXPECT_EQ(at(ticked, 0, "H_VERMAT1"), "2022\nBeyan Değeri");
    EXPECT_EQ(at(ticked, 0, "H_VERMAT4"), "2025\nBeyan Değeri");
    EXPECT_EQ(at(ticked, 0, "H_THKTUT"), "2024\nVergi Tutarı");
    const QStringList values = {at(ticked, 0, "VERMAT1"), at(ticked, 0, "YDOR1"), at(ticked, 0, "VERMAT2"),
                                at(ticked, 0, "YDOR2"),   at(ticked, 0, "VERMAT3"), at(ticked, 0, "YDOR3"),
                                at(ticked, 0, "VERMAT4")};
    // The chain stops at the printed year: the 2024 rate and the 2025 value stay blank, although
    // the total TOPVERMAT4 prints 0,00. The stored sheet shows 0,00 in both places.
    EXPECT_EQ(values, QStringList({"100.000,00", "10,00", "110.000,00", "20,00", "132.000,00", "", ""}));
    EXPECT_EQ(at(ticked, 0, "ORAN"), "2,00");
    EXPECT_EQ(at(ticked, 0, "TOPVERMAT3"), "132.000,00");
    EXPECT_EQ(at(ticked, 0, "TOPVERMAT4"), "0,00");
    EXPECT_EQ(at(ticked, 0, "TOPTHKTUT"), "264,00");
    EXPECT_EQ(at(ticked, 0, "TOPHESM2"), "40,00");

    const report::PageModel stored = print(&TFRMBEYYAZ::BitBtn4, 2024, recompute(false));
    EXPECT_EQ(at(stored, 0, "H_VERMAT2"), "2023\nVergi Matrahı");
    EXPECT_EQ(QStringList({at(stored, 0, "VERMAT1"), at(stored, 0, "VERMAT2"), at(stored, 0, "VERMAT3"),
                           at(stored, 0, "VERMAT4"), at(stored, 0, "YDOR3")}),
              QStringList({"100.000,00", "110.000,00", "132.000,00", "0,00", "0,00"}));

    // A tax year of the older period: captions and values of that period.
    const report::PageModel older = print(&TFRMBEYYAZ::BitBtn4, 2020, recompute(false));
    EXPECT_EQ(at(older, 0, "H_VERMAT1"), "2018\nVergi Matrahı");
    EXPECT_EQ(at(older, 0, "H_THKTUT"), "2020\nVergi Tutarı");
    EXPECT_EQ(QStringList({at(older, 0, "VERMAT1"), at(older, 0, "VERMAT2"), at(older, 0, "VERMAT3"),
                           at(older, 0, "VERMAT4")}),
              QStringList({"0,00", "5.000,00", "6.000,00", "0,00"}));

    // The chain is computed once per row from three statements for the whole sheet.
    dm.main().exec("UPDATE BEYAN SET YZDUR='1'");
    // With property 101 this makes 21 rows for 2024. They are added after the UPDATE, so they have
    // to bring their own YZDUR.
    for (int i = 0; i < 20; ++i) declare("1", 300 + i, 2024, {{"VERMAT", 1}, {"YZDUR", "1"}});
    const PeriodSheet sheet = periodSheetRows(dm.main(), 1, 2024, 2022, {}, true, Money());
    EXPECT_EQ(sheet.rows.size(), 21);
    EXPECT_EQ(sheet.statements, 3);
}

// Without a row in VERDON the start year counts as 0, which the captions show as 0 to 3. The
// stored 120000 and 132000 must not appear under such headings: the values are 0,00, even VERMAT4,
// which is blank on the recomputed sheet of a known period.
TEST_F(PrintingScreenSheets, NoPeriodGivesYearsZeroToThreeAndZeroValues)
{
    dm.main().exec("DELETE FROM VERDON");
    declare("1", 101, 2024, {{"BEYAN", 120000}, {"VERMAT", 132000}});
    const report::PageModel m = print(&TFRMBEYYAZ::BitBtn4, 2024, [](TFRMBEYYAZ& w) { w.CheckBox1->setChecked(true); });
    EXPECT_EQ(at(m, 0, "H_VERMAT1"), "0\nBeyan Değeri");
    EXPECT_EQ(at(m, 0, "H_VERMAT4"), "3\nBeyan Değeri");
    EXPECT_EQ(QStringList({at(m, 0, "VERMAT1"), at(m, 0, "VERMAT2"), at(m, 0, "VERMAT3"), at(m, 0, "VERMAT4")}),
              QStringList({"0,00", "0,00", "0,00", "0,00"}));
}

// The rows are unmarked once the screen is open, since activation marks them. An empty selection
// still has to give one preview, with a total of 0,00 instead of a missing one.
TEST_F(PrintingScreenSheets, NoMarkedRowPrintsHeaderAndSummaryOnly)
{
    declare("1", 101, 2024, {{"VERMAT", 1000}});
    const report::PageModel m = print(&TFRMBEYYAZ::BitBtn1, 2024, [](TFRMBEYYAZ& w) { w.mnKaldr1Click(); });
    ASSERT_EQ(m.pages.size(), 1);
    EXPECT_TRUE(m.named(0, "VERMAT").isEmpty());
    EXPECT_EQ(at(m, 0, "TOPVERMAT"), "0,00");
    EXPECT_EQ(at(m, 0, "QRBASLIK"), "ZERPA VERGİ DEĞERİ");
}

} // namespace
