/*
 * Drives a DeclarationRun against a freshly built database and checks what a clerk would see: the
 * opening state, the valuation pass, the effects of changing the tax year, and the clean-up at the
 * end. Town prepares the tables, loads the settings and constructs the run, but leaves it
 * unopened, so a test calls open() before it reads rows or changes the year. open() already
 * performs a pass for the working year; prepareYear() repeats it for another year and replaces the
 * scratch rows. Expected amounts mostly come from calling valueProperty directly with the same
 * input, so these tests check what the run passes in and stores, not the tax arithmetic. The
 * scratch rows live in GECBEY and GECTHK under two numbers drawn by the run, which is how the
 * tests count what remains.
 */
#include "declaration_run_fixture.h"

#include "declarations/declaration_record.h"
#include "declarations/declaration_run_commands.h"
#include "declarations/upgrade_steps.h"
#include "declarations/valuation.h"
#include "office/schema_upgrade.h"
#include "shell/scripted_messages.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using namespace declarations;
using run_fixture::Columns;
using run_fixture::m;

namespace {

// A null that still carries the QDate type, so it can be bound to a date column as NULL. It stands
// for a missing acquisition date (IKTAR) or completion date (IBITTAR) in the property fixtures.
const QVariant kNoDate = QVariant(QMetaType::fromType<QDate>());

// A database of the run's town, the shell's settings loaded from it, and a run of taxpayer 1.
struct Town {
    // The order of these members matters. They are destroyed from last to first, so the run goes
    // while the connection is still open and can delete its scratch rows through it.
    std::unique_ptr<db::Connection> c;
    shell::GlobalSettings settings;
    std::unique_ptr<DeclarationRun> run;

    // setUp receives the database after the reference rows exist and before anything has been read
    // from it, so a test can add properties or alter reference rows and both the settings and the
    // run will see the change. The run is built for the given taxpayer but not opened here.
    explicit Town(const std::function<void(db::Connection&)>& setUp = {}, int workingYear = 2024, qint64 taxpayer = 1)
    {
        c = testing_support::openFreshDatabase();
        run_fixture::addRunReferenceRows(*c);
        if (setUp) setUp(*c);
        // Must come after setUp: a test that updates ETANIM relies on its letters being loaded
        // into the settings here.
        settings = run_fixture::settingsOf(*c, workingYear);
        run = std::make_unique<DeclarationRun>(*c, settings, taxpayer, run_fixture::fixedClock());
    }
};

std::vector<qint64> numbersOf(const QList<RunPropertyRow>& rows)
{
    std::vector<qint64> numbers;
    for (const RunPropertyRow& r : rows) numbers.push_back(r.EMHARNO);
    return numbers;
}

// Returns a pointer into the caller's list, so the list has to outlive it. The result is nullptr
// when no row has the number.
const RunPropertyRow* rowOf(const QList<RunPropertyRow>& rows, qint64 EMHARNO)
{
    for (const RunPropertyRow& r : rows)
        if (r.EMHARNO == EMHARNO) return &r;
    return nullptr;
}

// --- opening ---------------------------------------------------------------------------------

TEST(DeclarationRunOpening, PresetsTheBoxesReadsTheSettingsAndDrawsTwoScratchNumbers)
{
    Town t;
    // Created before open() so that a message raised while opening would be recorded; the next
    // check expects none.
    shell::ScriptedMessages messages;
    ASSERT_TRUE(t.run->open());
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_TRUE(t.run->accrue());
    EXPECT_EQ(t.run->instalmentCount(), 2);
    EXPECT_FALSE(t.run->bulkVoucher());        // TTHK "H"
    EXPECT_TRUE(t.run->bulkContribution());    // TKV "E"
    EXPECT_TRUE(t.run->fieldRelief());
    EXPECT_EQ(t.run->fieldReliefAmount(), m("1500"));
    EXPECT_EQ(t.run->latePenaltyAccount(), "21");
    EXPECT_EQ(t.run->minimumPenaltyAccount(), "22");
    EXPECT_EQ(t.run->minimumPenaltyAmount(), m("150"));
    EXPECT_EQ(t.run->taxYear(), 2024);
    EXPECT_EQ(t.run->voucherDescription(), QStringLiteral("2024 TAHAKKUK FİŞİ"));
    EXPECT_EQ(t.run->issuedBy(), QStringLiteral("AYŞE YILMAZ KAR"));
    EXPECT_EQ(t.run->voucherDate(), QDate(2024, 9, 15));
    EXPECT_TRUE(t.run->valuationPassStarted());
    EXPECT_GT(t.run->runScratchNo(), 0);
    // The two numbers must differ because they key different tables: the property rows are found
    // in GECBEY by KAYNO, the extra lines in GECTHK by USRNO.
    EXPECT_NE(t.run->runScratchNo(), t.run->lineScratchNo());
    // A run can be opened once; a second open() on an open run throws instead of starting over.
    EXPECT_THROW(t.run->open(), std::logic_error);
}

TEST(DeclarationRunOpening, BulkVoucherBoxFollowsTheSetting)
{
    // Both letters are the reverse of the reference rows (H and E there), so a box that ignored
    // its column or read the other one would fail.
    Town t([](db::Connection& c) { c.exec("UPDATE ETANIM SET TTHK='E', TKV='H'"); });
    ASSERT_TRUE(t.run->open());
    EXPECT_TRUE(t.run->bulkVoucher());
    EXPECT_FALSE(t.run->bulkContribution());
}

TEST(DeclarationRunOpening, AddsTheCleaningTaxColumnsWhenGecbeyLacksThem)
{
    Town t([](db::Connection& c) {
        // Removes the columns to imitate an older table, then adds a building whose degree 3 and
        // group 2 must end up in them.
        c.exec("ALTER TABLE GECBEY DROP OR1, DROP OR2");
        valuation_fixture::addProperty(c, "1", 1, {{"DER", 3}, {"GRP", 2}});
    });
    // Proves the starting point: without this check the test would also pass if the columns had
    // never been dropped.
    ASSERT_FALSE(shell::columnExists(*t.c, "GECBEY", "OR1"));
    // Has to run before open(), whose pass fills OR1 and OR2 for the building.
    declarations::ensureGecbeyColumns(*t.c);   // the start's upgrade step
    ASSERT_TRUE(t.run->open());
    EXPECT_TRUE(shell::columnExists(*t.c, "GECBEY", "OR1"));
    EXPECT_TRUE(shell::columnExists(*t.c, "GECBEY", "OR2"));
    const auto rows = t.run->rows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].OR1, 3);
    EXPECT_EQ(rows[0].OR2, 2);
    // A second run finds the columns and adds nothing.
    DeclarationRun second(*t.c, t.settings, 1, run_fixture::fixedClock());
    EXPECT_TRUE(second.open());
}

TEST(DeclarationRunOpening, SaveRightIsTheAddOrChangeLetterOf113)
{
    // K is the add letter and D the change letter of the rights row. Saving is allowed when either
    // is E, or when UDUR is "0", in which case no row is needed at all.
    struct Case {
        const char* name;
        const char* UDUR;
        const char* K;   // nullptr: no row for the code
        const char* D;
        bool allowed;
    };
    const Case cases[] = {{"logins off", "0", nullptr, nullptr, true}, {"add letter", "1", "E", "H", true},
                          {"change letter", "1", "H", "E", true},     {"neither", "1", "H", "H", false},
                          {"no row", "1", nullptr, nullptr, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Town t;
        // The row for code 113 is written only when the case has letters, so a null K tests a user
        // with no row for the code.
        if (k.K)
            t.c->exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (5, 113, 'E', :K, :D, 'E')", {{"K", k.K}, {"D", k.D}});
        // Code 112 grants everything in every case. If the run looked at the wrong code, the cases
        // "neither" and "no row" would come out as allowed.
        t.c->exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (5, 112, 'E', 'E', 'E', 'E')");
        // The settings are changed after the run was constructed and saveAllowed() is expected to
        // follow, so the run must look at this same object at the time of the call and not at
        // values taken earlier.
        t.settings.ETANIM.UDUR = QString::fromLatin1(k.UDUR);
        t.settings.rights.RIGHTSAKTAR(*t.c, 5);
        EXPECT_EQ(t.run->saveAllowed(), k.allowed);
    }
}

TEST(DeclarationRunOpening, WarnsOfAnUndeclaredPreviousYear)
{
    // The warning needs a history with a gap. For 2024 it appears when the taxpayer's latest
    // declaration is from 2022 or earlier; 2023 is recent enough, and a taxpayer who has never
    // declared is not warned.
    struct Case {
        int latest;   // 0: no declaration
        bool warn;
    };
    for (const Case& k : {Case{0, false}, Case{2021, true}, Case{2022, true}, Case{2023, false}, Case{2024, false}}) {
        SCOPED_TRACE(k.latest);
        auto c = testing_support::openFreshDatabase();
        if (k.latest) valuation_fixture::addDeclaration(*c, "1", 1, k.latest, {});
        // Were the taxpayer not part of the query, this row would make 2024 the latest year in
        // every case and the warnings expected for 2021 and 2022 would vanish.
        valuation_fixture::addDeclaration(*c, "1", 2, 2024, {{"MUKNO", 2}});   // another taxpayer's
        EXPECT_EQ(DeclarationRun::previousYearUndeclared(*c, 1, 2024), k.warn);
    }
}

// --- the valuation pass ------------------------------------------------------------------------

TEST(DeclarationRunPass, ListsOnlyOpenUndeclaredPropertiesBuildingsFirst)
{
    Town t([](db::Connection& c) {
        // The properties are added out of order on purpose, so the expected sequence can come only
        // from the run's own sorting.
        valuation_fixture::addProperty(c, "3", 5);
        valuation_fixture::addProperty(c, "1", 8);
        valuation_fixture::addProperty(c, "2", 1, {{"DER", 3}, {"GRP", 1}});
        valuation_fixture::addProperty(c, "1", 3, {{"DER", 4}, {"GRP", 2}, {"PAFTA", "F7"}, {"ADA", "12"},
                                                   {"PARSEL", "7"}, {"CILT", "3"}, {"SAYFA", "44"}});
        valuation_fixture::addProperty(c, "1", 2);                         // declared in 2024
        valuation_fixture::addDeclaration(c, "1", 2, 2024, {});
        valuation_fixture::addProperty(c, "1", 4, {{"KAPALI", "E"}});      // closed
        valuation_fixture::addProperty(c, "1", 6, {{"MUKNO", 2}});         // another taxpayer's
        valuation_fixture::addProperty(c, "1", 7, {{"IKTAR", kNoDate}});  // no acquisition date
        // A declaration of the year without a property number hides nothing.
        valuation_fixture::addDeclaration(c, "1", 0, 2024, {{"EMHARNO", QVariant(QMetaType::fromType<int>())}});
    });
    ASSERT_TRUE(t.run->open());
    const auto rows = t.run->rows();
    // Rows are ordered by property type first and number second: buildings 3, 7 and 8, then plot
    // 1, then field 5. Plot 1 coming after building 8 shows that the type outranks the number.
    // Numbers 2, 4 and 6 are left out as declared, closed and another taxpayer's.
    EXPECT_EQ(numbersOf(rows), (std::vector<qint64>{3, 7, 8, 1, 5}));

    const RunPropertyRow* b = rowOf(rows, 3);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->EMTUR, "1");
    EXPECT_EQ(b->OR1, 4);
    EXPECT_EQ(b->OR2, 2);
    EXPECT_EQ(b->GEC1, "01.05.2010");
    EXPECT_EQ(QStringList({b->PAFTA, b->ADA, b->PARSEL, b->CILT, b->SAYFA}), QStringList({"F7", "12", "7", "3", "44"}));
    // A missing acquisition date does not exclude the property; its date text is just empty.
    EXPECT_EQ(rowOf(rows, 7)->GEC1, "");
    // Without a degree in the fixture the value is absent, which is different from zero.
    EXPECT_EQ(rowOf(rows, 8)->OR1, std::nullopt);
    const RunPropertyRow* plot = rowOf(rows, 1);
    EXPECT_EQ(plot->OR1, std::nullopt);   // a plot's degree and group are not carried
    EXPECT_EQ(plot->OR2, std::nullopt);

    // Every row is the valuation of its property for the year with no declared value offered.
    for (const RunPropertyRow& r : rows) {
        SCOPED_TRACE(r.EMHARNO);
        ValuationInput in;
        in.MUKNO = 1;
        in.EMHARNO = r.EMHARNO;
        in.year = 2024;
        // The kind is derived from the row's own type code, so one loop covers buildings, plots
        // and fields.
        const Valuation v = valueProperty(*t.c, t.settings, *propertyKindFromCode(r.EMTUR), in);
        ASSERT_TRUE(v.ValuationOk);
        EXPECT_EQ(r.HESDUR, v.HESTUR);
        EXPECT_EQ(r.YZDUR, "1");
        EXPECT_EQ(r.VERMAT, v.VERMAT);
        EXPECT_EQ(r.THKTUT, v.THKTUT);
        EXPECT_EQ(r.ASGARI, v.ASGARI);
        EXPECT_EQ(r.BEYAN, v.BEYAN);
        EXPECT_EQ(r.ORAN, v.ORAN);
        EXPECT_EQ(r.KVTUT, v.KVTUT);
        // Guards the comparisons above: two valuations that both gave zero would agree without
        // proving anything.
        EXPECT_GT(r.THKTUT, Money());
    }
}

TEST(DeclarationRunPass, DeclaredValueIsTheLargerOfLastYearsDeclaredValueAndBase)
{
    // D is the larger of BEYAN and VERMAT in last year's declaration. With 1200000 and 1000000 it
    // is 1200000; with 900000 and 1300000 it is 1300000; without a declaration it is zero.
    struct Case {
        const char* name;
        const char* BEYAN;   // of the declaration of 2021; nullptr: none
        const char* VERMAT;
        const char* D;
    };
    const Case cases[] = {{"declared value larger", "1200000", "1000000", "1200000"},
                          {"base larger", "900000", "1300000", "1300000"},
                          {"no declaration last year", nullptr, nullptr, "0"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Town t([&](db::Connection& c) {
            valuation_fixture::addProperty(c, "1", 1);
            if (k.BEYAN) valuation_fixture::addDeclaration(c, "1", 1, 2021, {{"BEYAN", k.BEYAN}, {"VERMAT", k.VERMAT}});
        });
        // Opening values the working year 2024 first; the next call replaces those rows with the
        // ones for 2022, which are the rows compared below.
        ASSERT_TRUE(t.run->open());
        ASSERT_TRUE(t.run->prepareYear(2022));   // a general declaration year: D is the owner's value
        const auto rows = t.run->rows();
        ASSERT_EQ(rows.size(), 1);

        ValuationInput in;
        in.MUKNO = 1;
        in.EMHARNO = 1;
        in.year = 2022;
        in.generalDeclarationYear = true;
        in.previousYearValue = m(k.D);
        const Valuation expected = valueProperty(*t.c, t.settings, PropertyKind::Building, in);
        in.previousYearValue = Money();
        // The same valuation with D set to zero, used to show that D influences the result.
        const Valuation withoutD = valueProperty(*t.c, t.settings, PropertyKind::Building, in);
        // If D made no difference, a run that never passed it on would still match. The case
        // without a declaration is skipped because its two inputs are identical.
        if (m(k.D) > Money()) {
            ASSERT_NE(expected.BEYAN, withoutD.BEYAN) << "the case must make D count";
        }
        EXPECT_EQ(rows[0].BEYAN, expected.BEYAN);
        EXPECT_EQ(rows[0].VERMAT, expected.VERMAT);
        EXPECT_EQ(rows[0].THKTUT, expected.THKTUT);
        EXPECT_EQ(rows[0].HESDUR, expected.HESTUR);
    }
}

TEST(DeclarationRunPass, RevaluesLastYearsDeclarationsAsTheSingleValuationDoes)
{
    // The declared value 120000 exceeds the base 100000, so D for this building is 120000.
    const Columns building = {{"ARSADEG", 5000}, {"INSMAL", 50000},   {"KALFARK", 5000}, {"ASFARK", 0},
                              {"ASPAY", 5500},   {"MUAFTUT", 0},      {"KISTUT", 0},     {"BYASI", 7},
                              {"INSBIRDEG", 500}, {"ARBIRDEG", 100},  {"ASGARI", 54500}, {"BEYAN", 120000},
                              {"VERMAT", 100000}, {"KVMAT", 200}};
    // Here the base is the larger one: 12000 against a declared 9000, so D for this plot is 12000.
    const Columns plot = {{"ARSADEG", 10000}, {"ARBIRDEG", 100}, {"ASGARI", 10000}, {"BEYAN", 9000},
                          {"VERMAT", 12000},  {"KVMAT", 30}};
    Town t([&](db::Connection& c) {
        valuation_fixture::addProperty(c, "1", 1);
        valuation_fixture::addDeclaration(c, "1", 1, 2023, building);
        valuation_fixture::addProperty(c, "2", 2);
        valuation_fixture::addDeclaration(c, "2", 2, 2023, plot);
        valuation_fixture::addProperty(c, "1", 3);   // first declaration
        // Property 3 does have a declaration for 2023, but under taxpayer 2. It must count neither
        // as last year's declaration nor towards D, so the property is valued as a first
        // declaration with D at zero.
        valuation_fixture::addDeclaration(c, "1", 3, 2023, {{"MUKNO", 2}, {"BEYAN", 500000}});   // another taxpayer's
    });
    ASSERT_TRUE(t.run->open());
    const auto rows = t.run->rows();
    ASSERT_EQ(numbersOf(rows), (std::vector<qint64>{1, 3, 2}));
    const struct {
        qint64 EMHARNO;
        PropertyKind kind;
        const char* D;
        QString HESTUR;
    } expectations[] = {{1, PropertyKind::Building, "120000", kCalculationRevaluation},
                        {3, PropertyKind::Building, "0", kCalculationFirst},
                        {2, PropertyKind::Plot, "12000", kCalculationRevaluation}};
    for (const auto& e : expectations) {
        SCOPED_TRACE(e.EMHARNO);
        ValuationInput in;
        in.MUKNO = 1;
        in.EMHARNO = e.EMHARNO;
        in.year = 2024;
        in.previousYearValue = m(e.D);
        const Valuation v = valueProperty(*t.c, t.settings, e.kind, in);
        // Confirms that the fixture leads the direct valuation down the intended path, revaluation
        // or first declaration, before the run's row is compared with it.
        ASSERT_EQ(v.HESTUR, e.HESTUR);
        const RunPropertyRow* r = rowOf(rows, e.EMHARNO);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->HESDUR, v.HESTUR);
        EXPECT_EQ(r->OVMAT, v.OVMAT);
        EXPECT_EQ(r->VERMAT, v.VERMAT);
        EXPECT_EQ(r->BEYAN, v.BEYAN);
        EXPECT_EQ(r->THKTUT, v.THKTUT);
        EXPECT_EQ(r->KVMAT, v.KVMAT);
        EXPECT_EQ(r->OKVMAT, v.OKVMAT);
    }
}

TEST(DeclarationRunPass, AFailedValuationIsListedAsErrorAndNotSelected)
{
    Town t([](db::Connection& c) {
        // A building without a completion date cannot be valued; the plot beside it shows that one
        // failure does not stop the pass.
        valuation_fixture::addProperty(c, "1", 1, {{"IBITTAR", kNoDate}});   // no completion date
        valuation_fixture::addProperty(c, "2", 2);
    });
    shell::ScriptedMessages messages;
    ASSERT_TRUE(t.run->open());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();   // quiet
    const auto rows = t.run->rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].HESDUR, kCalculationFailed);
    // YZDUR "0" means not selected. The failed row stays in the list for the clerk to see but
    // takes no part in the totals.
    EXPECT_EQ(rows[0].YZDUR, "0");
    EXPECT_EQ(rows[1].YZDUR, "1");
    // Only the plot is summed.
    QStringList labels;
    // The grid holds labels for the plot and its contribution only. A label for buildings would
    // mean that the failed row had been summed.
    for (const AccrualGridRow& r : t.run->grid().rows) labels << r.label;
    EXPECT_EQ(labels, QStringList({"Arsa", "Kültür Varlıklarını Koruma"}));
    // The total is the plot's tax plus its contribution, with nothing from the failed building.
    EXPECT_EQ(t.run->grid().RunTotal, rows[1].THKTUT + rows[1].KVTUT);
}

TEST(DeclarationRunPass, APropertyTheValuationCannotMultiplyIsNamedAndTheOthersAreValuedOn)
{
    // A plot of twelve digits of area: beyond the figures the valuation holds.
    Town t([](db::Connection& c) {
        // Both area columns get the huge number, so the valuation gives up on this plot; plot 2
        // keeps ordinary figures.
        valuation_fixture::addProperty(c, "2", 1, {{"YUZOLC", 999999999999.0}, {"HESM2", 999999999999.0}});
        valuation_fixture::addProperty(c, "2", 2);
    });
    shell::ScriptedMessages messages;
    ASSERT_TRUE(t.run->open());
    const auto rows = t.run->rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].HESDUR, kCalculationFailed);
    EXPECT_EQ(rows[0].YZDUR, "0");
    EXPECT_NE(rows[1].HESDUR, kCalculationFailed);
    EXPECT_EQ(rows[1].YZDUR, "1");
    // The box says how many; the properties are listed in a window of their own, a line each
    // (the box used to carry the whole list, which for a large holder does not fit the screen).
    const SkippedNote note = t.run->notValuedNote();
    EXPECT_EQ(note.text, "DİKKAT! 1 Zerpa Değerlenemedi; Beyana Alınmadılar (H).");
    EXPECT_EQ(note.rows, QStringList{"Zerpa No: 1 - Alan veya oran hesaplanamayacak kadar büyük."});
    // A pass that values everything names nothing.
    Town sound([](db::Connection& c) { valuation_fixture::addProperty(c, "2", 2); });
    ASSERT_TRUE(sound.run->open());
    EXPECT_TRUE(sound.run->notValuedNote().text.isEmpty());
    EXPECT_TRUE(sound.run->notValuedNote().rows.isEmpty());
}

TEST(DeclarationRunPass, ATaxpayerWithoutUndeclaredPropertiesGetsEmptyGrids)
{
    Town t([](db::Connection& c) {
        valuation_fixture::addProperty(c, "1", 1);
        // The only property already has a declaration for the working year, so nothing is left to
        // list. open() still succeeds, and the grid and the lines are empty with a total of zero.
        valuation_fixture::addDeclaration(c, "1", 1, 2024, {});
    });
    ASSERT_TRUE(t.run->open());
    EXPECT_TRUE(t.run->rows().isEmpty());
    EXPECT_TRUE(t.run->grid().rows.isEmpty());
    EXPECT_EQ(t.run->grid().RunTotal, Money());
    EXPECT_TRUE(t.run->lines().isEmpty());
}

TEST(DeclarationRunPass, EveryPreparationReplacesTheRowsOfTheRun)
{
    Town t([](db::Connection& c) {
        valuation_fixture::addProperty(c, "1", 1);
        valuation_fixture::addProperty(c, "2", 2);
        // Plot 2 is declared for 2023 but not for 2024, so it belongs to the first list and must
        // disappear from the second.
        valuation_fixture::addDeclaration(c, "2", 2, 2023, {});
    });
    ASSERT_TRUE(t.run->open());
    EXPECT_EQ(numbersOf(t.run->rows()), (std::vector<qint64>{1, 2}));
    // Unticks both rows directly in the table, so a row that survived the next preparation could
    // be recognised by its "0".
    t.c->exec("UPDATE GECBEY SET YZDUR='0' WHERE KAYNO=:N", {{"N", t.run->runScratchNo()}});
    ASSERT_TRUE(t.run->prepareYear(2023));
    const auto rows = t.run->rows();
    EXPECT_EQ(numbersOf(rows), (std::vector<qint64>{1}));
    EXPECT_EQ(rows[0].YZDUR, "1");   // the selection of the earlier year is gone
    // Counted in the table as well as through rows(): the two rows of the earlier pass must be
    // deleted, not merely hidden. If they stayed, the count would be 3.
    EXPECT_EQ(run_fixture::countRows(*t.c, "SELECT COUNT(*) FROM GECBEY WHERE KAYNO=:N", t.run->runScratchNo()), 1);
    // The working year is 2024, and a later tax year is refused with an exception.
    EXPECT_THROW(t.run->prepareYear(2025), std::invalid_argument);   // after the working year
}

TEST(DeclarationRunPass, ReportsProgressAndACancelledPassLeavesNoScratchRows)
{
    Town t([](db::Connection& c) {
        for (int i = 1; i <= 4; ++i) valuation_fixture::addProperty(c, "1", i);
    });
    std::vector<std::pair<int, int>> reported;
    // The callback gets the number of properties done and the total, and its return value decides
    // whether the pass goes on. It is called once per property, the last call being 4 of 4.
    ASSERT_TRUE(t.run->open([&](int done, int total) {
        reported.push_back({done, total});
        return true;
    }));
    EXPECT_EQ(reported, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
    ASSERT_EQ(t.run->rows().size(), 4);
    // Puts a row of the clerk's into GECTHK, so that the zero count after the cancelled pass has
    // something to prove.
    ASSERT_EQ(t.run->addLine("30", m("10")), ExtraLineCheck::Stored);

    // The callback answers true at 1 and false at 2, so the pass is stopped halfway and
    // prepareYear() returns false. Neither the rows of the earlier full pass nor those of the
    // unfinished one may remain.
    EXPECT_FALSE(t.run->prepareYear(2024, [](int done, int) { return done < 2; }));
    EXPECT_EQ(run_fixture::countRows(*t.c, "SELECT COUNT(*) FROM GECBEY WHERE KAYNO=:N", t.run->runScratchNo()), 0);
    EXPECT_EQ(run_fixture::countRows(*t.c, "SELECT COUNT(*) FROM GECTHK WHERE USRNO=:N", t.run->lineScratchNo()), 0);
    EXPECT_TRUE(t.run->grid().rows.isEmpty());
    EXPECT_EQ(t.run->grid().RunTotal, Money());
    // The run goes on: the next pass lists everything again.
    ASSERT_TRUE(t.run->valuationPass());
    EXPECT_EQ(t.run->rows().size(), 4);
}

// --- the year -----------------------------------------------------------------------------------

TEST(DeclarationRunYear, DueDatesBelongToTheTaxYear)
{
    // count is the number of instalments asked for, and instalments the number the run ends up
    // with. Two instalments need both dates and one needs only the first. When a needed date is
    // missing the count becomes 0 and the message is shown, while a date that was found is still
    // kept.
    struct Case {
        const char* name;
        const char* change;   // a change of DONEM before the run, or nullptr
        int count;
        int year;
        bool message;
        int instalments;
        QDate first;
        QDate second;
    };
    // Only the day and month of VTAR are used; the year is the tax year. A stored 2000-02-29
    // becomes 28 February for 2023 and 29 February for 2024.
    const Case cases[] = {
        {"two periods", nullptr, 2, 2024, false, 2, QDate(2024, 5, 31), QDate(2024, 11, 30)},
        {"another year", nullptr, 2, 2021, false, 2, QDate(2021, 5, 31), QDate(2021, 11, 30)},
        {"one instalment, both dates", nullptr, 1, 2023, false, 1, QDate(2023, 5, 31), QDate(2023, 11, 30)},
        {"second period missing", "DELETE FROM DONEM WHERE TUR='2' AND DON=2", 2, 2024, true, 0, QDate(2024, 5, 31),
         QDate()},
        {"second period missing, one instalment", "DELETE FROM DONEM WHERE TUR='2' AND DON=2", 1, 2024, false, 1,
         QDate(2024, 5, 31), QDate()},
        {"first period without a date", "UPDATE DONEM SET VTAR=NULL WHERE TUR='2' AND DON=1", 2, 2024, true, 0, QDate(),
         QDate(2024, 11, 30)},
        {"first period missing, one instalment", "DELETE FROM DONEM WHERE TUR='2' AND DON=1", 1, 2024, true, 0, QDate(),
         QDate(2024, 11, 30)},
        {"29 February in a short year", "UPDATE DONEM SET VTAR='2000-02-29' WHERE TUR='2' AND DON=2", 2, 2023, false,
         2, QDate(2023, 5, 31), QDate(2023, 2, 28)},
        {"29 February in a leap year", "UPDATE DONEM SET VTAR='2000-02-29' WHERE TUR='2' AND DON=2", 2, 2024, false,
         2, QDate(2024, 5, 31), QDate(2024, 2, 29)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Town t([&](db::Connection& c) {
            if (k.change) c.exec(QString::fromLatin1(k.change));
        });
        shell::ScriptedMessages messages;
        ASSERT_TRUE(t.run->open());
        // Sets the number of instalments that the year change must carry over.
        showDueDateCheck(t.run->readDueDates(k.count));
        // Drops what the reading above may have reported, so that only messages raised by
        // prepareYear() are compared.
        messages.clear();
        // The empty second argument means no progress callback; the third receives the result of
        // reading the due dates, which is how the message gets shown.
        ASSERT_TRUE(t.run->prepareYear(k.year, {}, showDueDateCheck));
        EXPECT_EQ(messages.texts(), k.message ? QStringList{kPeriodTableMessage} : QStringList{});
        EXPECT_EQ(t.run->instalmentCount(), k.instalments);
        EXPECT_EQ(t.run->firstDueDate(), k.first);
        EXPECT_EQ(t.run->secondDueDate(), k.second);
    }
}

TEST(DeclarationRunYear, AfterSwitchingToOneInstalmentAndChangingTheYearTheSecondDateIsThatYears)
{
    Town t;
    ASSERT_TRUE(t.run->open());
    EXPECT_EQ(t.run->secondDueDate(), QDate(2024, 11, 30));
    // Asking for one instalment must not freeze the second date: it is read again for 2022 with
    // the first, so returning to two instalments later gives 30 November 2022 and not 2024.
    t.run->readDueDates(1);
    ASSERT_TRUE(t.run->prepareYear(2022));
    EXPECT_EQ(t.run->instalmentCount(), 1);
    EXPECT_EQ(t.run->firstDueDate(), QDate(2022, 5, 31));
    EXPECT_EQ(t.run->secondDueDate(), QDate(2022, 11, 30));
    t.run->readDueDates(2);
    EXPECT_EQ(t.run->instalmentCount(), 2);
    EXPECT_EQ(t.run->secondDueDate(), QDate(2022, 11, 30));
    // Only 1 and 2 are accepted by these checks; 3 throws.
    EXPECT_THROW(t.run->readDueDates(3), std::invalid_argument);
}

TEST(DeclarationRunYear, GeneralYearAndAllYearsChoice)
{
    // The choice is offered for a general declaration year before the working year. It stays
    // hidden for an ordinary year, for the working year itself, and when the period's end in
    // VERDON is moved from 2025 to 2024, although 2022 still counts as general then.
    struct Case {
        int workingYear;
        int year;
        const char* change;   // of VERDON, or nullptr
        bool general;
        AllYearsChoice choice;
    };
    const Case cases[] = {
        {2024, 2022, nullptr, true, AllYearsChoice::TaxYear},    // period to 2025 = 2022 + 3
        {2024, 2018, nullptr, true, AllYearsChoice::TaxYear},
        {2024, 2023, nullptr, false, AllYearsChoice::Hidden},
        {2024, 2024, nullptr, false, AllYearsChoice::Hidden},
        {2022, 2022, nullptr, true, AllYearsChoice::Hidden},     // the working year itself
        {2024, 2022, "UPDATE VERDON SET BITYIL=2024 WHERE BASYIL=2022", true, AllYearsChoice::Hidden},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(QStringLiteral("%1 in %2").arg(k.year).arg(k.workingYear).toStdString());
        Town t([&](db::Connection& c) {
            if (k.change) c.exec(QString::fromLatin1(k.change));
        }, k.workingYear);
        ASSERT_TRUE(t.run->open());
        ASSERT_TRUE(t.run->prepareYear(k.year));
        EXPECT_EQ(t.run->generalDeclarationYear(), k.general);
        EXPECT_EQ(t.run->allYearsChoice(), k.choice);
        // Tries to select all years in every case. Where the choice is hidden the call must have
        // no effect; elsewhere it takes over from the preset TaxYear.
        t.run->setAllYearsChoice(AllYearsChoice::AllYears);
        EXPECT_EQ(t.run->allYearsChoice(),
                  k.choice == AllYearsChoice::Hidden ? AllYearsChoice::Hidden : AllYearsChoice::AllYears);
    }
}

TEST(DeclarationRunYear, ContributionBoxByYear)
{
    struct Case {
        int year;
        bool ticked;
    };
    Town t;
    ASSERT_TRUE(t.run->open());
    // One run goes through all the years, and the expected state flips at each step, so a box left
    // over from the previous year would fail. The boundary lies between 2005, unticked, and 2006,
    // ticked.
    for (const Case& k : {Case{2005, false}, Case{2006, true}, Case{2004, false}, Case{2024, true}}) {
        SCOPED_TRACE(k.year);
        ASSERT_TRUE(t.run->prepareYear(k.year));
        EXPECT_EQ(t.run->contribution(), k.ticked);
        EXPECT_EQ(t.run->voucherDescription(), QString::number(k.year) + QStringLiteral(" TAHAKKUK FİŞİ"));
    }
}

TEST(DeclarationRunYear, FieldReliefBoxIsUntickedWhenTheYearHasFieldDeclarations)
{
    Town t([](db::Connection& c) {
        valuation_fixture::addDeclaration(c, "3", 9, 2023, {});
        // The field declaration of 2024 belongs to taxpayer 2, so it must not untick the box when
        // the run opens for that year.
        valuation_fixture::addDeclaration(c, "3", 10, 2024, {{"MUKNO", 2}});   // another taxpayer's
    });
    ASSERT_TRUE(t.run->open());
    EXPECT_TRUE(t.run->fieldRelief());
    ASSERT_TRUE(t.run->prepareYear(2023));
    EXPECT_FALSE(t.run->fieldRelief());
    // The year change can only remove the tick. Going back to 2024 does not restore it; the clerk
    // has to set it again, as below.
    ASSERT_TRUE(t.run->prepareYear(2024));   // no field declarations: the box keeps its state
    EXPECT_FALSE(t.run->fieldRelief());
    t.run->setFieldRelief(true);
    EXPECT_TRUE(t.run->fieldRelief());
}

// --- the close -----------------------------------------------------------------------------------

TEST(DeclarationRunClose, LeavesNoRowsOfItsScratchNumbers)
{
    Town t([](db::Connection& c) {
        valuation_fixture::addProperty(c, "1", 1);
        valuation_fixture::addProperty(c, "2", 2);
    });
    ASSERT_TRUE(t.run->open());
    ASSERT_EQ(t.run->addLine("30", m("12")), ExtraLineCheck::Stored);
    // Both numbers are kept in variables so the tables can still be searched once the run is
    // closed.
    const qint64 rows = t.run->runScratchNo();
    const qint64 lines = t.run->lineScratchNo();
    // Another screen's rows under its own number stay.
    run_fixture::addScratchRow(*t.c, 987654, {1, "1", "1", "100", "1"});
    t.c->exec("INSERT INTO GECTHK (USRNO, KAYNO, YHKOD, TUTAR) VALUES (987654, 1, '30', 5)");
    ASSERT_EQ(run_fixture::countRows(*t.c, "SELECT COUNT(*) FROM GECBEY WHERE KAYNO=:N", rows), 2);
    // The clerk's line and the late-declaration penalties of the two first declarations.
    ASSERT_EQ(run_fixture::countRows(*t.c, "SELECT COUNT(*) FROM GECTHK WHERE USRNO=:N", lines), 2);
    ASSERT_EQ(t.run->lines().size(), 2);

    // Must clear both tables, each by its own number, and leave the rows under 987654 alone.
    t.run->close();
    EXPECT_FALSE(t.run->isOpen());
    EXPECT_EQ(run_fixture::countRows(*t.c, "SELECT COUNT(*) FROM GECBEY WHERE KAYNO=:N", rows), 0);
    EXPECT_EQ(run_fixture::countRows(*t.c, "SELECT COUNT(*) FROM GECTHK WHERE USRNO=:N", lines), 0);
    EXPECT_EQ(run_fixture::countRows(*t.c, "SELECT COUNT(*) FROM GECBEY WHERE KAYNO=:N", 987654), 1);
    EXPECT_EQ(run_fixture::countRows(*t.c, "SELECT COUNT(*) FROM GECTHK WHERE USRNO=:N", 987654), 1);
    t.run->close();   // twice is harmless
    // After closing, the run refuses further work with a logic_error, so no new scratch rows can
    // appear under its numbers.
    EXPECT_THROW(t.run->valuationPass(), std::logic_error);
}

TEST(DeclarationRunClose, ADroppedRunCleansUpToo)
{
    Town t([](db::Connection& c) { valuation_fixture::addProperty(c, "1", 1); });
    ASSERT_TRUE(t.run->open());
    // Read before the reset, because the run that knows the number is gone afterwards.
    const qint64 rows = t.run->runScratchNo();
    ASSERT_EQ(run_fixture::countRows(*t.c, "SELECT COUNT(*) FROM GECBEY WHERE KAYNO=:N", rows), 1);
    // Destroys the run without close() while the connection in Town is still open, so the removal
    // of its rows must come from the destructor.
    t.run.reset();
    EXPECT_EQ(run_fixture::countRows(*t.c, "SELECT COUNT(*) FROM GECBEY WHERE KAYNO=:N", rows), 0);
}

} // namespace
