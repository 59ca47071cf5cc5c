/*
 * Runs the work screen's prints and their data readers against a fresh test database and compares
 * the results with worked amounts. The fixture sets up one taxpayer whose 2024 rows all belong to
 * voucher 70, and the tests add ledger lines, vouchers or declarations before reading again
 * through the same connection. Voucher data goes from a request through the fill function to a map
 * of label texts, while the list, the extract and the title-deed list are checked as text or
 * through scripted print dialogs. The settings are read once in the set-up, so a test that changes
 * the settings row afterwards works with the older copy.
 */
#include "declaration_screens/work_screen_prints.h"
#include "declaration_screens/single_work_screen.h"
#include "declaration_screens/work_screen_search.h"
#include "declaration_screens/tqrthkbyaz.h"
#include "definitions/revenue_accounts.h"
#include "pdf_text.h"
#include "work_screen_fixture.h"

#include "platform/report/scripted_print_dialogs.h"
#include "shell/global_settings.h"

#include <QFileInfo>
#include <QUuid>
#include "support/qt_app.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

using namespace declaration_screens;

namespace {

// Holds one connection and one settings object per test. GoogleTest builds a new fixture for each
// test, so rows or flags changed by one test do not reach the next.
class WorkScreenPrint : public ::testing::Test {
protected:
    // The order matters: the town's rows must exist before the updates below can change them, and
    // the settings row must hold its account codes before it is read.
    void SetUp() override
    {
        conn = testing_support::openFreshDatabase();
        work_fixture::addTown(*conn);
        // These codes name the tax accounts. The tests on other accounts rely on 30 and 31 being
        // left out of the voucher's other lines.
        conn->exec("UPDATE ETANIM SET BN='30', A1='31', A2='32'");
        // Read after the codes above are in place. The object is a copy in memory and does not
        // follow later changes to the settings row.
        settings = form_fixture::settingsOf(*conn);
        work_fixture::addVoucher(*conn, 70, 101, 1, QDate(2024, 3, 1));
        // 2024: building 11 residential at two rates, 12 business; voucher 70 holds a second save.
        conn->exec("UPDATE BEYAN SET KULSEK=22, ORAN=2, VERMAT=1000, THKTUT=2 WHERE EMHARNO=11 AND YIL=2024");
        // The half units here and the 0.3 below make a dropped or rounded fraction visible in the
        // totals.
        conn->exec("UPDATE BEYAN SET KULSEK=2, ORAN=4, VERMAT=500.5, THKTUT=2.25 WHERE EMHARNO=12 AND YIL=2024");
        // A second residential row with its own save number, 7, but the same voucher. It gives the
        // residential group two rates and makes the year total span two saves.
        form_fixture::addDeclaration(*conn, "1", 13, 2024,
                                     {{"BFISNO", 7}, {"THKFISNO", 70}, {"KULSEK", 22}, {"ORAN", 1}, {"VERMAT", 300},
                                      {"THKTUT", 0.3}});
        conn->exec("UPDATE BEYAN SET VERMAT=200, THKTUT=0.6, ORAN=3 WHERE EMHARNO=21 AND YIL=2024");
        conn->exec("UPDATE BEYAN SET VERMAT=100, THKTUT=0.2, ORAN=2 WHERE EMHARNO=32 AND YIL=2024");
    }
    // Builds what the screen hands to the voucher print. The person is read from the database on
    // each call, while the taxpayer's fields are fixed here, so a test can change one field of its
    // own copy.
    VoucherRequest request()
    {
        VoucherRequest r;
        r.taxpayer = {.MUKNO = 1, .TEKSICNO = 101, .ADI = "AHMET", .SOYADI = "YILMAZ", .TUR = "G", .KURUM = "",
                      .TCKNO = "12345678901", .DOSYANO = "D-1"};
        r.person = readPerson(*conn, 1);
        r.YIL = 2024;
        r.THKFISNO = 70;
        r.counters = {7, 8, 9, 10, 34};   // the screen's counters, whatever the rows say
        return r;
    }
    // Defines an account of type 2 and puts one line of it on voucher 70, for taxpayer 1 of person
    // 101. The account row gives the voucher line a name to print.
    void addAccount(const QString& code, const QString& name, double amount)
    {
        conn->exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI) VALUES ('2', :K, :N)", {{"K", code}, {"N", name}});
        work_fixture::Line l;
        l.THKFISNO = 70;
        l.YHKOD = code;
        l.TUTAR = amount;
        work_fixture::addLine(*conn, 101, 1, l);
    }
    std::unique_ptr<db::Connection> conn;
    shell::GlobalSettings settings;
};

// Traces the set-up's five rows into the voucher's four kinds and their totals.
TEST_F(WorkScreenPrint, VoucherRowsAddUpToTheTotals)
{
    const auto form = accrualVoucherFill(*conn, settings, request(), QDate(2024, 6, 3));
    ASSERT_TRUE(form.has_value());
    const auto l = voucherLabels(*form);
    EXPECT_EQ(l["YIL"], "2024");
    EXPECT_EQ(l["BEYTAR"], "01.03.2024");
    EXPECT_EQ(l["QRADSOY"], "AHMET YILMAZ");
    EXPECT_EQ(l["QRTCKNO"], "12345678901");
    EXPECT_EQ(l["BABA"], "ALİ");
    // The counts come from the request, 7 to 10 with 34 as their sum, although the database holds
    // far fewer rows.
    EXPECT_EQ(l["SAY1"], "7");
    EXPECT_EQ(l["SAY4"], "10");
    EXPECT_EQ(l["SAYTOP"], "34");
    // The two residential rows become one line: 1000 + 300 for the base, 2 + 0.3 for the tax, and
    // both rates joined with a slash, the lower one first.
    EXPECT_EQ(l["MATRAH1"], "1.300,00");
    EXPECT_EQ(l["ORAN1"], "1/2");
    EXPECT_EQ(l["VERTUT1"], "2,30");
    EXPECT_EQ(l["MATRAH2"], "500,50");
    EXPECT_EQ(l["VERTUT2"], "2,25");
    EXPECT_EQ(l["MATRAH3"], "200,00");
    EXPECT_EQ(l["MATRAH4"], "100,00");
    // Every 2024 row of the taxpayer: both saves.
    EXPECT_EQ(l["MATTOP"], "2.100,50");
    // 2 + 0.3 + 2.25 + 0.6 + 0.2 = 5.35. With no other accounts on the voucher the grand total
    // below is the same amount.
    EXPECT_EQ(l["VERTOP"], "5,35");
    EXPECT_EQ(l["DIGTOP"], "0,00");
    EXPECT_EQ(l["GENTOP"], "5,35");
}

// Six accounts are on the voucher and 30 is a tax account, so five remain: 10 + 1 + 2 + 3 + 4.5 =
// 20.50, and with the tax of 5.35 the grand total is 25.85.
TEST_F(WorkScreenPrint, OtherAccountsLeaveOutTheTaxAccountsOfTheSettings)
{
    addAccount("30", "EMLAK VERGİSİ", 5.35);
    addAccount("40", "ÇTV", 10);
    addAccount("41", "KÜLTÜR", 1);
    addAccount("42", "HARÇ A", 2);
    addAccount("43", "HARÇ B", 3);
    addAccount("44", "HARÇ C", 4.5);
    const auto form = accrualVoucherFill(*conn, settings, request(), QDate(2024, 6, 3));
    ASSERT_TRUE(form.has_value());
    EXPECT_EQ(form->other.size(), 5);
    const auto l = voucherLabels(*form);
    // The form keeps all five lines, but the voucher has labels for four. The fourth has to carry
    // what is left over, or the printed lines would not add up to their total.
    EXPECT_FALSE(l.contains("ACK5"));
    EXPECT_FALSE(l["ACK4"].isEmpty());
    EXPECT_EQ(l["DIGTOP"], "20,50");
    EXPECT_EQ(l["GENTOP"], "25,85");
    Money printed;
    // Adds up what a reader of the paper would see. The thousands dots are removed first so that
    // the text can be parsed as an amount.
    for (int i = 1; i <= 4; ++i) printed += *Money::parse(l["DTUT" + QString::number(i)].remove('.'));
    EXPECT_EQ(printed.toDisplay(), "20,50");
}

// "Kod Değiş" gives one of the settings' tax accounts a new code and moves the settings row with
// it; the settings the program read at its start (or another desk's) still name the old code. The
// voucher's other lines left out the tax accounts by those codes, so the tax lines now under the
// new code were listed among the other lines as well and the voucher's grand total held the tax
// twice. The print reads the accounts as the settings row names them now.
TEST_F(WorkScreenPrint, OtherAccountsLeaveOutTheTaxAccountsAfterOneTookANewCode)
{
    // Lines of accounts 30 and 31 are both on the voucher, so each tax account can be renumbered
    // in turn while the other one must stay left out as well.
    addAccount("30", "EMLAK VERGİSİ", 5.35);
    conn->exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI) VALUES ('2', '31', 'ARSA VERGİSİ')");
    work_fixture::Line plot;
    plot.THKFISNO = 70;
    plot.YHKOD = "31";
    plot.TUTAR = 0.6;
    work_fixture::addLine(*conn, 101, 1, plot);
    addAccount("40", "ÇTV", 10);
    const struct {
        const char* oldCode;
        const char* newCode;
    } cases[] = {{"30", "71"}, {"31", "72"}};
    // The cases build on each other: when 31 becomes 72, account 30 has already become 71. The
    // settings object is not read again between them, so it is out of date for both codes by the
    // second pass.
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.oldCode) + " -> " + k.newCode);
        QString reason;
        ASSERT_EQ(definitions::renumberAccount(*conn, k.oldCode, k.newCode, {}, {}, &reason),
                  definitions::Renumber::Done)
            << reason.toStdString();
        // The settings as read before the new code.
        const auto form = accrualVoucherFill(*conn, settings, request(), QDate(2024, 6, 3));
        ASSERT_TRUE(form.has_value());
        ASSERT_EQ(form->other.size(), 1);
        EXPECT_EQ(form->other[0].ACK.toStdString(), "ÇTV");
        const auto l = voucherLabels(*form);
        EXPECT_EQ(l["DIGTOP"], "10,00");
        // 10 from the one other account plus the declarations' tax of 5.35. The tax lines of 5.35
        // and 0.6 in the ledger do not enter this sum.
        EXPECT_EQ(l["GENTOP"], "15,35");
    }
}

// The screens' totals at the largest amounts a row can hold: each is the exact sum of the rows it
// stands for, as each row prints (a sum of doubles came through a kuruş or more off the rows).
TEST_F(WorkScreenPrint, EveryTotalIsTheExactSumOfItsRowsAtTheLargestAmounts)
{
    // The second case shows the carry: 0.01 + 999999999999.99 must give exactly 1000000000000.00.
    // The others add several amounts near the limit, where the rounding errors of doubles would
    // pile up.
    const struct {
        const char* name;
        QList<double> amounts;
    } cases[] = {
        {"eight rows of the largest amount", QList<double>(8, 999999999999.99)},
        {"a kuruş and the largest amount", {0.01, 999999999999.99}},
        {"the largest amounts with kuruş", {999999999999.99, 999999999999.97, 123456789012.34, 0.05}},
    };
    // The ledger lines fall due after the day, so the notice adds no charge to their sum.
    const shell::Clock clock = [] { return QDateTime(QDate(2024, 6, 3), QTime(10, 0)); };
    const shell::RateCache rates;
    const shell::CalculationSettings calculation;
    // Four decimals show every unit a Money holds, since one unit is a ten-thousandth. The
    // two-decimal display text could hide a small difference.
    const auto plain = [](const Money& m) { return m.toPlain(4).toStdString(); };
    conn->exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI) VALUES ('2', '40', 'ÇTV')");
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Removes the set-up's rows and those of the case before, so the expected sum consists
        // only of the amounts added below. Declarations of other years stay.
        conn->exec("DELETE FROM BEYAN WHERE MUKNO=1 AND YIL=2024");
        conn->exec("DELETE FROM THKTHS");
        // Each amount as a residential row's base and tax, and as a line of another account with
        // its VAT.
        Money rows;
        // Each amount is converted to Money before it is added, so the expected sum is built in
        // whole units and never passes through a sum of doubles.
        for (double amount : k.amounts) {
            form_fixture::addDeclaration(*conn, "1", 11, 2024,
                                         {{"BFISNO", 5}, {"THKFISNO", 70}, {"KULSEK", 22}, {"ORAN", 2},
                                          {"VERMAT", amount}, {"THKTUT", amount}});
            work_fixture::Line l;
            l.YHKOD = "40";
            l.VTAR = QDate(2024, 11, 30);
            l.TUTAR = amount;
            work_fixture::addLine(*conn, 101, 1, l);
            rows += Money::fromDouble(amount);
        }
        conn->exec("UPDATE THKTHS SET KDV=0.01");
        // One hundred units are 0.01, the VAT set on each line above. Eight rows therefore add 800
        // units, or 0.08.
        const Money withVat = rows + Money::fromUnits(100 * k.amounts.size());

        const QList<KindYearGroup> kinds = readKindYearGroups(*conn, 1);
        ASSERT_FALSE(kinds.isEmpty());
        // The newest year comes first, so index 0 is 2024 even though an older year is still in
        // the table.
        EXPECT_EQ(kinds[0].YIL, 2024);
        EXPECT_EQ(plain(kinds[0].VERMAT), plain(rows));
        EXPECT_EQ(plain(kinds[0].THKTUT), plain(rows));
        const SingleTotals totals = readSingleTotals(*conn, 1, 2024);
        EXPECT_EQ(plain(totals.VERMAT), plain(rows));
        EXPECT_EQ(plain(totals.THKTUT), plain(rows));
        const QList<YearGroup> years = readYearGroups(*conn, 1);
        ASSERT_FALSE(years.isEmpty());
        EXPECT_EQ(plain(years[0].THKTUT), plain(rows));

        const auto form = accrualVoucherFill(*conn, settings, request(), QDate(2024, 6, 3));
        ASSERT_TRUE(form.has_value());
        // Index 0 is the residential line, the only kind that has rows in this test.
        EXPECT_EQ(plain(form->tax[0].MATRAH), plain(rows));
        EXPECT_EQ(plain(form->tax[0].VERTUT), plain(rows));
        ASSERT_EQ(form->other.size(), 1);
        // The lines of one account are merged into a single voucher line, and its amount includes
        // the VAT.
        EXPECT_EQ(plain(form->other[0].DTUT), plain(withVat));

        const auto notice = unpaidDebtNotice(*conn, rates, calculation, 101, 1, clock);
        ASSERT_TRUE(notice.has_value());
        // The notice is compared with the sum without VAT, unlike the voucher line above. The
        // leading space keeps a longer number that merely ends in these digits from matching.
        EXPECT_TRUE(notice->contains(" " + rows.toDisplay() + " TL")) << notice->toStdString();
    }
}

// A year of 0 stands for an empty year list. The fill must return no value here instead of a
// voucher with zero totals.
TEST_F(WorkScreenPrint, EmptyYearListGivesNoVoucher)
{
    VoucherRequest r = request();
    r.YIL = 0;
    EXPECT_FALSE(accrualVoucherFill(*conn, settings, r, QDate(2024, 6, 3)).has_value());
}

TEST_F(WorkScreenPrint, ExtractShowsItsOwnersDeclaration)
{
    conn->exec("UPDATE BEYAN SET ASGARI=1234.5 WHERE EMHARNO=11 AND YIL=2024");
    // Building 11 moved to taxpayer 2, who declared it too.
    form_fixture::addDeclaration(*conn, "1", 11, 2024, {{"MUKNO", 2}, {"ASGARI", 99}});
    // Two declarations of building 11 exist for 2024, one by each taxpayer. As long as the
    // property row names taxpayer 1 the extract must take that one's 1234.5 and not the 99.
    auto row = extractRow(*conn, 1, 11, 2024);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(extractSentence(*row, 2024), "Bu Zerpaın 2024 yılı zerpa vergi değeri  1.234,50 TL dir.");
    // Only the owner on the property row changes. From here on the same building and year give
    // taxpayer 2 the value 99.
    conn->exec("UPDATE ZERPA SET MUKNO=2 WHERE EMHARNO=11");
    row = extractRow(*conn, 2, 11, 2024);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(extractSentence(*row, 2024), "Bu Zerpaın 2024 yılı zerpa vergi değeri  99,00 TL dir.");
    // A year without a declaration still gives a row, because the property exists and belongs to
    // the taxpayer. The sentence then shows zero.
    row = extractRow(*conn, 2, 11, 2025);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(extractSentence(*row, 2025), "Bu Zerpaın 2025 yılı zerpa vergi değeri  0,00 TL dir.");
    // The former owner gets no row, although the 2024 declaration under that number is still
    // stored.
    EXPECT_FALSE(extractRow(*conn, 1, 11, 2024).has_value());
}

TEST_F(WorkScreenPrint, TaxpayerAccrualListAsPdfText)
{
    conn->exec("UPDATE TAHAK SET ACIK='2024 EMLAK', TUTAR=1234.5 WHERE THKFISNO=70");
    // Voucher 72 has a higher number than 70 but an earlier date, so an order by number would give
    // a different list from an order by date.
    work_fixture::addVoucher(*conn, 72, 101, 1, QDate(2023, 2, 1));
    work_fixture::addVoucher(*conn, 73, 101, 1, QDate(2024, 9, 1));
    work_fixture::addVoucher(*conn, 74, 101, 2, QDate(2024, 9, 2));   // another taxpayer of the person
    work_fixture::Line paid;
    paid.THKFISNO = 70;
    paid.THSFISNO = 12;
    // Voucher 70 gets a line with a collection number and one without. A single paid line is
    // enough for the paid mark.
    work_fixture::addLine(*conn, 101, 1, paid);
    work_fixture::Line unpaid;
    unpaid.THKFISNO = 70;
    work_fixture::addLine(*conn, 101, 1, unpaid);
    unpaid.THKFISNO = 73;
    work_fixture::addLine(*conn, 101, 1, unpaid);
    // This line is paid too, but its type is 1. It must not mark voucher 72 as paid.
    work_fixture::Line otherType = paid;
    otherType.TUR = "1";
    otherType.THKFISNO = 72;
    work_fixture::addLine(*conn, 101, 1, otherType);

    const auto rows = taxpayerAccrualRows(*conn, 101, 1);
    ASSERT_EQ(rows.size(), 3);
    QStringList order, marks;
    for (const auto& r : rows) {
        order << QString::number(r.THKFISNO);
        marks << r.DUR;
    }
    // Oldest date first: February 2023, March 2024, September 2024. Voucher 74 is missing because
    // it belongs to another taxpayer number.
    EXPECT_EQ(order, QStringList({"72", "70", "73"}));
    EXPECT_EQ(marks, QStringList({"", "Ödendi", ""}));

    // Rendering lays out text with fonts, for which Qt needs an application object.
    ensureQApplication();
    shell::TaxpayerAccrualListForm form;
    form.printDate = QDate(2024, 6, 3);
    form.MUKNO = "1";
    form.ADSOY = "AHMET YILMAZ";
    form.ADRES = "KIZILAY GAZİ BULVARI";
    form.rows = rows;
    // Amounts in ten-thousandths: 1234.50 accrued, 234.50 paid and 1000.00 remaining. The form
    // receives these totals ready made, so they need not follow from the rows above.
    form.accrued = Money::fromUnits(12345000);
    form.paid = Money::fromUnits(2345000);
    form.remaining = Money::fromUnits(10000000);
    report::HeaderInfo header{"ÇAMLIK BELEDİYESİ", "MEHMET ÖZ", {}, form.printDate};
    const QString text = pdf_text::of(TQRTHKBYAZ(header).render(form));
    for (const QString& expected :
         {QString("ZERPA TAHAKKUK LİSTESİ"), QString("ÇAMLIK BELEDİYESİ"), QString("Mükellef No"),
          QString("AHMET YILMAZ"), QString("Tahakkuk Tarihi"), QString("Açıklama"), QString("01.03.2024"),
          QString("2024 EMLAK"), QString("1.234,50"), QString("Ödendi"), QString("Toplam Tahakkuk"),
          QString("1.234,50"), QString("Ödenen Miktar"), QString("234,50"), QString("Kalan Borç"), QString("1.000,00"),
          TQRTHKBYAZ::note(), QString("MEHMET ÖZ")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in " << text.toStdString();
    // Only voucher 70 carries the mark. The label of the paid total is a different word and does
    // not count.
    EXPECT_EQ(text.count("Ödendi"), 1);
}

// Runs the prints through each preview setting and through a cancelled printer set-up. It checks
// the outcome, the dialogs opened, the file written and the printing flag together, since an early
// return could leave one of them wrong.
TEST_F(WorkScreenPrint, OutputFollowsOnizAndACancelledPrinterChangesNothing)
{
    ensureQApplication();
    // The voucher layout belongs to the accruals; here a one-label stand-in shows what was filled.
    std::optional<shell::AccrualVoucherForm> rendered;
    // The registry is shared by the whole process and the callback keeps a reference to a local
    // variable, so the layout has to be removed again before this test ends.
    shell::ReportKit::instance().registerLayout(QString::fromLatin1(shell::kAccrualVoucherFormLayout),
                                                [&rendered](const std::any& value) {
                                                    rendered = std::any_cast<const shell::AccrualVoucherForm&>(value);
                                                    return report::PageModel{};
                                                });
    // The extract takes a full property row, so building 11 is picked from the same list the
    // screen would show.
    const auto property = readProperties(*conn, 1, PropertyFilter::All);
    const auto building = std::find_if(property.begin(), property.end(), [](const PropertyRow& p) { return p.EMHARNO == 11; });
    ASSERT_NE(building, property.end());
    // E previews, H prints, and another letter does neither but still counts as a finished run.
    // The last case cancels the set-up, and then the setting no longer matters.
    const struct {
        const char* oniz;
        bool accept;
        std::optional<report::PrintOutcome> outcome;
        int previews;
        bool printed;
    } cases[] = {
        {"E", true, report::PrintOutcome::Previewed, 1, false},
        {"H", true, report::PrintOutcome::Printed, 0, true},
        {"X", true, report::PrintOutcome::NotShown, 0, false},
        {"E", false, report::PrintOutcome::Cancelled, 0, false},
    };
    for (const auto& k : cases) {
        for (bool voucher : {true, false}) {
            SCOPED_TRACE(std::string(k.oniz) + (k.accept ? " accepted" : " cancelled") + (voucher ? " voucher" : " extract"));
            // New dialogs for each case, so the call count and the list of previews start empty.
            report::ScriptedPrintDialogs dialogs;
            dialogs.acceptSetUp = k.accept;
            // A unique name per case, so the check for the file cannot be met by one that an
            // earlier case left behind.
            dialogs.printToFile = testing_support::scratchFolder() + "/" + QUuid::createUuid().toString(QUuid::Id128) + ".pdf";
            settings.ETANIM.ONIZ = QString::fromLatin1(k.oniz);
            // The voucher leaves the flag false and the extract leaves it true. Starting from the
            // opposite value makes a missing assignment visible.
            const bool before = voucher;   // the opposite of what the print sets
            settings.PrintingInProgress = before;
            const auto outcome = voucher ? printAccrualVoucher(*conn, settings, request(), QDate(2024, 6, 3))
                                         : printPropertyExtract(*conn, settings, request().taxpayer, request().person,
                                                                *building, QDate(2024, 6, 3));
            EXPECT_EQ(outcome, k.outcome);
            EXPECT_EQ(dialogs.setUpCalls, 1);
            EXPECT_EQ(dialogs.previewed.size(), k.previews);
            EXPECT_EQ(QFileInfo::exists(dialogs.printToFile), k.printed && !voucher);
            // An accepted set-up flips the flag for the letter X as well, although nothing was
            // shown. After a cancel it keeps its starting value.
            EXPECT_EQ(settings.PrintingInProgress, k.accept ? !before : before);
        }
    }
    ASSERT_TRUE(rendered.has_value());
    EXPECT_EQ(rendered->YIL, "2024");

    // The title-deed list of the year group: the same rule, PrintingInProgress false once printed.
    for (bool accept : {true, false}) {
        report::ScriptedPrintDialogs dialogs;
        dialogs.acceptSetUp = accept;
        settings.ETANIM.ONIZ = "E";
        // Starts at true so that the change to false after an accepted print can be seen, and so
        // that a cancel is seen to leave it alone.
        settings.PrintingInProgress = true;
        const auto outcome = printTitleDeedList(*conn, settings, request().taxpayer, request().person, 2024,
                                                QDate(2024, 6, 3));
        EXPECT_EQ(outcome, accept ? report::PrintOutcome::Previewed : report::PrintOutcome::Cancelled);
        EXPECT_EQ(dialogs.previewed.size(), accept ? 1 : 0);
        EXPECT_EQ(settings.PrintingInProgress, !accept);
        if (accept) {
            const QString text = pdf_text::of(dialogs.previewed.first());
            EXPECT_TRUE(text.contains("ZERPA TAPU BİLGİLERİ"));
            EXPECT_TRUE(text.contains("AHMET YILMAZ"));
        }
    }
    {
        report::ScriptedPrintDialogs dialogs;
        // Year 0 ends the print before the printer set-up opens, so the user is not asked about a
        // list that has nothing in it.
        EXPECT_FALSE(printTitleDeedList(*conn, settings, request().taxpayer, request().person, 0, QDate(2024, 6, 3))
                         .has_value());
        EXPECT_EQ(dialogs.setUpCalls, 0);
    }

    // No year group: nothing filled, no dialog.
    report::ScriptedPrintDialogs dialogs;
    VoucherRequest none = request();
    none.YIL = 0;
    // Clears the form left by the runs above. Otherwise the last check could not tell an old fill
    // from a new one.
    rendered.reset();
    EXPECT_FALSE(printAccrualVoucher(*conn, settings, none, QDate(2024, 6, 3)).has_value());
    EXPECT_EQ(dialogs.setUpCalls, 0);
    EXPECT_FALSE(rendered.has_value());
    shell::ReportKit::instance().unregisterLayout(QString::fromLatin1(shell::kAccrualVoucherFormLayout));
}

} // namespace
