// The layouts of the service-of-notice screen as printed: the page texts the preview shows and
// the text of the PDF the printer gets.

#include "debts/tqrborclst.h"
#include "debts/tqrborclst1.h"
#include "debts/tqrihtar.h"
#include "debts/tqrteblig.h"
#include "debts/tqrteblig1.h"
#include "debts/tqrtebzarf.h"
#include "letter_fixture.h"
#include "platform/db/connection.h"
#include "platform/report/scripted_print_dialogs.h"
#include "shell/calculations.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QUuid>
#include <gtest/gtest.h>
#include <memory>

using namespace debts;
using namespace letter_fixture;

namespace {

Money lira(double n)
{
    return Money::fromDouble(n);
}

// The tests build a layout from values, wrap it in a LetterCompose with each() or one(), and hand
// that to printLetterPages. The result is then read back from dialogs: page models for a preview,
// or the text of the PDF for a print.
class LetterPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before fonts are measured or a printer is used, so this
        // comes first.
        ensureQApplication();
        connection = testing_support::openFreshDatabase();
        build(*connection);
        rates.reload(*connection);
        values.KURUM = "ZERPA BELEDİYESİ";
        values.serviceDate = "22.03.2024";
        values.heading = "TEBLIGATTIR";
        values.remark = "SON UYARI";
        values.officer = "MEHMET ÖZ";
        values.officerTitle = "ZABITA";
        values.user = "ALİ VELİ";
        // The cut-off is set in two places that must agree: here it decides which debt lines a
        // letter holds, and in run.selection it decides who gets a letter.
        options.cutOff = kCutOff;
        options.now = kNow;
        run.selection.cutOff = kCutOff;
        dialogs.printToFile = pdf();
    }

    static QString pdf()
    {
        // A new name for each call keeps a test from reading pages that an earlier print left in
        // the folder. Id128 gives the identifier as plain hex digits, without braces or dashes.
        return testing_support::scratchFolder() + "/" + QUuid::createUuid().toString(QUuid::Id128) + ".pdf";
    }

    template <class Layout>
    LetterCompose each(const Layout& layout)
    {
        // The layout is captured by value because callers pass a temporary, which is gone by the
        // time printLetterPages runs the compose. The options are reached through this, so they
        // count as they stand when the letter is composed.
        return composeEach(*connection, run, [this, layout](LetterPages& p, const OpenDebtHolder& h) {
            layout.write(p, letterContent(h, options, rates, settings));
        });
    }
    // Takes one holder by its number pair and leaves run out of it, so the selection plays no
    // part. The cut-off in options still limits the holder's lines.
    template <class Layout>
    LetterCompose one(const Layout& layout, qint64 mukno, qint64 teksicno)
    {
        return composeOne(*connection, mukno, teksicno, [this, layout](LetterPages& p, const OpenDebtHolder& h) {
            layout.write(p, letterContent(h, options, rates, settings));
        });
    }

    // The preview's document of a print.
    report::PageModel previewOf(const QString& title, const LetterCompose& compose)
    {
        // "E" sends the pages to the preview and "H" to the printer, as the outcomes expected here
        // and in printedPages show.
        const LetterPrintResult r = printLetterPages(title, "E", compose);
        EXPECT_EQ(r.outcome, report::PrintOutcome::Previewed);
        // A failed EXPECT doesn't end the function, so the empty list is caught before last() is
        // called on it. last() is needed because a test may preview several times with the same
        // dialogs.
        if (dialogs.previewed.isEmpty()) return {};
        return dialogs.previewed.last();
    }
    // The printed PDF's text, pages split.
    QStringList printedPages(const QString& title, const LetterCompose& compose)
    {
        const LetterPrintResult r = printLetterPages(title, "H", compose);
        EXPECT_EQ(r.outcome, report::PrintOutcome::Printed);
        // pdftotext ends each page with a form feed, so three pages split into four pieces, the
        // last one blank. Dropping it makes the size the page count. Text that couldn't be read
        // also leaves a single blank piece and so comes out as no pages.
        QStringList pages = pdfText(dialogs.printToFile).split(QChar('\f'));
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
        return pages;
    }
    static QString allText(const report::PageModel& m)
    {
        QStringList t;
        for (int i = 0; i < m.pages.size(); ++i) t += m.texts(i);
        return t.join('\n');
    }

    std::unique_ptr<db::Connection> connection;
    shell::RateCache rates;
    shell::CalculationSettings settings;
    // A layout receives these when it is built, so a test changes them first and then constructs
    // the layout.
    LetterPrintValues values;
    LetterOptions options;
    LetterRun run;
    // Stands in for the user and the printer: previewed collects the shown documents, printToFile
    // names the file a print writes, and acceptSetUp = false acts as leaving the printer set-up.
    report::ScriptedPrintDialogs dialogs;
};

TEST_F(LetterPrint, LetterWithItsTableHeadingAndTexts)
{
    // A heading other than the fixture's shows that the printed one is taken from values; the
    // check further down that "TEBLIGATTIR" is absent completes this.
    values.heading = "ÖDEME EMRİ";
    const report::PageModel m = previewOf(TQRTEBLIG::title(), one(TQRTEBLIG(values), 10, 201));
    ASSERT_EQ(m.pages.size(), 1);
    const QStringList t = m.texts(0);
    const LetterContent c = letterContent(*readLetterHolder(*connection, 10, 201), options, rates, settings);
    // contains() on a string list compares whole texts, so the leading space in " 1" and the
    // double spaces inside the sentences matter. The checks on PDF text elsewhere look for a part
    // of one long string instead.
    for (const QString& s : {QString("T.C."), QString("ZERPA BELEDİYESİ"), QString("ÖDEME EMRİ"), QString("Tarihi   :"),
                             QString("22.03.2024"), QString("Mükellef Numarası"), QString("10"),
                             QString("AHMET YILMAZ  /  ALİ"), QString("ABDİ PAŞA GÜL SKLALE APT K:5 D:3"),
                             QString("Sayın Mükellef"), QString("Gecikme cezaları ile toplam"), c.total().toDisplay(),
                             QString("TL.  Zerpa borcunuz  bulunmaktadır.  Borcunuzu 7 (Yedi) gün içerisinde"),
                             QString("Bilgilerinize..."), QString("ZABITA"), QString("MEHMET ÖZ"),
                             QString("İmza/Mühür"), QString("SON UYARI"), QString("ZEMO Yazılım"),
                             QString("ZERPA BORÇ LİSTESİ"), QString("Fiş No"), QString("Tahakkuk Yılı/Dön."),
                             QString(" 1"), QString("2023/1"), QString("31.05.2023"), QString("ARSA VERGİSİ"),
                             QString("240,00")})
        EXPECT_TRUE(t.contains(s)) << s.toStdString();
    EXPECT_FALSE(t.contains("TEBLIGATTIR"));
    EXPECT_FALSE(t.contains("500,00"));   // due after the cut-off
    EXPECT_FALSE(t.contains("30,00"));    // in a plan

    // Without the table: the letter alone, its total the same.
    values.withTable = false;
    // The charge switch stands in two places: the layout is given the one in values, and
    // letterContent computes by the one in options. They are changed together so that wording and
    // amount agree.
    values.computeCharge = false;
    options.computeCharge = false;
    const QStringList bare = previewOf(TQRTEBLIG::title(), one(TQRTEBLIG(values), 10, 201)).texts(0);
    EXPECT_FALSE(bare.contains("ZERPA BORÇ LİSTESİ"));
    EXPECT_FALSE(bare.contains("240,00"));
    EXPECT_TRUE(bare.contains("Gecikme cezası hariç,toplam"));
    EXPECT_TRUE(bare.contains("420,00"));
}

TEST_F(LetterPrint, BatchLettersAsPdfTextEachWithItsOwnAddressAndLines)
{
    const QStringList pages = printedPages(TQRTEBLIG1::title(), each(TQRTEBLIG1(values)));
    const QString text = pages.join('\n');
    ASSERT_FALSE(text.isEmpty()) << "pdftotext could not read the file";
    EXPECT_EQ(text.count("Sayın Mükellef"), 3);
    EXPECT_TRUE(text.contains("ABDİ PAŞA GÜL SKLALE APT K:5 D:3"));
    EXPECT_TRUE(text.contains("ACIBADEM ÇARŞI CD K:12"));
    EXPECT_TRUE(text.contains("BAHÇE DERE SK"));
    EXPECT_TRUE(text.contains("ARSA VERGİSİ"));
    EXPECT_TRUE(text.contains("HARÇ"));
    EXPECT_FALSE(text.contains("Genel Toplam"));
    // The letters follow one another without forced page breaks: without tables two share a page.
    values.withTable = false;
    const report::PageModel m = previewOf(TQRTEBLIG1::title(), each(TQRTEBLIG1(values)));
    // Three letters fill two pages, two on the first and one on the second. With their tables the
    // same letters take three pages, as the last cases of this fixture expect.
    ASSERT_EQ(m.pages.size(), 2);
    EXPECT_EQ(m.texts(0).count("Sayın Mükellef"), 2);
}

TEST_F(LetterPrint, EnvelopeOnePerPageWithIdentityPlaceAndPlainTotals)
{
    values.withTable = false;   // the envelope prints its table all the same
    const report::PageModel m = previewOf(TQRTEBZARF::title(), each(TQRTEBZARF(values)));
    ASSERT_EQ(m.pages.size(), 3);
    const QStringList first = m.texts(0);
    // The 390,00 is the sum of the table, 240 + 50 + 100. The plan's 30 is not in it, unlike the
    // 420 the letter names as principal.
    for (const QString& s : {QString("Zerpa Vergi Şefliği"), QString("T.C. Kimlik No :"), QString("12345678901"),
                             QString("KADIKÖY / İSTANBUL"), QString("TEBLIGATTIR"), QString("ZERPA BORÇ LİSTESİ"),
                             QString("TOPLAM"), QString("390,00")})
        EXPECT_TRUE(first.contains(s)) << s.toStdString();
    const LetterContent c = letterContent(*readLetterHolder(*connection, 10, 201), options, rates, settings);
    EXPECT_TRUE(first.contains(plainAmount(c.sumGEC())));
    EXPECT_TRUE(first.contains(plainAmount(c.sumTOPLAM())));
    // Plain amounts have a decimal comma but no thousands separator. The fixture's sums are too
    // small to show this, hence the separate figure.
    EXPECT_EQ(plainAmount(lira(1234.5)), "1234,50");
    // The taxpayer without a district: the province alone.
    const QStringList third = m.texts(2);
    EXPECT_TRUE(third.contains("İSTANBUL"));
    EXPECT_FALSE(third.contains("KADIKÖY / İSTANBUL"));
    // The plan-only taxpayer: an empty table with sums of 0.
    EXPECT_TRUE(m.texts(1).contains("0,00"));
    // And on paper.
    const QStringList pages = printedPages(TQRTEBZARF::title(), each(TQRTEBZARF(values)));
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains("12345678901"));
    EXPECT_TRUE(pages[0].contains("TOPLAM"));
}

TEST_F(LetterPrint, DebtListOfOneTaxpayerWithGrandTotalUserAndTheListAddress)
{
    // Taxpayer 40 is AHMET YILMAZ's (201) but his lines stand under AYŞE DEMİR (203).
    notice_fixture::addTaxpayer(*connection, 40, 201);
    notice_fixture::addVoucher(*connection, 40, 203, 40, {2024, 1, 5});
    notice_fixture::addLine(*connection, 203, 40, {40, 40, "01", "2024", 1, {2024, 1, 31}, 70, 0});
    // The holder is the pair 40 and 203. Number, name and address must come from 203, under whom
    // the lines stand, and not from 201, to whom the taxpayer record belongs; the last check rules
    // out 201's address.
    const report::PageModel m = previewOf(TQRBORCLST::title(), one(TQRBORCLST(values), 40, 203));
    ASSERT_EQ(m.pages.size(), 1);
    const QStringList t = m.texts(0);
    for (const QString& s : {QString("ZERPA BELEDİYESİ"), QString("ZERPA BORÇ LİSTESİ"), QString("Mükellef Sicil No:"),
                             QString("203"), QString("Adı ve Soyadı......:"), QString("AYŞE DEMİR"),
                             QString("BAHÇE DERE SK"), QString("Tarihi   :"), QString("22.03.2024"),
                             QString("Genel Toplam"), QString("70,00"), QString("User:"), QString("ALİ VELİ")})
        EXPECT_TRUE(t.contains(s)) << s.toStdString();
    EXPECT_FALSE(t.contains("ABDİ PAŞA GÜL SKLALE APT K:5 D:3"));
}

TEST_F(LetterPrint, TableHeadingComesAgainOnANewPage)
{
    // Seventy lines join the 80 already on voucher 3, enough to run past one page in both layouts.
    // Their numbers start at 100 to keep clear of those the fixture has used.
    for (int i = 0; i < 70; ++i)
        notice_fixture::addLine(*connection, 203, 30, {3, 100 + i, "01", "2023", i + 1, {2023, 12, 31}, 1, 0});
    const report::PageModel letter = previewOf(TQRTEBLIG::title(), one(TQRTEBLIG(values), 30, 203));
    ASSERT_GE(letter.pages.size(), 2);
    EXPECT_TRUE(letter.texts(1).contains("ZERPA BORÇ LİSTESİ"));
    EXPECT_TRUE(letter.texts(1).contains("Fiş No"));
    // On a new page the letter repeats the heading of its table but not its opening text. The debt
    // list below repeats the taxpayer's details as well.
    EXPECT_FALSE(letter.texts(1).contains("Sayın Mükellef"));
    const report::PageModel list = previewOf(TQRBORCLST::title(), one(TQRBORCLST(values), 30, 203));
    ASSERT_GE(list.pages.size(), 2);
    EXPECT_TRUE(list.texts(1).contains("Mükellef Sicil No:"));
    EXPECT_TRUE(list.texts(1).contains("Tahakkuk Yılı/Dön."));
    // The grand total belongs after the last line, so it must be missing from the first page and
    // present on the last.
    EXPECT_FALSE(list.texts(0).contains("Genel Toplam"));
    EXPECT_TRUE(list.texts(list.pages.size() - 1).contains("Genel Toplam"));
}

TEST_F(LetterPrint, BatchDebtListsThreeSectionsWithoutGrandTotal)
{
    const QString text = printedPages(TQRBORCLST1::title(), each(TQRBORCLST1(values))).join('\n');
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(text.count("BORÇ LİSTESİ"), 3 + 3);   // each section's title and its table's heading
    // The user line is printed once for each taxpayer's section, not once for the whole batch,
    // although the three sections fit on one page.
    EXPECT_EQ(text.count("User:"), 3);
    EXPECT_FALSE(text.contains("Genel Toplam"));
    EXPECT_TRUE(text.contains("ABDİ PAŞA GÜL SKLALE APT K:5 D:3"));
    EXPECT_TRUE(text.contains("BAHÇE DERE SK"));
    EXPECT_TRUE(text.contains("ÇINAR LTD"));
}

TEST_F(LetterPrint, WarningLetterOnePerPage)
{
    values.agent = "AV. KEMAL SARI, ADLİYE CD 3";
    const TQRIHTAR layout(values);
    // each() can't be used here because this layout is written from warningContent, not
    // letterContent. The layout may be captured by reference, since it is a local that outlives
    // the compose.
    const LetterCompose compose = composeEach(*connection, run, [&](LetterPages& p, const OpenDebtHolder& h) {
        layout.write(p, warningContent(h, options, rates, settings));
    });
    const report::PageModel m = previewOf(TQRIHTAR::title(), compose);
    ASSERT_EQ(m.pages.size(), 3);
    const QStringList t = m.texts(0);
    for (const QString& s : {QString("İHTARNAMEDİR"), QString("İHTAR EDEN               :"), QString("ZERPA BELEDİYESİ"),
                             QString("AV. KEMAL SARI, ADLİYE CD 3"), QString("AHMET YILMAZ"), QString("ALİ"),
                             QString("ABDİ PAŞA GÜL SK LALE APT  K:5 D:3"), QString("MEHMET ÖZ"), QString("ZABITA"),
                             QString("SON UYARI"), QString("User:"), QString("ALİ VELİ")})
        EXPECT_TRUE(t.contains(s)) << s.toStdString();
    // The service date appears three times and the total, checked below, twice. Counting catches a
    // lost repetition, which contains() would miss.
    EXPECT_EQ(t.count("22.03.2024"), 3);
    const WarningContent w = warningContent(*readLetterHolder(*connection, 10, 201), options, rates, settings);
    EXPECT_EQ(t.count(w.total().toDisplay()), 2);
    EXPECT_TRUE(m.texts(1).contains("ACIBADEM ÇARŞI CD  K:12"));
    EXPECT_TRUE(m.texts(1).contains("300,00"));
}

TEST_F(LetterPrint, CancelPrintsNothingMoreAndCancelledSetUpNothingAtAll)
{
    int asked = 0;
    // The first question already gets false, since 1 < 1 fails. One letter still comes out, so
    // progress is asked after a letter is written and not before it.
    const LetterProgress stopAfterFirst = [&](int) { return ++asked < 1; };
    LetterPrintResult r = printLetterPages(TQRTEBZARF::title(), "H", each(TQRTEBZARF(values)), stopAfterFirst);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.letters, 1);
    EXPECT_EQ(r.pages, 1);
    // The letter finished before the stop is still printed, and the file agrees with the counts in
    // the result.
    EXPECT_EQ(pdfText(dialogs.printToFile).count("T.C. Kimlik No :"), 1);
    // A cancelled preview run shows nothing.
    asked = 0;
    // The preview treats the same stop differently: the letter already composed is dropped and no
    // document is shown.
    r = printLetterPages(TQRTEBZARF::title(), "E", each(TQRTEBZARF(values)), stopAfterFirst);
    EXPECT_TRUE(r.cancelled);
    EXPECT_TRUE(dialogs.previewed.isEmpty());
    // The printer set-up left without a printer: nothing is composed.
    dialogs.acceptSetUp = false;
    bool composed = false;
    // This compose does nothing but record that it was called. A refused set-up is reported
    // through outcome, while a stopped run is reported through the cancelled flag.
    r = printLetterPages("X", "E", [&](LetterPages&, const LetterProgress&) {
        composed = true;
        return 0;
    });
    EXPECT_EQ(r.outcome, report::PrintOutcome::Cancelled);
    EXPECT_FALSE(composed);
}

TEST_F(LetterPrint, EveryLayoutOnPaperCarriesItsTexts)
{
    values.agent = "AV. KEMAL SARI";
    // The warning layout needs a name because its lambda refers to it when the cases are printed,
    // after the list is built. The other layouts are temporaries that each() and one() copy.
    const TQRIHTAR warning(values);
    struct Case {
        QString title;
        LetterCompose compose;
        int pages;
        QStringList texts;
    };
    const QList<Case> cases = {
        {TQRTEBLIG::title(), one(TQRTEBLIG(values), 10, 201), 1,
         {"TEBLIGATTIR", "Sayın Mükellef", "ZERPA BORÇ LİSTESİ", "ARSA VERGİSİ", "ZEMO Yazılım"}},
        {TQRTEBLIG1::title(), each(TQRTEBLIG1(values)), 3, {"ÇINAR LTD", "AYŞE DEMİR", "HARÇ"}},
        {TQRTEBZARF::title(), each(TQRTEBZARF(values)), 3, {"Zerpa Vergi Şefliği", "KADIKÖY / İSTANBUL", "TOPLAM"}},
        {TQRBORCLST::title(), one(TQRBORCLST(values), 10, 201), 1, {"Genel Toplam", "User:", "ALİ VELİ", "240,00"}},
        {TQRBORCLST1::title(), each(TQRBORCLST1(values)), 1, {"BORÇ LİSTESİ", "Mükellef Sicil No:", "80,00"}},
        {TQRIHTAR::title(), composeEach(*connection, run, [&](LetterPages& p, const OpenDebtHolder& h) {
             warning.write(p, warningContent(h, options, rates, settings));
         }), 3, {"İHTARNAMEDİR", "AV. KEMAL SARI", "Zerpa borcunun ödenmesi hakkında."}},
    };
    for (const Case& c : cases) {
        // Each case prints to its own file, so the texts of one layout can't satisfy the checks of
        // the next.
        dialogs.printToFile = pdf();
        const QStringList pages = printedPages(c.title, c.compose);
        EXPECT_EQ(pages.size(), c.pages) << c.title.toStdString();
        const QString text = pages.join('\n');
        for (const QString& t : c.texts) EXPECT_TRUE(text.contains(t)) << c.title.toStdString() << ": " << t.toStdString();
    }
}

TEST_F(LetterPrint, StreamedPagesAreNotKept)
{
    int handed = 0;
    int largest = 0;
    // The callback receives finished pages as they come, and the false asks for them not to be
    // kept. This is what holds memory down in a long batch.
    LetterPages pages("T", [&](const report::PageModel& m, int) {
        ++handed;
        largest = std::max(largest, int(m.pages.size()));
    }, false);
    const TQRTEBZARF layout(values);
    // The compose is called directly, without printLetterPages, so that the pages object can be
    // examined afterwards. The empty progress means nobody is asked whether to stop, and the run
    // goes to its end.
    each(layout)(pages, {});
    const report::PageModel rest = pages.finish();
    // Three envelopes arrive in three calls with one page each. If pages piled up, the largest
    // model would grow to 2 or 3.
    EXPECT_EQ(handed, 3);
    EXPECT_EQ(largest, 1);
    EXPECT_TRUE(rest.pages.isEmpty());
    // The looks of a thousand letters are kept once.
    EXPECT_LT(rest.sources.size(), 30);
}

} // namespace
