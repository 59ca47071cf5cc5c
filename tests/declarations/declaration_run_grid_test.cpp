/*
 * Checks how a declaration run turns its scratch rows into the accrual grid, the late-declaration
 * penalties and the extra accrual lines. GridTown opens a fresh database, applies a test's
 * settings change, reads the settings and opens a run. A test then writes scratch rows under the
 * run's number and calls rebuildGrid, which sums the selected ones. Grid and lines are tied
 * together: a rebuild drops the existing lines and writes penalty lines from the new totals.
 * Amounts are compared as exact Money values and as Turkish-formatted texts.
 */
#include "declaration_run_fixture.h"

#include "declarations/declaration_record.h"
#include "declarations/declaration_run_commands.h"
#include "shell/calculations.h"
#include "shell/scripted_messages.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace declarations;
using run_fixture::m;
using run_fixture::ScratchRow;

namespace {

// A run of taxpayer 99, who owns no property: its pass leaves the grid empty, and each test
// writes the scratch rows the grid sums.
struct GridTown {
    // Members are destroyed in reverse order, so the run goes first while the connection and the
    // settings it was built on still exist. Keep run declared last.
    std::unique_ptr<db::Connection> c;
    shell::GlobalSettings settings;
    std::unique_ptr<DeclarationRun> run;

    // settingsChange is one SQL statement and setUp may write more rows. Both run before the
    // settings are read and the run is opened, so the run sees their effect from the start.
    explicit GridTown(const char* settingsChange = nullptr, const std::function<void(db::Connection&)>& setUp = {})
    {
        c = testing_support::openFreshDatabase();
        run_fixture::addRunReferenceRows(*c);
        if (settingsChange) c->exec(QString::fromLatin1(settingsChange));
        if (setUp) setUp(*c);
        // Read after the changes above: taken earlier, this copy would still hold the old ETANIM
        // values.
        settings = run_fixture::settingsOf(*c);
        run = std::make_unique<DeclarationRun>(*c, settings, 99, run_fixture::fixedClock());
        // gtest's ASSERT macros cannot be used in a constructor, so a run that does not open is
        // reported by an exception, which gtest turns into a failure of the test.
        if (!run->open()) throw std::runtime_error("the run did not open");
    }

    // Writes the row under the run's own scratch number. The tests call rebuildGrid afterwards,
    // and that is when the row gets into the totals.
    void add(const ScratchRow& row) { run_fixture::addScratchRow(*c, run->runScratchNo(), row); }
};

struct ShownRow {
    QString label, count, base, rate, tax;
    // Memberwise comparison, so an EXPECT_EQ on two vectors checks the texts, the number of rows
    // and their order together.
    bool operator==(const ShownRow&) const = default;
};

// Lets gtest print a row as readable text when a comparison fails. It must stay in the namespace
// of ShownRow to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const ShownRow& r)
{
    return out << "{" << r.label.toStdString() << " | " << r.count.toStdString() << " | " << r.base.toStdString()
               << " | " << r.rate.toStdString() << " | " << r.tax.toStdString() << "}";
}

// Goes through the rows' own text methods, so the tests also pin thousands dots, decimal commas
// and blank cells, not just the numbers.
std::vector<ShownRow> shown(const AccrualGrid& g)
{
    std::vector<ShownRow> out;
    for (const AccrualGridRow& r : g.rows) out.push_back({r.label, r.countText(), r.baseText(), r.rateText(), r.taxText()});
    return out;
}

// --- the grid -----------------------------------------------------------------------------------

TEST(DeclarationRunGrid, GroupsTheSelectedRowsByKindAndRate)
{
    GridTown t;
    ASSERT_TRUE(t.run->grid().rows.isEmpty());
    // Rows 1 and 2 share kind 1 and rate 1 and make one grid row: 100000 + 50000.50 = 150.000,50
    // and 100 + 50.25 = 150,25. Row 3 has the same kind but rate 2, so it gets a row of its own.
    t.add({1, "1", "1", "100000", "100", "100", "10"});
    t.add({2, "1", "1", "50000.50", "50.25", "50.25", "5.03"});
    t.add({3, "1", "2", "100000", "200", "200", "20"});
    t.add({4, "1", "1", "999999", "999", "999", "99", "0"});   // not selected
    t.add({5, "2", "3", "10000", "30", "30", "3"});
    t.add({6, "3", "0.75", "4000", "3", "3", "0.3"});
    t.add({7, "3", "2", "2000", "4", "4", "0.4"});
    const AccrualGrid& g = t.run->rebuildGrid();
    EXPECT_EQ(shown(g), (std::vector<ShownRow>{
                            {"Bina(Mesken)", "2", "150.000,50", "1", "150,25"},
                            {"Bina(İşyeri)", "1", "100.000,00", "2", "200,00"},
                            {"Arsa", "1", "10.000,00", "3", "30,00"},
                            {"Arazi", "1", "4.000,00", "0,75", "3,00"},
                            {"Arazi", "1", "2.000,00", "2", "4,00"},
                            {"Kültür Varlıklarını Koruma", "", "387,25", "10", "38,73"},
                        }));
    // Totals are kept by kind across rates: 150.25 + 200 for buildings, and 3 + 4 for fields
    // below.
    EXPECT_EQ(g.BuildingTaxTotal, m("350.25"));
    EXPECT_EQ(g.PlotTaxTotal, m("30"));
    EXPECT_EQ(g.FieldTaxTotal, m("7"));
    // The base is the sum of the three kinds, 350.25 + 30 + 7 = 387.25. The contributions of the
    // selected rows add up to 38.73, and 387.25 + 38.73 gives the run total of 425.98.
    EXPECT_EQ(g.ContributionBaseTotal, m("387.25"));
    EXPECT_EQ(g.ContributionTotal, m("38.73"));
    EXPECT_EQ(g.RunTotal, m("425.98"));
    EXPECT_EQ(g.shownTotalText(), "425,98");
}

TEST(DeclarationRunGrid, AnExemptBuildingHasNoRowButPaysItsCleaningTax)
{
    struct Case {
        const char* name;
        const char* settings;
        const char* cleaningTax;
    };
    // The same rows are summed with CTDUR at E and at H. When on, the expected 40.25 is 30.25 from
    // row 1 plus 10 from the exempt row 2.
    const Case cases[] = {{"cleaning tax charged", "UPDATE ETANIM SET CTDUR='E'", "40.25"},
                          {"cleaning tax off", "UPDATE ETANIM SET CTDUR='H'", "0"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GridTown t(k.settings);
        t.add({1, "1", "1", "100000", "100", "0", "0", "1", 3, 2});     // D3 of group 2: 30.25
        t.add({2, "1", "5", "80000", "0", "0", "0", "1", 1, 2});        // exempt, a rate of its own: D1 = 10
        t.add({3, "1", "1", "90000", "90", "0", "0", "1", 0, 2});       // no degree
        t.add({4, "1", "1", "90000", "90", "0", "0", "0", 3, 2});       // not selected
        t.add({5, "1", "1", "90000", "90", "0", "0", "1", 9, 2});       // no such degree
        t.add({6, "1", "1", "90000", "90", "0", "0", "1", 3, 7});       // no amounts for group 7
        t.add({7, "2", "3", "90000", "270", "0", "0", "1", 3, 2});      // plots pay none
        const AccrualGrid& g = t.run->rebuildGrid();
        // Rows 1, 3, 5 and 6 make the building row: 100000 + 3 x 90000 = 370.000 and 100 + 3 x 90
        // = 370. Row 2 bears no tax, so its rate 5 does not appear although its cleaning tax is
        // counted.
        std::vector<ShownRow> expected = {{"Bina(Mesken)", "4", "370.000,00", "1", "370,00"},
                                          {"Arsa", "1", "90.000,00", "3", "270,00"}};
        // The cleaning-tax row comes last, has only its amount filled in, and is left out
        // altogether when the amount is 0.
        if (m(k.cleaningTax) > Money()) expected.push_back({"Ç.T.V.", "", "", "", "40,25"});
        EXPECT_EQ(shown(g), expected);
        EXPECT_EQ(g.CleaningTaxTotal, m(k.cleaningTax));
        EXPECT_EQ(g.BuildingTaxTotal, m("370"));
        // Cleaning tax stays out of RunTotal (370 + 270 = 640) and is added for the shown total
        // alone: 640 + 40.25 = 680.25 when it is charged.
        EXPECT_EQ(g.RunTotal, m("640"));
        EXPECT_EQ(g.shownTotal(), m("640") + m(k.cleaningTax));
    }
}

TEST(DeclarationRunGrid, CleaningTaxAmountsAreThoseOfTheTaxYear)
{
    GridTown t("UPDATE ETANIM SET CTDUR='E'");
    ASSERT_TRUE(t.run->prepareYear(2023));
    t.add({1, "1", "1", "100000", "100", "0", "0", "1", 3, 2});
    EXPECT_EQ(t.run->rebuildGrid().CleaningTaxTotal, m("9"));
    ASSERT_TRUE(t.run->prepareYear(2024));
    // The row is written again after the second prepareYear, and the total is that of one row at
    // the 2024 amount. Two rows would give 60.50.
    t.add({1, "1", "1", "100000", "100", "0", "0", "1", 3, 2});
    EXPECT_EQ(t.run->rebuildGrid().CleaningTaxTotal, m("30.25"));
}

TEST(DeclarationRunGrid, UntickingTheContributionDropsItsRowAndItsTotal)
{
    GridTown t;
    t.add({1, "1", "1", "100000", "100", "100", "10"});
    t.add({2, "2", "3", "10000", "30", "30", "3"});
    // Held by value, not by reference: setContribution changes the run's grid below, and the old
    // totals are still needed for the comparison.
    const AccrualGrid with = t.run->rebuildGrid();
    ASSERT_EQ(with.rows.size(), 3);
    EXPECT_EQ(with.rows.last().label, "Kültür Varlıklarını Koruma");
    EXPECT_EQ(with.RunTotal, m("143"));

    // No rebuildGrid call follows. The grid read next already lacks the contribution row, and its
    // total falls from 143 to 130.
    t.run->setContribution(false);
    const AccrualGrid& without = t.run->grid();
    EXPECT_EQ(shown(without), (std::vector<ShownRow>{{"Bina(Mesken)", "1", "100.000,00", "1", "100,00"},
                                                     {"Arsa", "1", "10.000,00", "3", "30,00"}}));
    EXPECT_EQ(without.RunTotal, with.RunTotal - with.ContributionTotal);
    EXPECT_EQ(without.ContributionTotal, m("13"));   // still summed, no longer charged
    EXPECT_EQ(without.shownTotalText(), "130,00");
    t.run->setContribution(true);
    EXPECT_EQ(t.run->grid().RunTotal, m("143"));
}

// --- the late-declaration penalty ----------------------------------------------------------------

TEST(DeclarationRunGrid, LateDeclarationPenalties)
{
    // One late building per case. x is the tax plus half the late charge, 100 + 40 / 2 = 120. If x
    // reaches the minimum amount, x is the late penalty; otherwise the minimum is charged in its
    // place, so one of the two totals stays 0.
    struct Case {
        const char* name;
        const char* settings;       // change of ETANIM, or nullptr
        const char* HESDUR;
        const char* GEC1;
        bool declaredBefore;        // a declaration of the property in 2020
        // An empty text means that the expected amount is worked out in the loop from the charge
        // function instead of being written here.
        const char* late;           // LatePenaltyTotal
        const char* minimum;        // MinimumPenaltyTotal
    };
    // Tax 100.00, acquired 20 months before the clock at 2 % a month: charge 40.00, x = 120.00.
    const Case cases[] = {
        {"minimum amount above x", nullptr, "İ", "10.01.2023", false, "0", "150"},
        {"x at least the minimum", "UPDATE ETANIM SET US2TUT=100", "İ", "10.01.2023", false, "120", "0"},
        {"x equal to the minimum", "UPDATE ETANIM SET US2TUT=120", "İ", "10.01.2023", false, "120", "0"},
        {"declared in an earlier year", nullptr, "İ", "10.01.2023", true, "0", "0"},
        {"not a first declaration", nullptr, "Y", "10.01.2023", false, "0", "0"},
        {"general declaration", nullptr, "G", "10.01.2023", false, "0", "0"},
        {"eleven months", nullptr, "İ", "16.09.2023", false, "0", "0"},
        {"exactly twelve months", "UPDATE ETANIM SET US2TUT=50", "İ", "15.09.2023", false, "", "0"},
        {"no acquisition date", nullptr, "İ", "", false, "0", "0"},
        {"no late-declaration account", "UPDATE ETANIM SET ZY=NULL", "İ", "10.01.2023", false, "0", "0"},
        {"no minimum-penalty account", "UPDATE ETANIM SET US2=''", "İ", "10.01.2023", false, "0", "0"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GridTown t(k.settings, [&](db::Connection& c) {
            // The earlier declaration is for the same property number, 500, as the scratch row
            // below. It is written before the run opens.
            if (k.declaredBefore) valuation_fixture::addDeclaration(c, "1", 500, 2020, {{"MUKNO", 99}});
        });
        t.add({500, "1", "1", "100000", "100", "0", "0", "1", QVariant(), QVariant(), k.HESDUR, k.GEC1});
        // Same tax and same late date as a penalised row, so a sum that ignored the selection
        // would show up as a second penalty.
        t.add({501, "1", "1", "100000", "100", "0", "0", "0", QVariant(), QVariant(), "İ", "10.01.2023"});   // not selected
        const AccrualGrid& g = t.run->rebuildGrid();
        if (QByteArray(k.late).isEmpty()) {
            // Twelve months of charge on the boundary day: tax plus half of it.
            Money discount;
            const Money charge = shell::GECIKMEBEDELI(*t.c, t.settings.calculationSettings(), "20", discount, m("100"),
                                                      QDate(2023, 9, 15), QDate(2024, 9, 15), run_fixture::fixedClock());
            // Without this check a charge of 0 would let the next line pass with the bare tax as
            // penalty.
            ASSERT_GT(charge, Money());
            EXPECT_EQ(g.LatePenaltyTotal, m("100") + charge.scaled(1, 2));
        } else {
            EXPECT_EQ(g.LatePenaltyTotal, m(k.late));
        }
        EXPECT_EQ(g.MinimumPenaltyTotal, m(k.minimum));

        QStringList accounts;
        // The penalties are also written as extra lines: account 21 carries the late total and 22
        // the minimum total, both stamped with the run's clock.
        for (const ExtraAccrualLine& l : t.run->lines()) {
            accounts << l.YHKOD;
            EXPECT_EQ(l.TUTAR, l.YHKOD == "21" ? g.LatePenaltyTotal : g.MinimumPenaltyTotal);
            EXPECT_EQ(l.TARIH, run_fixture::kNow);
        }
        // A total of 0 must leave no line at all, so the expected accounts are built from the
        // totals that are above 0.
        QStringList expected;
        if (g.LatePenaltyTotal > Money()) expected << "21";
        if (g.MinimumPenaltyTotal > Money()) expected << "22";
        EXPECT_EQ(accounts, expected);
        // The totals stay out of the run's total.
        EXPECT_EQ(g.RunTotal, m("100"));
    }
}

TEST(DeclarationRunGrid, OneLineForEachPenaltyKindNumberedInTurn)
{
    GridTown t("UPDATE ETANIM SET US2TUT=130");
    // Each row is weighed against the minimum of 130 by itself. The first has x = 120 and falls to
    // the minimum; the others give 200 + 40 = 240 and 300 + 60 = 360, together 600. Three late
    // rows still make just two lines.
    t.add({500, "1", "1", "100000", "100", "0", "0", "1", QVariant(), QVariant(), "İ", "10.01.2023"});   // x 120: minimum 130
    t.add({501, "1", "1", "200000", "200", "0", "0", "1", QVariant(), QVariant(), "İ", "10.01.2023"});   // x 240
    t.add({502, "2", "3", "100000", "300", "0", "0", "1", QVariant(), QVariant(), "İ", "10.01.2023"});   // x 360
    const AccrualGrid& g = t.run->rebuildGrid();
    EXPECT_EQ(g.LatePenaltyTotal, m("600"));
    EXPECT_EQ(g.MinimumPenaltyTotal, m("130"));
    auto lines = t.run->lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].YHKOD, "21");
    EXPECT_EQ(lines[0].HESADI, "BEYANNAME GECİKME CEZASI");
    EXPECT_EQ(lines[0].TUTAR, m("600"));
    EXPECT_EQ(lines[1].YHKOD, "22");
    EXPECT_EQ(lines[1].TUTAR, m("130"));
    EXPECT_EQ(lines[1].KAYNO, lines[0].KAYNO + 1);
    // A rebuild deletes the lines and makes them again under new numbers.
    t.run->rebuildGrid();
    lines = t.run->lines();
    ASSERT_EQ(lines.size(), 2);
    // The first pair of lines used numbers 1 and 2, so the new pair starts at 3.
    EXPECT_EQ(lines[0].KAYNO, 3);
}

// --- extra accrual lines --------------------------------------------------------------------------

TEST(DeclarationRunLines, ChecksNumbersAndVat)
{
    GridTown t;
    shell::ScriptedMessages messages;
    struct Refused {
        const char* account;
        const char* amount;
        ExtraLineCheck check;
        QString message;
    };
    const Refused refused[] = {{"", "10", ExtraLineCheck::EmptyAccount, kEmptyAccountMessage},
                               {"  ", "10", ExtraLineCheck::EmptyAccount, kEmptyAccountMessage},
                               {"30", "0", ExtraLineCheck::ZeroAmount, kZeroAmountMessage},
                               {"30", "0.004", ExtraLineCheck::ZeroAmount, kZeroAmountMessage},
                               {"99", "10", ExtraLineCheck::UnknownAccount, kUnknownAccountMessage},
                               {"01", "10", ExtraLineCheck::UnknownAccount, kUnknownAccountMessage},   // building tax
                               {"40", "10", ExtraLineCheck::UnknownAccount, kUnknownAccountMessage}};  // water
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.account);
        messages.clear();
        // The run says why; the screen shows it.
        const ExtraLineCheck check = t.run->addLine(r.account, m(r.amount));
        EXPECT_EQ(check, r.check);
        EXPECT_EQ(extraLineMessage(check), r.message);
        // addLine itself must stay silent and only return the reason. The message appears with the
        // separate showExtraLineCheck call.
        EXPECT_TRUE(messages.texts().isEmpty());
        showExtraLineCheck(check);
        EXPECT_EQ(messages.texts(), QStringList{r.message});
    }
    EXPECT_TRUE(t.run->lines().isEmpty());

    messages.clear();
    // A negative amount is allowed; just zero is refused. The refused attempts above used up no
    // number, since this line gets KAYNO 1.
    ASSERT_EQ(t.run->addLine("30", m("-12.50")), ExtraLineCheck::Stored);
    ASSERT_EQ(t.run->addLine("05", m("100")), ExtraLineCheck::Stored);
    EXPECT_TRUE(messages.texts().isEmpty());
    auto lines = t.run->lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].KAYNO, 1);
    EXPECT_EQ(lines[1].KAYNO, 2);
    EXPECT_EQ(lines[0].TUTAR, m("-12.50"));
    const shell::CalculationSettings calc = t.settings.calculationSettings();
    EXPECT_EQ(lines[0].KDV, shell::KDVHESAPLA(*t.c, calc, "30", m("-12.50")));
    // VAT at 20 % keeps the sign: -12.50 gives -2.50, and the line's total is -15.
    EXPECT_EQ(lines[0].KDV, m("-2.50"));
    EXPECT_EQ(lines[0].TOPLAM(), m("-15"));
    EXPECT_EQ(lines[0].HESADI, "HARÇ");
    EXPECT_EQ(lines[1].KDV, Money());   // the cleaning-tax account bears no VAT
    EXPECT_EQ(lines[1].HESADI, "ÇEVRE TEMİZLİK");
    EXPECT_EQ(lines[0].TARIH, run_fixture::kNow);
    EXPECT_EQ(t.c->scalar("SELECT HARNO FROM GECTHK WHERE USRNO=:U AND KAYNO=2", {{"U", t.run->lineScratchNo()}}).toInt(), 2);

    // A change keeps the number and time; the VAT follows the amount.
    ASSERT_EQ(t.run->changeLine(1, "30", m("200")), ExtraLineCheck::Stored);
    // Refused changes leave the line alone: the values read back below are those of the accepted
    // change, 200 with 40 VAT.
    EXPECT_EQ(t.run->changeLine(1, "", m("200")), ExtraLineCheck::EmptyAccount);
    EXPECT_EQ(t.run->changeLine(77, "30", m("200")), ExtraLineCheck::NoSuchLine);
    lines = t.run->lines();
    EXPECT_EQ(lines[0].KAYNO, 1);
    EXPECT_EQ(lines[0].TUTAR, m("200"));
    EXPECT_EQ(lines[0].KDV, m("40"));

    EXPECT_TRUE(t.run->deleteLine(2));
    // Deleting a line that is already gone returns false rather than counting as done.
    EXPECT_FALSE(t.run->deleteLine(2));
    EXPECT_EQ(t.run->lines().size(), 1);

    // Any rebuild deletes the clerk's lines; numbering goes on, never reset.
    t.run->rebuildGrid();
    EXPECT_TRUE(t.run->lines().isEmpty());
    ASSERT_EQ(t.run->addLine("30", m("1")), ExtraLineCheck::Stored);
    EXPECT_EQ(t.run->lines()[0].KAYNO, 3);
}

TEST(DeclarationRunLines, AccountListLeavesOutTheTaxAndContributionAccounts)
{
    GridTown t;
    QStringList codes;
    // The list matches what addLine accepts: 01 and 40, refused in the test above, are absent,
    // while the cleaning-tax account 05 is offered. The order is checked too.
    for (const ExtraLineAccount& a : t.run->accounts()) codes << a.YHKOD;
    EXPECT_EQ(codes, QStringList({"05", "20", "21", "22", "30"}));
}

TEST(DeclarationRunLines, AmountPrefilledFromTheSettings)
{
    struct Case {
        const char* name;
        const char* settings;
        const char* account;
        // nullopt means there is nothing to prefill, which is different from an amount of 0.
        std::optional<Money> amount;
    };
    // Each account setting has its own amount: US1 with US1TUT, US2 with US2TUT, INUS with
    // INUSTUT, DVER with DVTUT. When several name the chosen account, a later one replaces an
    // earlier one (7 over 25), but one whose amount is 0 is passed over and 25 stays.
    const Case cases[] = {
        {"first penalty", "UPDATE ETANIM SET US1='30', US1TUT=25", "30", m("25")},
        {"no match", "UPDATE ETANIM SET US1='30', US1TUT=25", "05", std::nullopt},
        {"second penalty", "UPDATE ETANIM SET US2='30', US2TUT=40", "30", m("40")},
        {"amount 0", "UPDATE ETANIM SET US1='30', US1TUT=0", "30", std::nullopt},
        {"reduced penalty", "UPDATE ETANIM SET INUS='30', INUSTUT=12.5", "30", m("12.5")},
        {"the last match wins", "UPDATE ETANIM SET US1='30', US1TUT=25, DVER='30', DVTUT=7", "30", m("7")},
        {"a later match without amount", "UPDATE ETANIM SET US1='30', US1TUT=25, DVER='30', DVTUT=0", "30", m("25")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GridTown t(k.settings);
        EXPECT_EQ(t.run->prefillAmount(k.account), k.amount);
    }
}

} // namespace
