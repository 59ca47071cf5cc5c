/*
 * Checks the readers behind the work screen: finding and paging taxpayers, the person panel, the
 * property and declaration lists, the counters, the debt notice and the rights that enable
 * commands. The tests share a small town of fixed rows, loaded into a fresh database before each
 * one, and the expected numbers refer to those rows. Derived fixtures add charge rates with a
 * fixed clock for the notice, or a login whose rights are stored and loaded again for each case.
 * Stored letters and their display texts are checked directly on row objects where no database is
 * needed.
 */
#include "declaration_screens/work_screen_search.h"

#include "support/test_database.h"
#include "work_screen_fixture.h"

#include "shell/global_settings.h"

#include <gtest/gtest.h>

using namespace declaration_screens;

namespace {

// Base of the other fixtures here. Taxpayers 1 and 4 belong to the same person, and taxpayer 3 has
// no person at all, which several tests use as their empty case.
class WorkScreenSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = testing_support::openFreshDatabase();
        work_fixture::addTown(c());
    }
    db::Connection& c() { return *conn; }
    std::unique_ptr<db::Connection> conn;
};

// Reduces rows to their taxpayer numbers, in the order received, so one comparison covers both the
// content and the order.
QList<qint64> numbers(const QList<TaxpayerRow>& rows)
{
    QList<qint64> out;
    for (const auto& r : rows) out << r.MUKNO;
    return out;
}

// Pages are cut by taxpayer number and not by row position: the forward page starts after a given
// number, the backward page ends before one.
TEST_F(WorkScreenSearch, ListModePagesTaxpayersByNumberWithTheirNames)
{
    const auto all = taxpayerPage(c());
    EXPECT_EQ(numbers(all), (QList<qint64>{1, 2, 3, 4}));
    EXPECT_EQ(all[0].BILGI(), "AHMET YILMAZ");
    EXPECT_EQ(all[1].BILGI(), "ÇINAR LTD");
    EXPECT_EQ(all[2].BILGI(), "");   // no registry row: neither a name nor an organisation
    EXPECT_EQ(all[0].TCKNO, "12345678901");
    EXPECT_EQ(all[0].DOSYANO, "D-1");

    // The second argument is the last number already shown and the third is the page size. Passing
    // 2 therefore continues with 3, and passing the highest number gives an empty page.
    EXPECT_EQ(numbers(taxpayerPage(c(), 0, 2)), (QList<qint64>{1, 2}));
    EXPECT_EQ(numbers(taxpayerPage(c(), 2, 2)), (QList<qint64>{3, 4}));
    EXPECT_TRUE(taxpayerPage(c(), 4, 2).isEmpty());
    // The two nearest numbers below 4, still in ascending order. A query that took the first two
    // below 4 would return 1 and 2.
    EXPECT_EQ(numbers(taxpayerPageBefore(c(), 4, 2)), (QList<qint64>{2, 3}));
    EXPECT_TRUE(taxpayerPageBefore(c(), 1, 2).isEmpty());

    // Gaps in the numbers: the page before still holds a whole page.
    c().exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO) VALUES (100, 0)");
    c().exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO) VALUES (1000, 0)");
    // Subtracting the page size from 5000 would start at 4997 and find nothing. The page has to be
    // counted in existing rows, which gives 4, 100 and 1000.
    EXPECT_EQ(numbers(taxpayerPageBefore(c(), 5000, 3)), (QList<qint64>{4, 100, 1000}));
    // Ten rows are asked for, but only five lie below 1000, so the page is shorter.
    EXPECT_EQ(numbers(taxpayerPageBefore(c(), 1000, 10)), (QList<qint64>{1, 2, 3, 4, 100}));
    EXPECT_EQ(numbers(taxpayerPage(c(), 4, 2)), (QList<qint64>{100, 1000}));
}

// Runs both ways of searching over the same inputs. They must agree on whether there is a match,
// and locating must land on the lowest number of the full result.
TEST_F(WorkScreenSearch, RecordModeSearchesAndListModeLocates)
{
    struct Case {
        const char* what;
        QChar mode;
        QString value;
        QList<qint64> found;   // record mode: every match by number
    };
    // The number modes accept surrounding blanks and give nothing for text that is not a number.
    // The identity mode compares the text as typed, so a percent sign matches only itself and an
    // empty value does not match taxpayers without an identity number.
    const QList<Case> cases = {
        {"taxpayer number", 'M', "2", {2}},
        {"taxpayer number with blanks", 'M', " 4 ", {4}},
        {"registry number lists every taxpayer of the person", 'S', "101", {1, 4}},
        {"registry number 0", 'S', "0", {3}},
        {"identity number of eleven digits", 'T', "12345678901", {1, 4}},
        {"unknown taxpayer", 'M', "99", {}},
        {"not a number", 'M', "1'; DELETE FROM MUKELLEF", {}},
        {"identity as typed, no wildcard", 'T', "1234567890%", {}},
        {"empty identity", 'T', "", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(numbers(searchTaxpayers(c(), searchModeOf(k.mode), k.value)), k.found);
        const auto located = locateTaxpayer(c(), searchModeOf(k.mode), k.value);
        // An assertion rather than an expectation, because the check below takes the first element
        // of the expected list, which must not be empty.
        ASSERT_EQ(located.has_value(), !k.found.isEmpty());
        if (located) {
            EXPECT_EQ(located->MUKNO, k.found.first());   // the first match by number
        }
    }
    // All four taxpayers are still there, so the text with the DELETE statement was not run as
    // SQL.
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM MUKELLEF").toInt(), 4);
}

// Covers the joined texts of the panel, then the cases with no person and no taxpayer, and last
// the letters behind the two coded fields.
TEST_F(WorkScreenSearch, PersonPanelTextsAndTheirDisplayRules)
{
    const PersonDetails p = readPerson(c(), 1);
    ASSERT_TRUE(p.found);
    EXPECT_EQ(p.EVADR(), "KIZILAY GAZİ BULVARI  No:12 D:3 ÇANKAYA");
    EXPECT_EQ(p.DYTAR(), "SİVAS/04.03.1970");
    EXPECT_EQ(p.BABA, "ALİ");
    EXPECT_EQ(p.TEL1, "3121234567");
    EXPECT_EQ(p.durumText(), "Şehit A.");
    EXPECT_EQ(p.cinsText(), "Erkek");

    // District code 1 exists only in province 06: a join by code alone would double rows elsewhere.
    c().exec("INSERT INTO ILCE (ILKOD, ILCEKOD, ILCE) VALUES ('34', 1, 'ADALAR')");
    // The address must stay the same now that two provinces have a district 1. The join therefore
    // needs the province code as well as the district code.
    EXPECT_EQ(readPerson(c(), 1).EVADR(), "KIZILAY GAZİ BULVARI  No:12 D:3 ÇANKAYA");

    // Taxpayer 3 exists, so the result counts as found even without a person. The address then
    // consists only of its fixed separators, three blanks, and is not an empty string.
    const PersonDetails none = readPerson(c(), 3);
    EXPECT_TRUE(none.found);
    EXPECT_EQ(none.EVADR(), "   ");
    // Found is false only when the taxpayer number itself is unknown.
    EXPECT_FALSE(readPerson(c(), 99).found);

    struct Shown {
        const char* stored;
        const char* durum;
        const char* cins;
    };
    // The same letter goes into both fields because each field has its own table: E means one
    // thing as a status and another as a sex. A letter that a table does not know is shown
    // unchanged, as K is for the status, and an empty one stays empty.
    for (const Shown& s : {Shown{"E", "Emekli", "Erkek"}, Shown{"N", "Normal", "N"}, Shown{"Ö", "Özürlü", "Ö"},
                           Shown{"K", "K", "Kadın"}, Shown{"", "", ""}}) {
        PersonDetails d;
        // Some stored letters take two bytes in UTF-8, so they have to be decoded as UTF-8 to
        // become one character.
        d.DURKOD = QString::fromUtf8(s.stored);
        d.CINS = QString::fromUtf8(s.stored);
        EXPECT_EQ(d.durumText(), QString::fromUtf8(s.durum)) << s.stored;
        EXPECT_EQ(d.cinsText(), QString::fromUtf8(s.cins)) << s.stored;
    }
}

// Taxpayer 1 owns six properties, four open and two closed. The two filters must split them
// without overlap, and the display texts are then checked on rows of each kind.
TEST_F(WorkScreenSearch, PropertyListFiltersOrderAndDisplay)
{
    auto numbersOf = [](const QList<PropertyRow>& rows) {
        QList<qint64> out;
        for (const auto& r : rows) out << r.EMHARNO;
        return out;
    };
    // Closed first (KAPALI DESC), then kind and number; an empty KAPALI is open.
    EXPECT_EQ(numbersOf(readProperties(c(), 1, PropertyFilter::Open)), (QList<qint64>{11, 12, 21, 32}));
    EXPECT_EQ(numbersOf(readProperties(c(), 1, PropertyFilter::Closed)), (QList<qint64>{13, 31}));
    EXPECT_EQ(numbersOf(readProperties(c(), 1, PropertyFilter::All)).size(), 6);
    EXPECT_TRUE(readProperties(c(), 3, PropertyFilter::All).isEmpty());

    // The indexes below follow the order checked above: 0 and 1 are buildings, 2 is the plot. In
    // the closed list index 1 is field 31.
    const auto open = readProperties(c(), 1, PropertyFilter::Open);
    EXPECT_EQ(open[0].kindText(), "Bina");
    EXPECT_EQ(open[0].ACK(), "MESKEN");
    EXPECT_EQ(open[0].KDNO(), "5/3");
    EXPECT_EQ(open[0].MAHALLE, "MERKEZ");
    EXPECT_EQ(open[0].CADDE, "ATATÜRK CADDESİ");
    EXPECT_EQ(open[0].ACIK, "ÖN CEPHE");
    EXPECT_EQ(open[0].closedText(), "");
    EXPECT_EQ(open[1].ACK(), "İŞYERİ");
    EXPECT_EQ(open[2].kindText(), "Arsa");
    // A plot has no usage, so its description is empty, while a building shows its usage and a
    // field shows its own class.
    EXPECT_EQ(open[2].ACK(), "");
    EXPECT_EQ(open[2].PAFADA(), "P1/30/5");
    const auto closed = readProperties(c(), 1, PropertyFilter::Closed);
    EXPECT_EQ(closed[1].kindText(), "Arazi");
    EXPECT_EQ(closed[1].ACK(), "TABAN");
    EXPECT_EQ(closed[1].closedText(), "Kapalı");
}

// One group stands for one save of one year. The year 2024 has two saves and 2023 has one, which
// makes three groups.
TEST_F(WorkScreenSearch, YearGroupsRowsAndDisplay)
{
    const auto groups = readYearGroups(c(), 1);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].YIL, 2024);
    // Within a year the later save comes first, so save 6 stands above save 5.
    EXPECT_EQ(groups[0].BFISNO, 6);
    EXPECT_EQ(groups[0].THKFISNO, 71);
    EXPECT_EQ(groups[0].THKTUT.toDisplay(), "10,00");
    EXPECT_EQ(groups[1].BFISNO, 5);
    // The total of save 5 covers two rows: the first is 100.25, as checked below, which leaves
    // 50.50 for the second.
    EXPECT_EQ(groups[1].THKTUT.toDisplay(), "150,75");
    EXPECT_EQ(groups[2].YIL, 2023);
    EXPECT_TRUE(readYearGroups(c(), 3).isEmpty());

    // Year and save number together select a group's rows. Either one alone would mix in rows of
    // another group.
    const auto rows = readDeclarationRows(c(), 1, 2024, 5);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].EMHARNO, 11);
    EXPECT_EQ(rows[0].APTKDNO(), "GÜL APT. No:5/3");
    EXPECT_EQ(rows[0].ACK(), "MESKEN");
    EXPECT_EQ(rows[0].hesturText(), "İlk");
    EXPECT_EQ(rows[0].THKTUT.toDisplay(), "100,25");
    // A building without a door number shows only its name, with no number label left hanging
    // after it.
    EXPECT_EQ(rows[1].APTKDNO(), "ÇARŞI");
    EXPECT_EQ(rows[1].hesturText(), "YDO");
    const auto other = readDeclarationRows(c(), 1, 2024, 6);
    ASSERT_EQ(other.size(), 2);
    // A code without a display text is shown as stored, so an unexpected value stays visible on
    // the screen.
    EXPECT_EQ(other[0].hesturText(), "X");
    EXPECT_EQ(other[1].ACK(), "SULAK");
    EXPECT_EQ(other[1].kindText(), "Arazi");

    struct Hestur {
        const char* stored;
        const char* shown;
    };
    for (const Hestur& h : {Hestur{"G", "Gen"}, Hestur{"M", "Muaf"}, Hestur{"", ""}}) {
        DeclarationRow r;
        r.HESTUR = QString::fromUtf8(h.stored);
        EXPECT_EQ(r.hesturText(), QString::fromUtf8(h.shown));
    }
}

// The five figures are residential, business, plot, field and their sum. The declaration counters
// take a whole year across its saves, while the property counters take only open properties.
TEST_F(WorkScreenSearch, CountersByUsageNameSubtractionAndBothSaves)
{
    struct Case {
        const char* what;
        Counters got;
        Counters expected;
    };
    // The counters are read while this list is built, so the buildings added further down do not
    // affect these cases.
    const QList<Case> cases = {
        // Open properties: 11 residential, 12 business, 21 plot, 32 field; 13 and 31 closed.
        {"properties of taxpayer 1", propertyCounters(c(), 1), Counters{1, 1, 1, 1, 4}},
        // Both saves of 2024: buildings 11 and 12, plot 21, field 32.
        {"declarations 2024", declarationCounters(c(), 1, 2024), Counters{1, 1, 1, 1, 4}},
        {"declarations 2023", declarationCounters(c(), 1, 2023), Counters{1, 0, 0, 0, 1}},
        {"no properties", propertyCounters(c(), 3), Counters{}},
        {"no declarations", declarationCounters(c(), 1, 2020), Counters{}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(k.got, k.expected);
    }
    // A usage whose name holds MESKEN counts as residential; a building without usage as business.
    c().exec("INSERT INTO KULSEK (KSKOD, KULSEK, VERGI) VALUES (9, 'LÜKS MESKEN', 'H')");
    form_fixture::addProperty(c(), "1", 14, {{"KULSEK", 9}});
    // A null usage matches no usage row. The building must still be counted, or the first four
    // figures would no longer add up to the total.
    form_fixture::addProperty(c(), "1", 15, {{"KULSEK", QVariant()}});
    // Building 14 raises residential to 2 and building 15 raises business to 2. With the plot and
    // the field the sum is 6.
    EXPECT_EQ(propertyCounters(c(), 1), (Counters{2, 2, 1, 1, 6}));
}

// Adds what the charge calculation needs: an account, a rate in force since 2020 and a voucher
// dated 1 March 2024. The clock stands still at 15 June 2024, so which lines are overdue does not
// depend on the day the tests run.
class WorkScreenNotice : public WorkScreenSearch {
protected:
    void SetUp() override
    {
        // The base must run first, because it opens the connection that the voucher below is
        // written to.
        WorkScreenSearch::SetUp();
        rates.setAccounts({shell::RateCache::Account{"2", "01", false, 0, true}});
        rates.setRates({shell::RateCache::Rate{QDate(2020, 1, 1), 5.0}});
        work_fixture::addVoucher(c(), 70, 101, 1, QDate(2024, 3, 1));
    }
    // Reads the ledger again on each call, so a test can add or delete lines and ask once more.
    std::optional<QString> notice() { return unpaidDebtNotice(c(), rates, settings, 101, 1, clock); }
    shell::RateCache rates;
    shell::CalculationSettings settings;
    shell::Clock clock = [] { return QDateTime(QDate(2024, 6, 15), QTime(10, 0)); };
};

// The notice sums unpaid lines. Neither counted line here carries a charge: one falls due after
// the clock's day, and the other is overdue but belongs to an instalment plan.
TEST_F(WorkScreenNotice, NoticeWithoutChargeForFutureAndInstalmentLines)
{
    // With a voucher but no ledger lines there is no debt, and so no notice text at all.
    EXPECT_FALSE(notice().has_value());
    using work_fixture::Line;
    work_fixture::addLine(c(), 101, 1, Line{.VTAR = QDate(2024, 11, 30), .TUTAR = 1000});
    work_fixture::addLine(c(), 101, 1, Line{.VTAR = QDate(2024, 1, 31), .TUTAR = 234.5, .TAKFISNO = 7});
    // Not counted: a paid line, another revenue type, another taxpayer number of the person.
    work_fixture::addLine(c(), 101, 1, Line{.VTAR = QDate(2024, 1, 31), .TUTAR = 500, .THSFISNO = 9});
    work_fixture::addLine(c(), 101, 1, Line{.TUR = "1", .VTAR = QDate(2024, 1, 31), .TUTAR = 300});
    work_fixture::addLine(c(), 101, 4, Line{.VTAR = QDate(2024, 1, 31), .TUTAR = 300});
    ASSERT_TRUE(notice().has_value());
    // 1000 + 234.50. The excluded lines use round amounts of 300 and 500, so one counted by
    // mistake would change the total clearly.
    EXPECT_EQ(*notice(), "DİKKAT!  1.234,50 TL BORC BULUNDUĞUNDAN İŞLEM YAPAMAZSINIZ.");
}

// The charge is worked out line by line from each line's own due date and then added to the
// amounts.
TEST_F(WorkScreenNotice, OverdueLinesAddTheirChargeFromDueDateOrVoucherDate)
{
    using work_fixture::Line;
    work_fixture::addLine(c(), 101, 1, Line{.VTAR = QDate(2024, 3, 31), .TUTAR = 100});
    work_fixture::addLine(c(), 101, 1, Line{.VTAR = QDate(), .TUTAR = 200});   // due on the voucher's date
    Money discount;
    // The expected charge comes from the same calculation function, called once per line with 100
    // and 200 in ten-thousandths. This test is therefore about which dates and amounts reach the
    // function, not about the rate formula.
    const Money expectedCharge =
        shell::GECIKMEBEDELI(rates, settings, "01", discount, Money::fromUnits(1000000), QDate(2024, 3, 31),
                             QDate(2024, 6, 15), clock)
        + shell::GECIKMEBEDELI(rates, settings, "01", discount, Money::fromUnits(2000000), QDate(2024, 3, 1),
                               QDate(2024, 6, 15), clock);
    // If the charge were zero, a notice that left it out would still match, and the test would
    // prove nothing.
    ASSERT_GT(expectedCharge, Money());
    const Money total = Money::fromUnits(3000000) + expectedCharge;
    EXPECT_EQ(*notice(), "DİKKAT!  " + total.toDisplay() + " TL BORC BULUNDUĞUNDAN İŞLEM YAPAMAZSINIZ.");

    // A fully paid-up taxpayer (a credit line) gets no notice.
    c().exec("DELETE FROM THKTHS");
    work_fixture::addLine(c(), 101, 1, Line{.VTAR = QDate(2024, 3, 31), .TUTAR = -5});
    // A sum of -5 is not a debt. The notice depends on the sign of the total and not on whether
    // lines exist.
    EXPECT_FALSE(notice().has_value());
}

// Prepares a user's stored rights and loads them into the settings in the way the screen's checks
// expect to find them.
class WorkScreenRightsTest : public WorkScreenSearch {
protected:
    // Each row holds a screen code and its four letters in the order G, K, D, S. The rows are
    // replaced first and loaded last, because the checks read the loaded settings and not the
    // table.
    void login(const QString& udur, const QList<std::array<QString, 5>>& rows)
    {
        c().exec("DELETE FROM RIGHTS WHERE HNO=1");
        for (const auto& r : rows)
            c().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, :KOD, :G, :K, :D, :S)",
                     {{"KOD", r[0].toInt()}, {"G", r[1]}, {"K", r[2]}, {"D", r[3]}, {"S", r[4]}});
        settings.ETANIM.UDUR = udur;
        settings.rights.RIGHTSAKTAR(c(), 1);
    }
    shell::GlobalSettings settings;
};

// With logins off the result is the default set of rights. With logins on and no rows every
// command is disabled.
TEST_F(WorkScreenRightsTest, HakverEnablesCommandsByTheirLetters)
{
    login("0", {});
    EXPECT_EQ(HAKVER(settings), WorkScreenRights{});

    login("1", {});
    EXPECT_EQ(HAKVER(settings), (WorkScreenRights{false, false, false, false, false, false, false}));

    // This set of rows and the next are chosen to give opposite results for each flag except the
    // first, so a command tied to the wrong code or letter would show up in one of them.
    login("1", {{"113", "H", "H", "E", "H"}, {"111", "E", "H", "H", "H"}, {"101", "H", "E", "H", "E"}});
    EXPECT_EQ(HAKVER(settings), (WorkScreenRights{true, true, false, true, false, true, true}));

    login("1", {{"113", "E", "H", "H", "E"}, {"121", "E", "H", "H", "H"}, {"101", "H", "H", "E", "H"}});
    EXPECT_EQ(HAKVER(settings), (WorkScreenRights{true, false, true, false, true, false, false}));
}

// Each check looks at one letter of one code: K of 103 for adding a property, D of 114 for the
// editor and G of 115 for the transfer. The other letters in a row are there to show that they
// have no influence.
TEST_F(WorkScreenRightsTest, HandlerChecksFailClosedWithLoginsOnAndRefuseAnExplicitH)
{
    struct Case {
        const char* udur;
        std::array<QString, 5> row;   // empty code: no row held
        HandlerCheck check;
        bool allowed;
    };
    // With logins on only an E allows, so a missing row, an empty letter and an X all refuse. With
    // logins off only an H refuses, so the same three allow.
    const QList<Case> cases = {
        {"1", {"", "", "", "", ""}, HandlerCheck::AddProperty, false},
        {"1", {"", "", "", "", ""}, HandlerCheck::DeclarationEditor, false},
        {"1", {"", "", "", "", ""}, HandlerCheck::DeclarationTransfer, false},
        {"1", {"103", "E", "E", "H", "H"}, HandlerCheck::AddProperty, true},
        {"1", {"103", "E", "", "E", "E"}, HandlerCheck::AddProperty, false},
        {"1", {"114", "E", "E", "E", "H"}, HandlerCheck::DeclarationEditor, true},
        {"1", {"114", "E", "E", "X", "E"}, HandlerCheck::DeclarationEditor, false},
        {"1", {"115", "E", "E", "E", "H"}, HandlerCheck::DeclarationTransfer, true},
        {"1", {"115", "H", "E", "E", "E"}, HandlerCheck::DeclarationTransfer, false},
        {"0", {"", "", "", "", ""}, HandlerCheck::DeclarationEditor, true},
        {"0", {"103", "E", "H", "E", "E"}, HandlerCheck::AddProperty, false},
        {"0", {"114", "E", "E", "H", "E"}, HandlerCheck::DeclarationEditor, false},
        {"0", {"115", "E", "E", "E", "H"}, HandlerCheck::DeclarationTransfer, true},
        {"0", {"115", "", "X", "", ""}, HandlerCheck::DeclarationTransfer, true},
    };
    int i = 0;
    for (const Case& k : cases) {
        // The cases have no names, so a failure is reported with its index in the list, counted
        // from 0.
        SCOPED_TRACE(i++);
        // An empty code means that no row is stored at all, which is a different case from a row
        // with empty letters.
        login(k.udur, k.row[0].isEmpty() ? QList<std::array<QString, 5>>{} : QList<std::array<QString, 5>>{k.row});
        EXPECT_EQ(handlerAllowed(settings, k.check), k.allowed);
    }
}

} // namespace
