/*
 * Runs the property valuation against small databases and compares its figures, result letters and
 * messages with expected values. Tables of Case rows feed check(), which has valueCase() build a
 * database, value the property once directly and once through a ValuationContext, and return both
 * results, which must be equal. Further tests look at intermediate values, at the largest area,
 * and at one context reused over many properties and across transactions. Settings are read and
 * contexts are made after the reference rows are in their final state, because a context keeps
 * reference data while property rows are read anew.
 */
#include "declarations/valuation.h"
#include "declarations/valuation_context.h"
#include "common/figure_limits.h"
#include "shell/scripted_messages.h"
#include "support/test_database.h"
#include "valuation_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace declarations;
using valuation_fixture::Columns;
using valuation_fixture::m;

namespace {

// One valuation and its expected outcome. The tables fill it by position, and many neighbouring
// members are plain strings, so swapping two of them or inserting a new one still compiles while
// shifting expectations to the wrong figure. Add new members at the end, or rework every table.
struct Case {
    const char* name;
    const char* kind;          // EMTUR
    Columns property;          // changes to the fixture's property
    int year;
    // Passed on as generalDeclarationYear. When true, the year's own unit values are used; when
    // false, the result depends on the year before: a revaluation if there is a declaration,
    // otherwise a first declaration.
    bool general;
    // "0" offers nothing: the minimum value then stands, or in a revaluation the declared value of
    // the year before. An offer below the minimum is raised to it, as 1,000 becomes 54,500.
    const char* D;             // declared value offered
    Columns previous;          // the year before's declaration; empty: none
    const char* etanim;        // an UPDATE of the settings row, or nullptr
    // False when a needed datum was missing. It does not follow from the messages alone: a
    // property acquired in the year shows a message and is still ok.
    bool ok;
    QString HESTUR;
    const char* ASGARI;
    const char* BEYAN;
    // The tax base: BEYAN less exemption or restriction, never below 0, and cut or lifted to the
    // rounding unit of the settings.
    const char* VERMAT;
    // The tax owed. A computed tax under 0.50 on a taxable base becomes 0.50, while an exempt or
    // newly acquired property owes 0.
    const char* THKTUT;
    // The computed tax before it is raised to 0.50, so it can be lower than THKTUT: 0.40 here
    // beside 0.50 there.
    const char* KVMAT;
    // A tenth of the computed tax, but 0 where the tax had to be raised to 0.50. A tax that comes
    // to exactly 0.50 was not raised and keeps its 0.05.
    const char* KVTUT;
    QStringList messages;
};

// The year before's declaration of the standard building: base 100,000 under a declared value
// of 120,000, no exemption.
Columns lastBuildingRow(const Columns& changes = {})
{
    // The parts agree with one another: 50,000 + 5,000 - 5,500 + 5,000 gives the ASGARI of 54,500,
    // and KVMAT is 2 per mille of the base of 100,000. BEYAN and VERMAT differ on purpose, so a
    // test can tell which of the two a revaluation started from.
    Columns row = {{"ARSADEG", 5000},  {"INSMAL", 50000},  {"KALFARK", 5000},  {"ASFARK", 0},
                   {"ASPAY", 5500},    {"MUAFTUT", 0},     {"KISTUT", 0},      {"BYASI", 7},
                   {"INSBIRDEG", 500}, {"ARBIRDEG", 100},  {"ASGARI", 54500},  {"BEYAN", 120000},
                   {"VERMAT", 100000}, {"KVMAT", 200}};
    // Inserting an existing key replaces its value, so a case names only the columns that differ
    // from the standard row.
    for (auto it = changes.begin(); it != changes.end(); ++it) row.insert(it.key(), it.value());
    return row;
}

// Both results of one case, plus the texts that were shown during the direct run only.
struct Valued {
    Valuation direct;
    Valuation viaContext;
    QStringList shown;
};

// Values the case's property on a database of its own, once reading every datum directly (with
// the messages on) and once through a context (messages off).
Valued valueCase(const Case& c)
{
    // A new database for each call keeps cases independent: their order does not matter, and an
    // UPDATE made for one cannot reach the next.
    auto connection = testing_support::openFreshDatabase();
    valuation_fixture::addReferenceRows(*connection);
    // Has to run before settingsOf() below, which reads the settings the valuation will use; a
    // later UPDATE would leave the case running on the old ones.
    if (c.etanim) connection->exec(QString::fromLatin1(c.etanim));
    valuation_fixture::addProperty(*connection, c.kind, 1, c.property);
    // The declaration is dated exactly one year before the valuation. Without this row a year that
    // is not general is valued as a first declaration.
    if (!c.previous.isEmpty()) valuation_fixture::addDeclaration(*connection, c.kind, 1, c.year - 1, c.previous);
    const shell::GlobalSettings settings = valuation_fixture::settingsOf(*connection);
    // The optional is dereferenced unchecked, so a case's kind must be a known code; the tables
    // use "1" for buildings, "2" for plots and "3" for fields.
    const PropertyKind kind = *propertyKindFromCode(c.kind);

    ValuationInput input;
    input.MUKNO = 1;
    input.EMHARNO = 1;
    input.year = c.year;
    input.previousYearValue = m(c.D);
    input.generalDeclarationYear = c.general;
    input.messagesOn = true;

    Valued out;
    shell::ScriptedMessages messages;
    out.direct = valueProperty(*connection, settings, kind, input);
    // Taken before clear() empties the list, as the check after the quiet run must see only what
    // that run showed.
    out.shown = messages.texts();
    messages.clear();
    ValuationContext context(*connection, ValuationSettings::of(settings));
    // The only input that differs between the two runs, so any difference in the figures comes
    // from the way the data was read.
    input.messagesOn = false;
    out.viaContext = valueProperty(context, kind, input);
    EXPECT_TRUE(messages.texts().isEmpty()) << c.name << ": a quiet valuation showed a message";
    return out;
}

// Compares one case in full. The EXPECT macros do not stop at a mismatch, so a failing case
// reports each wrong figure at once, and the trace adds the case's name to each report.
void check(const Case& c)
{
    SCOPED_TRACE(c.name);
    const Valued r = valueCase(c);
    const Valuation& v = r.direct;
    EXPECT_EQ(v.ValuationOk, c.ok);
    EXPECT_EQ(v.HESTUR, c.HESTUR);
    EXPECT_EQ(v.ASGARI, m(c.ASGARI));
    EXPECT_EQ(v.BEYAN, m(c.BEYAN));
    EXPECT_EQ(v.VERMAT, m(c.VERMAT));
    EXPECT_EQ(v.THKTUT, m(c.THKTUT));
    EXPECT_EQ(v.KVMAT, m(c.KVMAT));
    EXPECT_EQ(v.KVTUT, m(c.KVTUT));
    EXPECT_EQ(v.messages, c.messages);
    // The messages recorded in the result and those really shown must be the same texts in the
    // same order.
    EXPECT_EQ(r.shown, c.messages);
    // Holds for every case, failed ones included: the declared value is never left below the
    // minimum.
    EXPECT_GE(v.BEYAN, v.ASGARI);
    if (c.previous.isEmpty()) {
        // Only a revaluation carries the year before's figures.
        EXPECT_TRUE(v.YDOR.isZero() && v.OVMAT.isZero() && v.OKVMAT.isZero());
    }
    // The context gives the same valuation, datum for datum.
    EXPECT_EQ(r.viaContext, r.direct);
}

const QString G = QStringLiteral("G"), I = QStringLiteral("İ"), Y = QStringLiteral("Y"), M = QStringLiteral("M");

// Failing cases still expect figures, because the valuation goes on without the missing part. No
// completion date means no depreciation (55,000 + 5,000 = 60,000), no construction cost leaves the
// land's 5,000, and no street value leaves the building's 49,500. Without the period start's
// street value the current one is used: 50 m² x 24.689 = 1,234.45.
TEST(BuildingValuation, CasesOfTheYear)
{
    // The standard building is worth 50,000 + 5,000 less 10 % depreciation, 49,500, and its land
    // 50 m² x 100 = 5,000. That makes 54,500, a tax of 109.00 at 2 per mille and a contribution of
    // 10.90. A first declaration puts the land at 4,000 x 1.10 x 1.20 = 5,280, hence 54,780. Exact
    // halves go to the even hundredth: 5 x 24.689 = 123.445 gives 123.44, and 123.455 gives
    // 123.46. The exemption beginning over a base of 130,000 leaves 130,000 - 120,000 + 13,000 =
    // 23,000.
    const Case cases[] = {
        {"general year that is the working year takes the street's current value", "1", {}, 2024, true, "0", {},
         nullptr, true, G, "54500", "54500", "54500", "109.00", "109.00", "10.90", {}},
        {"another general year takes that year's street value and costs", "1", {}, 2022, true, "0", {}, nullptr,
         true, G, "43600", "43600", "43600", "87.20", "87.20", "8.72", {}},
        {"acquired the year before: period start value raised 10 % then 20 %", "1",
         {{"IKTAR", QDate(2023, 3, 1)}}, 2024, false, "0", {}, nullptr, true, I, "54780", "54780", "54780",
         "109.56", "109.56", "10.96", {}},
        {"no declaration last year is a first declaration", "1", {}, 2024, false, "0", {}, nullptr, true, I,
         "54780", "54780", "54780", "109.56", "109.56", "10.96", {}},
        {"acquired in the year: valued, no tax, still ok", "1", {{"IKTAR", QDate(2024, 2, 1)}}, 2024, true, "0",
         {}, nullptr, true, G, "54500", "54500", "54500", "0", "0", "0", {kAcquiredMessage}},
        {"a residence in a village is exempt", "1", {{"MKOD", 2}, {"CKOD", 20}}, 2024, true, "0", {}, nullptr,
         true, M, "52000", "52000", "0", "0", "0", "0", {}},
        {"a shop in a village is taxed", "1", {{"MKOD", 2}, {"CKOD", 20}, {"KULSEK", 2}}, 2024, true, "0", {},
         nullptr, true, G, "61900", "61900", "61900", "247.60", "247.60", "24.76", {}},
        {"a tax-free usage owes nothing and stays G without an exemption", "1", {{"KULSEK", 3}}, 2024, true, "0",
         {}, nullptr, true, G, "54500", "54500", "0", "0", "0", "0", {}},
        {"a tax-free usage with an exemption is M", "1",
         {{"KULSEK", 3}, {"MUAF", "D"}, {"MBASYIL", "2020"}, {"MUAFOR", 50}}, 2024, true, "0", {}, nullptr, true,
         M, "54500", "54500", "0", "0", "0", "0", {}},
        {"a declared value above the minimum is the declared value", "1", {}, 2024, true, "60000", {}, nullptr,
         true, G, "54500", "60000", "60000", "120.00", "120.00", "12.00", {}},
        {"a declared value below the minimum is raised to it", "1", {}, 2024, true, "1000", {}, nullptr, true, G,
         "54500", "54500", "54500", "109.00", "109.00", "10.90", {}},
        {"a computed tax of 0.00 becomes 0.50, no contribution, KVMAT kept", "1",
         {{"HBYUZ", 0}, {"HESM2", 0.01}, {"KULSEK", 2}}, 2024, true, "0", {}, nullptr, true, G, "1.00", "1.00",
         "1.00", "0.50", "0.00", "0.00", {}},
        {"a computed tax of 0.40 becomes 0.50, KVMAT keeps 0.40", "1", {{"HBYUZ", 0}, {"HESM2", 1}, {"KULSEK", 2}},
         2024, true, "0", {}, nullptr, true, G, "100", "100", "100", "0.50", "0.40", "0", {}},
        {"VERYUV 100 cuts 12,345.67 to 12,300.00 before the tax", "1", {{"HBYUZ", 0}, {"HESM2", 123.4567}}, 2024,
         true, "0", {}, "UPDATE ETANIM SET VERYUV=100", true, G, "12345.67", "12345.67", "12300.00", "24.60",
         "24.60", "2.46", {}},
        {"123.4450 rounds to 123.44", "1", {{"HBYUZ", 0}, {"HESM2", 5}, {"CKOD", 11}}, 2024, true, "0", {}, nullptr,
         true, G, "123.44", "123.44", "123.44", "0.50", "0.25", "0", {}},
        {"123.4550 rounds to 123.46", "1", {{"HBYUZ", 0}, {"HESM2", 5}, {"CKOD", 12}}, 2024, true, "0", {}, nullptr,
         true, G, "123.46", "123.46", "123.46", "0.50", "0.25", "0", {}},
        {"YUV 1 lifts base and tax to the next lira", "1", {{"HBYUZ", 0}, {"HESM2", 5}, {"CKOD", 11}}, 2024, true,
         "0", {}, "UPDATE ETANIM SET YUV=1", true, G, "123.44", "123.44", "124.00", "1.00", "1.00", "1.00", {}},
        {"a temporary exemption starting after the year still exempts it", "1",
         {{"MUAF", "S"}, {"MBASYIL", "2026"}, {"MSUR", 3}}, 2024, true, "0", {}, nullptr, true, M, "54500", "54500",
         "0", "0", "0", "0", {}},
        {"a permanent exemption from a later year does not", "1", {{"MUAF", "D"}, {"MBASYIL", "2026"}}, 2024, true,
         "0", {}, nullptr, true, G, "54500", "54500", "54500", "109.00", "109.00", "10.90", {}},
        {"an unreadable exemption year applies no exemption", "1", {{"MUAF", "D"}, {"MBASYIL", "20X0"}}, 2024,
         true, "0", {}, nullptr, true, G, "54500", "54500", "54500", "109.00", "109.00", "10.90", {}},
        {"a 40 % exemption of the minimum value", "1", {{"MUAF", "D"}, {"MBASYIL", "2020"}, {"MUAFOR", 40}}, 2024,
         true, "0", {}, nullptr, true, G, "54500", "54500", "32700", "65.40", "65.40", "6.54", {}},
        {"a full exemption above a higher declared value leaves the excess", "1",
         {{"MUAF", "D"}, {"MBASYIL", "2020"}}, 2024, true, "60000", {}, nullptr, true, G, "54500", "60000", "5500",
         "11.00", "11.00", "1.10", {}},
        {"province 65 until 2014: 1 per mille for a residence", "1", {{"IBITTAR", QDate(2000, 1, 1)}}, 2014, true,
         "0", {}, "UPDATE ETANIM SET ILKD='65'", true, G, "18600", "18600", "18600", "18.60", "18.60", "1.86", {}},
        {"another province in 2014 keeps its settings", "1", {{"IBITTAR", QDate(2000, 1, 1)}}, 2014, true, "0", {},
         nullptr, true, G, "18600", "18600", "18600", "37.20", "37.20", "3.72", {}},
        {"province 65 from 2015 on keeps the settings", "1", {{"IBITTAR", QDate(2000, 1, 1)}}, 2015, true, "0", {},
         "UPDATE ETANIM SET ILKD='65'", true, G, "18600", "18600", "18600", "37.20", "37.20", "3.72", {}},
        {"revaluation: max(100,000, 120,000) + 10 % of 100,000", "1", {}, 2023, false, "0", lastBuildingRow(),
         nullptr, true, Y, "54500", "120000", "130000", "260.00", "260.00", "26.00", {}},
        {"revaluation on a changed declared value", "1", {}, 2023, false, "150000", lastBuildingRow(), nullptr,
         true, Y, "54500", "150000", "165000", "330.00", "330.00", "33.00", {}},
        {"a full exemption begins: base below 0 is 0, exempt", "1", {{"MUAF", "D"}, {"MBASYIL", "2023"}}, 2023,
         false, "0", lastBuildingRow(), nullptr, true, M, "54500", "120000", "0", "0", "0", "0", {}},
        {"a full exemption begins over a larger base: the excess is raised", "1",
         {{"MUAF", "D"}, {"MBASYIL", "2023"}}, 2023, false, "0", lastBuildingRow({{"VERMAT", 130000}}), nullptr,
         true, Y, "54500", "120000", "23000", "46.00", "46.00", "4.60", {}},
        {"an exemption ends: the base restarts from the declared value", "1",
         {{"MUAF", "S"}, {"MBASYIL", "2018"}, {"MSUR", 5}}, 2023, false, "0",
         lastBuildingRow({{"MUAFTUT", 54500}, {"BEYAN", 54500}, {"VERMAT", 0}, {"KVMAT", 0}}), nullptr, true, Y,
         "54500", "54500", "59950", "119.90", "119.90", "11.99", {}},
        {"a revaluation's negative base is clamped at 0", "1", {{"MUAF", "D"}, {"MBASYIL", "2023"}}, 2023, false,
         "0", lastBuildingRow({{"KISTUT", 1000}}), nullptr, true, M, "54500", "120000", "0", "0", "0", "0", {}},
        {"a revaluation of a village residence is exempt", "1", {{"MKOD", 2}, {"CKOD", 20}}, 2023, false, "0",
         lastBuildingRow(), nullptr, true, M, "54500", "120000", "0", "0", "0", "0", {}},
        {"a revaluation of a tax-free usage is always M", "1", {{"KULSEK", 3}}, 2023, false, "0", lastBuildingRow(),
         nullptr, true, M, "54500", "120000", "0", "0", "0", "0", {}},
        {"no completion date", "1", {{"IBITTAR", QVariant(QMetaType::fromType<QDate>())}}, 2024, true, "0", {},
         nullptr, false, G, "60000", "60000", "60000", "120.00", "120.00", "12.00", {kNoCompletionDateMessage}},
        {"no construction cost", "1", {{"ISINIF", 9}}, 2024, true, "0", {}, nullptr, false, G, "5000", "5000",
         "5000", "10.00", "10.00", "1.00", {kNoConstructionCostMessage}},
        {"no street value", "1", {{"CKOD", 99}}, 2024, true, "0", {}, nullptr, false, G, "49500", "49500", "49500",
         "99.00", "99.00", "9.90", {kNoStreetValueMessage}},
        {"first declaration without the period start's street value", "1", {{"CKOD", 11}}, 2024, false, "0", {},
         nullptr, false, I, "1234.45", "1234.45", "1234.45", "2.47", "2.47", "0.25",
         {noPeriodStreetValueMessage(2022)}},
    };
    for (const Case& c : cases) check(c);
}

// Checks the figures behind a revaluation that the table cannot hold, first with a changed
// declared value and then without one.
TEST(BuildingValuation, RevaluationCarriesTheYearBeforesFigures)
{
    // Not const, as the declared value is changed below for a second valuation. The offer of
    // 150,000 exceeds both the old base and the old declared value, so it takes over: 150,000 + 10
    // % = 165,000.
    Case c{"revaluation", "1", {}, 2023, false, "150000", lastBuildingRow(), nullptr, true, Y, "54500", "150000",
           "165000", "330.00", "330.00", "33.00", {}};
    const Valuation v = valueCase(c).direct;
    EXPECT_EQ(v.YDOR, m("10"));
    EXPECT_EQ(v.revaluationFraction, m("0.10"));
    // The amount the 10 % is taken of. It follows the new declared value here and is the old base
    // of 100,000 when nothing is offered.
    EXPECT_EQ(v.OVMAT, m("150000"));
    EXPECT_EQ(v.OKVMAT, m("300"));       // 2 per mille of the changed declared value
    EXPECT_EQ(v.BYASI, 7);
    EXPECT_EQ(v.INSMAL, m("50000"));
    EXPECT_EQ(v.ASPAY, m("5500"));
    EXPECT_EQ(v.ARBIRDEG, m("100"));
    // Not a column of last year's row; it comes from the carried parts: 50,000 + 5,000 - 5,500.
    EXPECT_EQ(v.buildingValue, m("49500"));
    EXPECT_EQ(v.modeText, kModeRevaluation);
    // With no offer the old figures stand: OVMAT is last year's VERMAT, and OKVMAT last year's
    // KVMAT of 200. valueCase() builds a new database, so nothing of the first valuation is left.
    c.D = "0";
    const Valuation unchanged = valueCase(c).direct;
    EXPECT_EQ(unchanged.OVMAT, m("100000"));
    EXPECT_EQ(unchanged.OKVMAT, m("200"));
}

// Follows the standard building step by step, so that a wrong total in the table above can be
// traced to the part that caused it.
TEST(BuildingValuation, GeneralPathShowsItsIntermediateValues)
{
    const Case c{"general", "1", {}, 2024, true, "0", {}, nullptr, true, G, "54500", "54500", "54500", "109.00",
                 "109.00", "10.90", {}};
    const Valuation v = valueCase(c).direct;
    EXPECT_EQ(v.BYASI, 8);
    EXPECT_EQ(v.ARBIRDEG, m("100"));
    EXPECT_EQ(v.INSBIRDEG, m("500"));
    EXPECT_EQ(v.INSMAL, m("50000"));
    EXPECT_EQ(v.KALFARK, m("5000"));
    EXPECT_EQ(v.ASFARK, m("0"));
    // 50,000 + 5,000 + 0. Depreciation is taken of this sum, not of INSMAL alone: 10 % of 55,000
    // is the 5,500 expected for ASPAY.
    EXPECT_EQ(v.costTotal, m("55000"));
    EXPECT_EQ(v.depreciationPercent, m("10"));
    EXPECT_EQ(v.ASPAY, m("5500"));
    EXPECT_EQ(v.ARSADEG, m("5000"));
    EXPECT_EQ(v.ORAN, m("2"));
    // 100 raised by the percents of 2022 and 2023 for the display: 100 x 1.30.
    EXPECT_EQ(v.raisedLandValue, m("130"));
    EXPECT_EQ(v.modeText, kModeGeneral);
}

// The display's raised land value keeps the sum of the percents ÷ 100 as a four-decimal working
// value: 10.005 % and 20 % make 0.30005, held as 0.3000, so a street value of 1,000 shows
// 1,300.00 (the exact sum would show 1,300.05). Nothing stored depends on it.
TEST(BuildingValuation, TheRaisedLandValueTakesTheFourDecimalFraction)
{
    auto c = testing_support::openFreshDatabase();
    valuation_fixture::addReferenceRows(*c);
    // Both updates must come before the settings are read and the contexts are made, since a
    // context keeps the reference data it has read.
    c->exec("UPDATE YDOR SET ORAN=10.005 WHERE DONEM='2022'");
    c->exec("UPDATE CADDE SET DEGER=1000 WHERE TUR='2' AND MKOD=1 AND CKOD=10");
    valuation_fixture::addProperty(*c, "1", 1);
    valuation_fixture::addProperty(*c, "2", 2);
    const shell::GlobalSettings settings = valuation_fixture::settingsOf(*c);
    // One building and one plot on the same street value, as the display figure has to come out
    // the same for both kinds.
    for (const auto& [kind, EMHARNO] : {std::pair{PropertyKind::Building, 1}, std::pair{PropertyKind::Plot, 2}}) {
        ValuationInput input;
        input.MUKNO = 1;
        input.EMHARNO = EMHARNO;
        input.year = 2024;
        input.generalDeclarationYear = true;   // the working year's street value
        const Valuation v = valuePropertyDirectly(*c, settings, kind, input);
        EXPECT_EQ(v.ARBIRDEG, m("1000")) << EMHARNO;
        EXPECT_EQ(v.raisedLandValue, m("1300")) << EMHARNO;
        // A new context for each property, so the second does not merely repeat values kept from
        // the first.
        ValuationContext context(*c, ValuationSettings::of(settings));
        EXPECT_EQ(valueProperty(context, kind, input).raisedLandValue, m("1300")) << EMHARNO;
    }
}

// Plots and fields go through the same check as buildings. Besides the rates, the cases pin where
// rounding happens: a field's area is made whole with halves going to the even number (1,234.5 to
// 1,234 but 1,235.5 to 1,236), while a plot's area is multiplied as it is.
TEST(LandValuation, CasesOfTheYear)
{
    // The standard plot is 100 m² x 100 = 10,000, taxed at 6 per mille; the standard field is 100
    // m² x 10 = 1,000, taxed at 2 per mille. A field's first declaration gives 800 x 1.10 x 1.20 =
    // 1,056. The field of 12.50001 m² shows why areas must not be shortened first: at four
    // decimals it would be 12.5000 and go to 12, whereas the stored figure goes to 13 and gives
    // 130.
    const Case cases[] = {
        {"a plot on its street's value", "2", {}, 2024, true, "0", {}, nullptr, true, G, "10000", "10000", "10000",
         "60.00", "60.00", "6.00", {}},
        {"a plot restricted by 40 %", "2", {{"KISIT", "D"}, {"KBASYIL", "2020"}, {"KISTOR", 40}}, 2024, true, "0",
         {}, nullptr, true, G, "10000", "10000", "6000", "36.00", "36.00", "3.60", {}},
        {"a restriction without a percent takes nothing", "2", {{"KISIT", "D"}, {"KBASYIL", "2020"}}, 2024, true,
         "0", {}, nullptr, true, G, "10000", "10000", "10000", "60.00", "60.00", "6.00", {}},
        {"a temporary restriction before its start applies", "2",
         {{"KISIT", "S"}, {"KBASYIL", "2026"}, {"KSUR", 2}, {"KISTOR", 40}}, 2024, true, "0", {}, nullptr, true, G,
         "10000", "10000", "6000", "36.00", "36.00", "3.60", {}},
        {"an unreadable restriction year applies none", "2", {{"KISIT", "D"}, {"KBASYIL", "ABCD"}, {"KISTOR", 40}},
         2024, true, "0", {}, nullptr, true, G, "10000", "10000", "10000", "60.00", "60.00", "6.00", {}},
        {"every plot in a village is exempt", "2", {{"MKOD", 2}, {"CKOD", 20}}, 2024, true, "0", {}, nullptr, true,
         M, "5000", "5000", "0", "0", "0", "0", {}},
        {"province 65 until 2014: plots 3 per mille", "2", {}, 2014, true, "0", {}, "UPDATE ETANIM SET ILKD='65'",
         true, G, "2000", "2000", "2000", "6.00", "6.00", "0.60", {}},
        {"a plot declared higher", "2", {}, 2024, true, "15000", {}, nullptr, true, G, "10000", "15000", "15000",
         "90.00", "90.00", "9.00", {}},
        {"a plot's revaluation never saves a negative base", "2", {{"MUAF", "D"}, {"MBASYIL", "2023"}}, 2023,
         false, "0",
         {{"ARSADEG", 10000}, {"KISTUT", 4000}, {"MUAFTUT", 0}, {"ASGARI", 10000}, {"BEYAN", 10000},
          {"VERMAT", 6000}, {"ARBIRDEG", 100}, {"KVMAT", 36}},
         nullptr, true, M, "10000", "10000", "0", "0", "0", "0", {}},
        {"field of 1,234.5 m2 is valued on 1,234", "3", {{"HESM2", 1234.5}}, 2024, true, "0", {}, nullptr, true, G,
         "12340", "12340", "12340", "24.68", "24.68", "2.47", {}},
        {"field of 1,235.5 m2 is valued on 1,236", "3", {{"HESM2", 1235.5}}, 2024, true, "0", {}, nullptr, true, G,
         "12360", "12360", "12360", "24.72", "24.72", "2.47", {}},
        {"a field in a tourism zone takes the street's value", "3", {{"AHD", "T"}}, 2024, true, "0", {}, nullptr,
         true, G, "10000", "10000", "10000", "20.00", "20.00", "2.00", {}},
        {"a tourism-zone field without the period's street value", "3", {{"AHD", "T"}, {"CKOD", 11}}, 2024, false,
         "0", {}, nullptr, false, I, "2468.90", "2468.90", "2468.90", "4.94", "4.94", "0.49",
         {kNoFieldPeriodStreetValueMessage}},
        {"a field's first declaration raises its kind's period value", "3", {{"IKTAR", QDate(2023, 3, 1)}}, 2024,
         false, "0", {}, nullptr, true, I, "1056", "1056", "1056", "2.11", "2.11", "0.21", {}},
        {"a field's first declaration without its kind's period value", "3",
         {{"IKTAR", QDate(2023, 3, 1)}, {"ACKOD", 2}}, 2024, false, "0", {}, nullptr, false, I, "1200", "1200",
         "1200", "2.40", "2.40", "0.24", {noPeriodFieldValueMessage(2022)}},
        {"a field of an unknown kind", "3", {{"ACKOD", 9}}, 2024, true, "0", {}, nullptr, false, G, "0", "0", "0",
         "0", "0", "0", {kNoFieldValueMessage}},
        {"a field acquired in the year", "3", {{"IKTAR", QDate(2024, 1, 10)}}, 2024, true, "0", {}, nullptr, true,
         G, "1000", "1000", "1000", "0", "0", "0", {kFieldAcquiredMessage}},
        {"every field in a village is exempt", "3", {{"MKOD", 2}, {"CKOD", 20}}, 2024, true, "0", {}, nullptr,
         true, M, "1000", "1000", "0", "0", "0", "0", {}},
        {"province 65 until 2014: fields 1 per mille", "3", {}, 2014, true, "0", {}, "UPDATE ETANIM SET ILKD='65'",
         true, G, "500", "500", "500", "0.50", "0.50", "0.05", {}},
        {"another province in 2014: the settings' 2 per mille", "3", {}, 2014, true, "0", {}, nullptr, true, G,
         "500", "500", "500", "1.00", "1.00", "0.10", {}},
        {"a field revalued", "3", {}, 2023, false, "0",
         {{"ARSADEG", 1000}, {"ASGARI", 1000}, {"BEYAN", 1000}, {"VERMAT", 1000}, {"ARBIRDEG", 10}, {"KVMAT", 2}},
         nullptr, true, Y, "1000", "1000", "1100", "2.20", "2.20", "0.22", {}},
        // The first declaration's unit value is held at four decimals after each year's raise: an
        // exact half at the fifth decimal of the raised value goes to the even ten-thousandth.
        // 500.0265 x 1.10 = 550.02915 -> 550.0292; x 1.20 = 660.03504 -> 660.0350 -> 660.04.
        {"a first declaration's unit value held after each raise (tie up)", "2",
         {{"IKTAR", QDate(2023, 3, 1)}, {"CKOD", 11}, {"HESM2", 1000}}, 2024, false, "0", {},
         "INSERT INTO CDEGER (YIL, MKOD, CKOD, DEGER) VALUES ('2022', 1, 11, 500.0265)", true, I, "660040", "660040",
         "660040", "3960.24", "3960.24", "396.02", {}},
        // 500.0795 x 1.10 = 550.08745 -> 550.0874; x 1.20 = 660.10488 -> 660.1049 -> 660.10.
        {"a first declaration's unit value held after each raise (tie down)", "2",
         {{"IKTAR", QDate(2023, 3, 1)}, {"CKOD", 11}, {"HESM2", 1000}}, 2024, false, "0", {},
         "INSERT INTO CDEGER (YIL, MKOD, CKOD, DEGER) VALUES ('2022', 1, 11, 500.0795)", true, I, "660100", "660100",
         "660100", "3960.60", "3960.60", "396.06", {}},
        // Areas and percents migrated with more than four decimals are multiplied as stored; only
        // the products are held at four decimals and rounded.
        {"a plot's share area of 1,234.56785 m2 taken as stored", "2", {{"HESM2", 1234.56785}}, 2024, true, "0", {},
         nullptr, true, G, "123456.78", "123456.78", "123456.78", "740.74", "740.74", "74.07", {}},
        {"a field of 12.50001 m2 is valued on 13", "3", {{"HESM2", 12.50001}}, 2024, true, "0", {}, nullptr, true, G,
         "130", "130", "130", "0.50", "0.26", "0", {}},
        {"a restriction of 40.00005 % taken as stored", "2", {{"KISIT", "D"}, {"KBASYIL", "2020"}, {"KISTOR", 40.00005}},
         2024, true, "0", {}, nullptr, true, G, "10000", "10000", "6000", "36.00", "36.00", "3.60", {}},
    };
    // Here too each case has its own database, so rows can be added, removed or reordered freely.
    for (const Case& c : cases) check(c);
}

// Looks at what the table does not show: the amount a restriction takes off and the area that was
// really multiplied.
TEST(LandValuation, PlotRestrictionAmountAndFieldArea)
{
    const Case plot{"restricted plot", "2", {{"KISIT", "D"}, {"KBASYIL", "2020"}, {"KISTOR", 40}}, 2024, true, "0",
                    {}, nullptr, true, G, "10000", "10000", "6000", "36.00", "36.00", "3.60", {}};
    const Valuation p = valueCase(plot).direct;
    // 40 % of 10,000. ARSADEG below stays at the full 10,000: the restriction lowers the tax base,
    // not the land value.
    EXPECT_EQ(p.KISTUT, m("4000"));
    EXPECT_EQ(p.ARSADEG, m("10000"));
    EXPECT_EQ(p.valuedArea, m("100"));
    const Case field{"field", "3", {{"HESM2", 1234.5}}, 2024, true, "0", {}, nullptr, true, G, "12340", "12340",
                     "12340", "24.68", "24.68", "2.47", {}};
    const Valuation f = valueCase(field).direct;
    EXPECT_EQ(f.valuedArea, m("1234"));
    EXPECT_EQ(f.ARBIRDEG, m("10"));
    EXPECT_EQ(f.raisedLandValue, m("13"));   // 10 x 1.30
}

// Field land is valued at its area made a whole number: at the largest area the register takes
// (922.337.203,68 m²) that is 922.337.204 m², beyond the figures the valuation holds, and such a
// field was not valued at all ("Alan veya oran hesaplanamayacak kadar büyük.").
TEST(LandValuation, FieldLandAtTheLargestAreaTheRegisterTakesIsValued)
{
    // Taken from the shared limit and not typed in. The expected figures below are fixed for
    // 922,337,203.68, so changing the limit means working them out again.
    const double largest = kLargestArea.toDouble();
    // 922,337,204 m² x 10 = 9,223,372,040; 2 per mille of that is 18,446,744.08, and a tenth of
    // the tax 1,844,674.408 rounds to 1,844,674.41.
    const Case field{"field at the largest area", "3", {{"HESM2", largest}, {"YUZOLC", largest}}, 2024, true, "0",
                     {}, nullptr, true, G, "9223372040", "9223372040", "9223372040", "18446744.08", "18446744.08",
                     "1844674.41", {}};
    check(field);
    // The area went up to the next whole number, so the valued area is larger than the largest
    // area that can be entered.
    EXPECT_EQ(valueCase(field).direct.valuedArea, m("922337204"));
    // A plot keeps its area as it is: the largest area times the largest value per m² is an amount.
    const Case plot{"plot at the largest area", "2", {{"HESM2", largest}, {"YUZOLC", largest}}, 2024, true, "0", {},
                    nullptr, true, G, "92233720368", "92233720368", "92233720368", "553402322.21", "553402322.21",
                    "55340232.22", {}};
    check(plot);
}

// Ten different properties valued one after the other give what ten fresh valuations give: no
// unit value, declared value or flag of one reaches the next.
TEST(ValuationSequence, TenInARowEqualTenFresh)
{
    auto connection = testing_support::openFreshDatabase();
    valuation_fixture::addReferenceRows(*connection);
    using valuation_fixture::addProperty;
    addProperty(*connection, "1", 1);
    addProperty(*connection, "1", 2, {{"IKTAR", QDate(2023, 3, 1)}});
    addProperty(*connection, "1", 3, {{"MKOD", 2}, {"CKOD", 20}});
    addProperty(*connection, "1", 4, {{"CKOD", 99}});                       // fails: no street value
    addProperty(*connection, "1", 5, {{"MUAF", "S"}, {"MBASYIL", "2026"}, {"MSUR", 3}});
    addProperty(*connection, "2", 6, {{"KISIT", "D"}, {"KBASYIL", "2020"}, {"KISTOR", 40}});
    addProperty(*connection, "3", 7, {{"HESM2", 1234.5}});
    addProperty(*connection, "3", 8, {{"AHD", "T"}, {"CKOD", 11}});
    addProperty(*connection, "1", 9, {{"CKOD", 11}});                       // first declaration fails
    addProperty(*connection, "2", 10);
    // Property 1 is the only building with a declaration for 2023; the other one belongs to plot
    // 10. The remaining properties are therefore valued as first declarations.
    valuation_fixture::addDeclaration(*connection, "1", 1, 2023, lastBuildingRow());
    valuation_fixture::addDeclaration(*connection, "2", 10, 2023,
                                      {{"ARSADEG", 10000}, {"ASGARI", 10000}, {"BEYAN", 10000}, {"VERMAT", 9000}});
    const shell::GlobalSettings settings = valuation_fixture::settingsOf(*connection);
    const PropertyKind kinds[] = {PropertyKind::Building, PropertyKind::Building, PropertyKind::Building,
                                  PropertyKind::Building, PropertyKind::Building, PropertyKind::Plot,
                                  PropertyKind::Land,     PropertyKind::Land,     PropertyKind::Building,
                                  PropertyKind::Plot};
    // Turns a list index into a property: index i stands for EMHARNO i + 1, and kinds[] follows
    // the same order. All three have to be changed together.
    auto inputOf = [](int i) {
        ValuationInput in;
        in.MUKNO = 1;
        in.EMHARNO = i + 1;
        in.year = 2024;
        in.generalDeclarationYear = false;
        // Only plot 6 offers a declared value. If it leaked into a neighbour, that neighbour's
        // figures would differ from its fresh valuation.
        in.previousYearValue = i == 5 ? m("50000") : Money();
        return in;
    };

    std::vector<Valuation> fresh;
    for (int i = 0; i < 10; ++i) {
        // A context of its own for each property, so these reference results cannot hold anything
        // left over from another one.
        ValuationContext own(*connection, ValuationSettings::of(settings));
        fresh.push_back(valueProperty(own, kinds[i], inputOf(i)));
    }
    ValuationContext shared(*connection, ValuationSettings::of(settings));
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < 10; ++k) {
            // The backward pass gives each property a different predecessor, so a leak that the
            // first order happens to hide can show in the second. By then the context has also
            // read its reference data already.
            const int i = pass == 0 ? k : 9 - k;   // forwards, then backwards
            EXPECT_EQ(valueProperty(shared, kinds[i], inputOf(i)), fresh[i]) << "property " << i + 1;
            EXPECT_EQ(valueProperty(*connection, settings, kinds[i], inputOf(i)), fresh[i]) << "property " << i + 1;
        }
    }
    // The bulk reads of a list give the same valuations; a closed property is not listed.
    addProperty(*connection, "1", 11, {{"KAPALI", "E"}});
    // Open buildings are 1 to 5 and 9, six in all; 11 is closed.
    const std::vector<ValuedProperty> buildings = readOpenValuedProperties(*connection, PropertyKind::Building);
    const auto lastYear = readPreviousDeclarations(*connection, PropertyKind::Building, 2023);
    // Stops the test on a wrong count. This matters for the loop below: were property 11 listed,
    // its index 10 would lie beyond the ten entries of fresh.
    ASSERT_EQ(buildings.size(), 6u);
    EXPECT_EQ(lastYear.size(), 1);
    for (const ValuedProperty& p : buildings) {
        const int i = int(p.EMHARNO) - 1;
        // Not finding an entry is normal and is handed on as nullopt, which means no declaration
        // last year. Of the six buildings only property 1 has one.
        const auto last = lastYear.constFind({p.MUKNO, p.EMHARNO});
        // Takes the rows already read in bulk, yet must reach the same result as the valuation
        // that looks up the property by its numbers.
        EXPECT_EQ(shared.value(p, last == lastYear.constEnd() ? std::nullopt : std::optional(*last), inputOf(i)), fresh[i])
            << "property " << i + 1;
    }
    // The sequence holds different kinds of results, so a leak would show.
    EXPECT_EQ(fresh[0].HESTUR, QStringLiteral("Y"));
    // Property 2 was acquired in 2023 and has no declaration for that year, so it is a first
    // declaration.
    EXPECT_EQ(fresh[1].HESTUR, QStringLiteral("İ"));
    EXPECT_FALSE(fresh[3].ValuationOk);
    EXPECT_FALSE(fresh[8].ValuationOk);
    // Property 9 lacks the street value of the period's start; its result falls back on the
    // current one and is marked as failed.
    EXPECT_EQ(fresh[8].ARBIRDEG, m("24.689"));   // the current value, not the one before it
}

// The context keeps its statements prepared across the units of work of its caller (a run values
// inside its save's unit and between units).
TEST(ValuationSequence, ContextReadsInsideAndBetweenUnitsOfWork)
{
    auto connection = testing_support::openFreshDatabase();
    valuation_fixture::addReferenceRows(*connection);
    valuation_fixture::addProperty(*connection, "1", 1);
    valuation_fixture::addDeclaration(*connection, "1", 1, 2023, lastBuildingRow());
    const shell::GlobalSettings settings = valuation_fixture::settingsOf(*connection);
    ValuationInput in = plainInput(*connection, 1, 1, 2024, false);
    const Valuation expected = valueProperty(*connection, settings, PropertyKind::Building, in);
    // Makes sure the comparison rests on a revaluation, the path that needs the declaration of the
    // year before as well as the property itself.
    ASSERT_EQ(expected.HESTUR, QStringLiteral("Y"));

    ValuationContext context(*connection, ValuationSettings::of(settings));
    EXPECT_EQ(valueProperty(context, PropertyKind::Building, in), expected);
    // The first round ends in a commit and the second in a rollback, as the context's statements
    // must go on working after either.
    for (int round = 0; round < 2; ++round) {
        db::Transaction unit(*connection);
        EXPECT_EQ(valueProperty(context, PropertyKind::Building, in), expected);
        // Writes to the very row the context reads, within the open transaction, but changes a
        // column that does not affect the valuation; the result must stay as it was.
        connection->exec("UPDATE ZERPA SET ACIK='X' WHERE EMHARNO=1");
        EXPECT_EQ(valueProperty(context, PropertyKind::Building, in), expected);
        if (round == 0) unit.commit();
        else unit.rollback();
    }
    // Valued once more with no transaction open, right after the rollback.
    EXPECT_EQ(valueProperty(context, PropertyKind::Building, in), expected);
    // A property changed after the context was made is read anew; only reference data is kept.
    connection->exec("UPDATE ZERPA SET MUAF='D', MBASYIL='2023' WHERE EMHARNO=1");
    // Checked against a direct valuation first, then for the letter M, so that two equally
    // outdated results could not pass.
    EXPECT_EQ(valueProperty(context, PropertyKind::Building, in), valueProperty(*connection, settings, PropertyKind::Building, in));
    EXPECT_EQ(valueProperty(context, PropertyKind::Building, in).HESTUR, QStringLiteral("M"));
}

// Number 77 was never added. Such a property must yield a failed valuation with no tax, not a
// crash or figures of some other property.
TEST(ValuationSequence, MissingPropertyIsValuedEmptyAndFails)
{
    auto connection = testing_support::openFreshDatabase();
    valuation_fixture::addReferenceRows(*connection);
    const shell::GlobalSettings settings = valuation_fixture::settingsOf(*connection);
    ValuationInput in = plainInput(*connection, 1, 77, 2022, false);
    // plainInput() works out for itself whether the year is a general one: 2022 is, 2024 is not.
    // It does so even though the property does not exist.
    EXPECT_TRUE(in.generalDeclarationYear);
    EXPECT_FALSE(plainInput(*connection, 1, 77, 2024, false).generalDeclarationYear);
    const Valuation v = valueProperty(*connection, settings, PropertyKind::Building, in);
    EXPECT_FALSE(v.ValuationOk);
    // The letter is set even when nothing was found, so callers get a filled HESTUR and must look
    // at ValuationOk to recognise the failure.
    EXPECT_FALSE(v.HESTUR.isEmpty());
    EXPECT_TRUE(v.THKTUT.isZero());
}

} // namespace
