// The reference data a run or a print reads once (ValuationContext, read a slice at a time) must
// give every valuation exactly what the direct reads give, whatever the order the slices are
// first asked in; and what one run or print has read must not reach the next one: a tariff
// changed between two runs (or two prints, or a run and its save) is what the next one values
// with.

#include "declaration_save_fixture.h"

#include "declarations/building_list_valuation.h"
#include "declarations/declaration_record.h"
#include "declarations/valuation.h"
#include "declarations/valuation_context.h"
#include "property/property_list_valuation.h"

#include <gtest/gtest.h>

#include <vector>

using namespace declarations;
using valuation_fixture::Columns;
using valuation_fixture::m;

namespace {

// The properties of the table, all of taxpayer 1: each stands for one way a valuation goes.
struct Listed {
    const char* name;
    const char* kind;
    qint64 EMHARNO;
    Columns columns;
};

const std::vector<Listed>& listed()
{
    static const std::vector<Listed> all = {
        {"residential building", "1", 1, {}},
        {"shop on another street, lift", "1", 2, {{"KULSEK", 2}, {"CKOD", 11}, {"ASAN", "V"}}},
        {"village house", "1", 3, {{"MKOD", 2}, {"CKOD", 20}}},
        {"tax-free usage", "1", 4, {{"KULSEK", 3}, {"CKOD", 12}}},
        {"acquired 2023", "1", 5, {{"IKTAR", QDate(2023, 2, 1)}}},
        {"no street value", "1", 6, {{"CKOD", 99}}},
        {"no construction cost", "1", 7, {{"ITUR", 2}}},
        {"old building, exemption", "1", 8, {{"IBITTAR", QDate(2012, 1, 1)}, {"MUAF", "D"}, {"MBASYIL", "2023"}, {"MUAFOR", 50}}},
        {"revalued building", "1", 9, {}},
        {"plot", "2", 10, {{"CKOD", 11}}},
        {"village plot", "2", 11, {{"MKOD", 2}, {"CKOD", 20}}},
        {"revalued plot, restriction", "2", 12, {{"KISIT", "D"}, {"KBASYIL", "2020"}, {"KISTOR", 25}}},
        {"field land", "3", 13, {}},
        {"field land in a tourism zone", "3", 14, {{"AHD", "T"}}},
        {"field land of a kind without values", "3", 15, {{"ACKOD", 2}}},
    };
    return all;
}

void addListed(db::Connection& c)
{
    for (const Listed& p : listed()) valuation_fixture::addProperty(c, p.kind, p.EMHARNO, p.columns);
    // The year before's declarations the revaluations start from.
    for (int year : {2022, 2023}) {
        valuation_fixture::addDeclaration(c, "1", 9, year,
                                          {{"ARSADEG", 4000}, {"INSMAL", 45000}, {"ASGARI", 49000}, {"BEYAN", 52000},
                                           {"VERMAT", 52000}, {"KVMAT", 104}, {"ARBIRDEG", 80}, {"INSBIRDEG", 450}});
        valuation_fixture::addDeclaration(c, "2", 12, year,
                                          {{"ARSADEG", 8000}, {"ASGARI", 8000}, {"BEYAN", 8000}, {"KISTUT", 2000},
                                           {"VERMAT", 6000}, {"KVMAT", 36}, {"ARBIRDEG", 80}});
    }
}

PropertyKind kindOf(const Listed& p) { return *propertyKindFromCode(QString::fromLatin1(p.kind)); }

ValuationInput inputOf(db::Connection& c, const Listed& p, int year)
{
    return plainInput(c, 1, p.EMHARNO, year, false);
}

// Puts back whatever building valuation was registered before the test.
struct FactoryGuard {
    property::BuildingValuationFactory previous = property::setBuildingValuationFactory({});
    ~FactoryGuard() { property::setBuildingValuationFactory(previous); }
};

} // namespace

TEST(ValuationSlices, OneContextValuesEveryPropertyAndYearAsTheDirectReadsDo)
{
    auto connection = testing_support::openFreshDatabase();
    valuation_fixture::addReferenceRows(*connection);
    addListed(*connection);
    const shell::GlobalSettings settings = valuation_fixture::settingsOf(*connection);
    const int years[] = {2021, 2022, 2023, 2024};

    std::vector<Valuation> direct;
    for (const Listed& p : listed())
        for (int year : years)
            direct.push_back(valuePropertyDirectly(*connection, settings, kindOf(p), inputOf(*connection, p, year)));

    // Forwards, then backwards, through one context, so each slice is first read by a different
    // property and year, and later valuations are answered from what earlier ones read.
    ValuationContext context(*connection, ValuationSettings::of(settings));
    const int cases = int(direct.size());
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < cases; ++k) {
            const int i = pass == 0 ? k : cases - 1 - k;
            const Listed& p = listed()[i / 4];
            const int year = years[i % 4];
            EXPECT_EQ(valueProperty(context, kindOf(p), inputOf(*connection, p, year)), direct[i])
                << p.name << " " << year << " pass " << pass;
        }
    }
    // Once everything is read, valuing again reads nothing more.
    const int statements = context.statementsRun();
    EXPECT_GT(statements, 0);
    for (const Listed& p : listed()) valueProperty(context, kindOf(p), inputOf(*connection, p, 2024));
    EXPECT_EQ(context.statementsRun(), statements);

    // The print's valuation of buildings gives the direct minimum value, or nothing where the
    // valuation fails.
    FactoryGuard guard;
    registerBuildingListValuation(settings);
    for (int y = 0; y < 4; ++y) {
        auto print = property::makeBuildingValuation(*connection, years[y]);
        ASSERT_NE(print, nullptr);
        for (size_t n = 0; n < listed().size(); ++n) {
            const Listed& p = listed()[n];
            if (kindOf(p) != PropertyKind::Building) continue;
            const Valuation& d = direct[n * 4 + y];
            EXPECT_EQ(print->minimumValue(1, p.EMHARNO), d.ValuationOk ? std::optional<Money>(d.ASGARI) : std::nullopt)
                << p.name << " " << years[y];
        }
    }

    // The table holds every way a valuation goes, so a slice that answered the wrong key would
    // show in some case.
    QSet<QString> kinds;
    int failed = 0;
    for (const Valuation& v : direct) {
        kinds.insert(v.HESTUR);
        if (!v.ValuationOk) ++failed;
    }
    EXPECT_EQ(kinds, QSet<QString>({"G", "İ", "Y", "M"}));
    EXPECT_GT(failed, 0);
    EXPECT_GT(cases - failed, cases / 3);
}

TEST(ValuationSlices, ATariffChangedBetweenTwoRunsOrTwoPrintsIsWhatTheNextOneValuesWith)
{
    save_fixture::Town town([](db::Connection& c) {
        addListed(c);
        c.exec("DELETE FROM BEYAN");   // every property is first declared by the runs below
    });
    db::Connection& c = *town.c;
    FactoryGuard guard;
    registerBuildingListValuation(town.settings);

    struct Figures {
        Money ASGARI, VERMAT, THKTUT;
        bool operator==(const Figures&) const = default;
    };
    // Each valued property's figures of 2024 as a run gives them, and as the direct reads give them now.
    const auto ofRun = [&] {
        DeclarationRun run(c, town.settings, 1, run_fixture::fixedClock());
        EXPECT_TRUE(run.open());
        QHash<qint64, Figures> out;
        for (const RunPropertyRow& r : run.rows())
            if (r.selected()) out.insert(r.EMHARNO, {r.ASGARI, r.VERMAT, r.THKTUT});
        return out;
    };
    const auto ofDirectReads = [&] {
        QHash<qint64, Figures> out;
        for (const Listed& p : listed()) {
            const Valuation v = valuePropertyDirectly(c, town.settings, kindOf(p), inputOf(c, p, 2024));
            if (v.ValuationOk) out.insert(p.EMHARNO, {v.ASGARI, v.VERMAT, v.THKTUT});
        }
        return out;
    };
    const auto printed = [&](qint64 EMHARNO) { return property::makeBuildingValuation(c, 2024)->minimumValue(1, EMHARNO); };

    const QHash<qint64, Figures> before = ofRun();
    ASSERT_EQ(before, ofDirectReads());
    const std::optional<Money> printedBefore = printed(1);

    // The tariffs change: a street's current value and its value of the period's first year (a
    // first declaration raises that one), a construction cost of 2024, a rate.
    c.exec("UPDATE CADDE SET DEGER=130 WHERE TUR='2' AND MKOD=1 AND CKOD=10");
    c.exec("UPDATE CDEGER SET DEGER=90 WHERE YIL='2022' AND MKOD=1 AND CKOD=10");
    c.exec("UPDATE IMALBED SET BEDEL=520 WHERE DONEM='2024' AND ITURKOD=1 AND ISINKOD=1 AND KSKOD=1");
    c.exec("UPDATE ETANIM SET BMES=3");

    const QHash<qint64, Figures> after = ofRun();
    EXPECT_EQ(after, ofDirectReads());
    EXPECT_NE(after.value(1), before.value(1));
    EXPECT_EQ(after.value(10), before.value(10));   // a plot on another street keeps its figures
    EXPECT_NE(printed(1), printedBefore);
    EXPECT_EQ(printed(1), std::optional<Money>(after.value(1).ASGARI));

    // Changed between a run's valuation pass and its save, the tariff the save finds is the one
    // the declaration carries: the save values anew.
    auto run = town.openRun(2024);
    c.exec("UPDATE CDEGER SET DEGER=95 WHERE YIL='2022' AND MKOD=1 AND CKOD=10");
    const QHash<qint64, Figures> now = ofDirectReads();
    ASSERT_NE(now.value(1), after.value(1));
    const RunSaveResult saved = saveDeclarationRun(c, town.settings, saveInputOf(*run, QDate(2024, 9, 15)), run_fixture::kNow);
    ASSERT_EQ(saved.outcome, RunSaveOutcome::Saved) << saved.error.toStdString();
    const std::optional<DeclarationRow> row = readDeclarationOfYear(c, PropertyKind::Building, 1, 1, 2024);
    ASSERT_TRUE(row);
    EXPECT_EQ((Figures{row->ASGARI, row->VERMAT, row->THKTUT}), now.value(1));
}

TEST(ValuationSlices, APartWhoseReadFailedIsReadAgainNotAnsweredEmpty)
{
    // A run keeps its context across taxpayers: a read that fails once (the error reaches the
    // valuation that asked) must be made again by the next valuation, not leave the part empty
    // so that every later property is valued without its rates, costs or street values.
    struct Case {
        const char* table;
        const char* column;
    };
    const Case cases[] = {
        {"ASPAYI", "AORAN"},   // read whole
        {"YDOR", "ORAN"},      // read whole
        {"VERDON", "BASYIL"},  // read whole, appended
        {"KULSEK", "VERGI"},   // read whole
        {"CDEGER", "DEGER"},   // a year's and a neighbourhood's slice
        {"IMALBED", "BEDEL"},  // a year's slice
        {"CADDE", "DEGER"},    // a neighbourhood's slice
    };
    auto connection = testing_support::openFreshDatabase();
    db::Connection& c = *connection;
    valuation_fixture::addReferenceRows(c);
    addListed(c);
    const shell::GlobalSettings settings = valuation_fixture::settingsOf(c);
    const int years[] = {2022, 2024};

    std::vector<Valuation> direct;
    for (const Listed& p : listed())
        for (int year : years) direct.push_back(valuePropertyDirectly(c, settings, kindOf(p), inputOf(c, p, year)));

    for (const Case& k : cases) {
        const QString table = QString::fromLatin1(k.table);
        const QString column = QString::fromLatin1(k.column);
        ValuationContext context(c, ValuationSettings::of(settings));
        // The table cannot be read while its column goes by another name.
        c.exec("ALTER TABLE " + table + " ALTER COLUMN " + column + " TO ZZHIDDEN");
        int failures = 0;
        for (const Listed& p : listed())
            for (int year : years) {
                try {
                    valueProperty(context, kindOf(p), inputOf(c, p, year));
                } catch (const std::exception&) {
                    ++failures;
                }
            }
        c.exec("ALTER TABLE " + table + " ALTER COLUMN ZZHIDDEN TO " + column);
        EXPECT_GT(failures, 0) << k.table;
        for (size_t n = 0; n < listed().size(); ++n)
            for (int y = 0; y < 2; ++y) {
                const Listed& p = listed()[n];
                EXPECT_EQ(valueProperty(context, kindOf(p), inputOf(c, p, years[y])), direct[n * 2 + y])
                    << k.table << ": " << p.name << " " << years[y];
            }
    }
}
