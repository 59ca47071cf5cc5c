// The revaluation of the year before's declaration at its edges: the year's revaluation percent
// missing or 0, a property acquired in the tax year or later, and a declared value that is not
// above 0 or whose contribution base has more than two decimals. Each case checks every output
// column, the messages shown, and that the reference context gives the same valuation.

#include "declarations/valuation.h"
#include "declarations/valuation_context.h"
#include "shell/scripted_messages.h"
#include "support/test_database.h"
#include "valuation_fixture.h"

#include <gtest/gtest.h>

#include <QMap>

#include <utility>
#include <vector>

using namespace declarations;
using valuation_fixture::Columns;
using valuation_fixture::m;

namespace {

// Every output of a valuation, by column name, amounts with their four decimals.
using Outputs = QMap<QString, QString>;

// Turns a valuation into a map of column name to text, so that one equality check covers all the
// listed columns and a failure prints readable values. Map equality also compares the keys, so a
// column added here must be added to the expected tables below too.
Outputs outputsOf(const Valuation& v)
{
    // Only the Money outputs go in this table. BYASI is a plain number and the mode is text, so
    // both are inserted separately below.
    const std::pair<const char*, Money> amounts[] = {
        {"INSBIRDEG", v.INSBIRDEG}, {"ARBIRDEG", v.ARBIRDEG}, {"ARSADEG", v.ARSADEG},
        {"INSMAL", v.INSMAL},       {"KALFARK", v.KALFARK},   {"ASFARK", v.ASFARK},
        {"ASPAY", v.ASPAY},         {"MUAFTUT", v.MUAFTUT},   {"KISTUT", v.KISTUT},
        {"ASGARI", v.ASGARI},       {"BEYAN", v.BEYAN},       {"VERMAT", v.VERMAT},
        {"ORAN", v.ORAN},           {"THKTUT", v.THKTUT},     {"YDOR", v.YDOR},
        {"fraction", v.revaluationFraction},                  {"OVMAT", v.OVMAT},
        {"KVMAT", v.KVMAT},         {"KVTUT", v.KVTUT},       {"OKVMAT", v.OKVMAT}};
    Outputs out;
    // Four decimals keep a missed rounding visible: 246.9136 would stay "246.9136", while the
    // rounded amount reads "246.9100".
    for (const auto& [name, amount] : amounts) out.insert(QString::fromLatin1(name), amount.toPlain(4));
    out.insert(QStringLiteral("BYASI"), QString::number(v.BYASI));
    out.insert(QStringLiteral("mode"), v.modeText);
    return out;
}

using Texts = std::vector<std::pair<const char*, const char*>>;

// Builds the expected map in the form outputsOf gives. A case passes a full base table as values
// and names in changes only the columns that differ from it.
Outputs outputs(Texts values, Texts changes = {})
{
    Outputs out;
    // The order matters: values goes in first, and QMap::insert replaces the entry of an existing
    // key, so an entry in changes wins over the base table.
    for (const Texts* list : {&values, &changes})
        for (const auto& [name, value] : *list) {
            const QString column = QString::fromLatin1(name);
            const QString text = QString::fromUtf8(value);
            // Amounts are parsed and written out again with four decimals, so "0.10" in a table
            // matches a computed 0.1. BYASI and mode are compared exactly as written, since
            // outputsOf does not format them as amounts.
            out.insert(column, column == "BYASI" || column == "mode" ? text : m(value).toPlain(4));
        }
    return out;
}

// The declarations of 2022 the 2023 revaluations start from, and what revaluing them by the 10 %
// of 2022 with no declared value gives.
const Columns kLastBuilding = {{"ARSADEG", 5000},  {"INSMAL", 50000}, {"KALFARK", 5000}, {"ASFARK", 0},
                               {"ASPAY", 5500},    {"MUAFTUT", 0},    {"KISTUT", 0},     {"BYASI", 7},
                               {"INSBIRDEG", 500}, {"ARBIRDEG", 100}, {"ASGARI", 54500}, {"BEYAN", 120000},
                               {"VERMAT", 100000}, {"KVMAT", 200}};
// The raise is taken on last year's VERMAT and added to BEYAN: 120,000 + 10 % of 100,000 =
// 130,000. At 2 per mille the tax is 260, and the contribution is 10 % of that, 26. The value
// components stay as last year's row has them, and last year's VERMAT and KVMAT come back as OVMAT
// and OKVMAT.
const Texts kRevaluedBuilding = {
    {"BYASI", "7"},       {"INSBIRDEG", "500"}, {"ARBIRDEG", "100"},   {"ARSADEG", "5000"}, {"INSMAL", "50000"},
    {"KALFARK", "5000"},  {"ASFARK", "0"},      {"ASPAY", "5500"},     {"MUAFTUT", "0"},    {"KISTUT", "0"},
    {"ASGARI", "54500"},  {"BEYAN", "120000"},  {"VERMAT", "130000"},  {"ORAN", "2"},      {"THKTUT", "260"},
    {"YDOR", "10"},       {"fraction", "0.10"}, {"OVMAT", "100000"},   {"KVMAT", "260"},    {"KVTUT", "26"},
    {"OKVMAT", "200"},    {"mode", "Yeniden Değerlendirme"}};

// BEYAN and VERMAT are equal here, unlike in the building's row, so the plot's raise comes to a
// plain 10 %.
const Columns kLastPlot = {{"ARSADEG", 10000}, {"ASGARI", 10000}, {"BEYAN", 10000},
                           {"VERMAT", 10000},  {"ARBIRDEG", 100}, {"KVMAT", 60}};
// 10,000 + 1,000 = 11,000; at 6 per mille the tax is 66 and the contribution 6.60. The building
// columns are expected as 0, not left out, because the maps must have the same keys.
const Texts kRevaluedPlot = {
    {"BYASI", "0"},       {"INSBIRDEG", "0"},   {"ARBIRDEG", "100"},   {"ARSADEG", "10000"}, {"INSMAL", "0"},
    {"KALFARK", "0"},     {"ASFARK", "0"},      {"ASPAY", "0"},        {"MUAFTUT", "0"},     {"KISTUT", "0"},
    {"ASGARI", "10000"},  {"BEYAN", "10000"},   {"VERMAT", "11000"},   {"ORAN", "6"},        {"THKTUT", "66"},
    {"YDOR", "10"},       {"fraction", "0.10"}, {"OVMAT", "10000"},    {"KVMAT", "66"},      {"KVTUT", "6.60"},
    {"OKVMAT", "60"},     {"mode", "Yeniden Değerlendirme"}};

// The amounts are small on purpose of the cents: 2 per mille of 1,000 is only 2, so the results
// below have decimals to check.
const Columns kLastField = {{"ARSADEG", 1000}, {"ASGARI", 1000}, {"BEYAN", 1000},
                            {"VERMAT", 1000},  {"ARBIRDEG", 10}, {"KVMAT", 2}};
// 1,000 + 100 = 1,100; at 2 per mille the tax is 2.20 and the contribution 0.22.
const Texts kRevaluedField = {
    {"BYASI", "0"},       {"INSBIRDEG", "0"},   {"ARBIRDEG", "10"},    {"ARSADEG", "1000"},  {"INSMAL", "0"},
    {"KALFARK", "0"},     {"ASFARK", "0"},      {"ASPAY", "0"},        {"MUAFTUT", "0"},     {"KISTUT", "0"},
    {"ASGARI", "1000"},   {"BEYAN", "1000"},    {"VERMAT", "1100"},    {"ORAN", "2"},        {"THKTUT", "2.20"},
    {"YDOR", "10"},       {"fraction", "0.10"}, {"OVMAT", "1000"},     {"KVMAT", "2.20"},    {"KVTUT", "0.22"},
    {"OKVMAT", "2"},      {"mode", "Yeniden Değerlendirme"}};

// The 2023 valuation uses the percent stored under 2022, the year of the declaration being raised,
// so that is the row to remove.
const char* const kNoRate = "DELETE FROM YDOR WHERE DONEM='2022'";
// Here the row stays and holds 0. The cases expect the same message and the same failed result as
// for a deleted row.
const char* const kZeroRate = "UPDATE YDOR SET ORAN=0 WHERE DONEM='2022'";

// One scenario: what is changed in the fixture, the value offered, and the complete result
// expected from it.
struct Case {
    const char* name;
    const char* kind;          // EMTUR
    Columns property;          // changes to the fixture's property
    const char* rateChange;    // a statement on YDOR, or nullptr
    const char* D;             // declared value offered
    // Expected ValuationOk. It is independent of the amounts: with a missing rate the columns are
    // still computed, yet this is false.
    bool ok;
    QString HESTUR;
    // Expected both in the valuation's own list and on screen, in this order.
    QStringList messages;
    Outputs expected;
};

// Runs one case twice, first through the connection with messages on, then through a
// ValuationContext with messages off, and expects equal valuations.
void check(const Case& c)
{
    SCOPED_TRACE(c.name);
    // A database for each case keeps a changed YDOR row or acquisition date from reaching the next
    // one.
    auto connection = testing_support::openFreshDatabase();
    valuation_fixture::addReferenceRows(*connection);
    // Runs after the reference rows are added, so they cannot put back the rate that the statement
    // removes or changes.
    if (c.rateChange) connection->exec(QString::fromLatin1(c.rateChange));
    valuation_fixture::addProperty(*connection, c.kind, 1, c.property);
    const QString kind = QString::fromLatin1(c.kind);
    // Last year's row must suit the kind: code 1 takes the building, 2 the plot, and any other
    // code falls to the field.
    valuation_fixture::addDeclaration(*connection, kind, 1, 2022,
                                      kind == "1" ? kLastBuilding : kind == "2" ? kLastPlot : kLastField);
    const shell::GlobalSettings settings = valuation_fixture::settingsOf(*connection);

    ValuationInput input;
    input.MUKNO = 1;
    input.EMHARNO = 1;
    input.year = 2023;             // not a general declaration year: last year's row is revalued
    // A value of 0 or below leaves last year's BEYAN in force; a positive one replaces it.
    input.previousYearValue = m(c.D);
    input.messagesOn = true;

    // Must exist before the valuation runs, as it records the messages shown.
    shell::ScriptedMessages shown;
    // The kind is dereferenced unchecked, so a case may only use a code that propertyKindFromCode
    // knows.
    const Valuation v = valueProperty(*connection, settings, *propertyKindFromCode(kind), input);
    EXPECT_EQ(v.ValuationOk, c.ok);
    EXPECT_EQ(v.HESTUR, c.HESTUR);
    EXPECT_EQ(v.messages, c.messages);
    EXPECT_EQ(shown.texts(), c.messages);
    EXPECT_EQ(outputsOf(v), c.expected);

    // The reference context values alike, and quietly.
    shown.clear();
    // Built after the rate change and the added rows, so it values the same data as the first
    // call.
    ValuationContext context(*connection, ValuationSettings::of(settings));
    input.messagesOn = false;
    // Turning messages off may only silence the display: the valuation must still equal the first
    // one. The list was cleared above so that the next check sees this call alone.
    EXPECT_EQ(valueProperty(context, *propertyKindFromCode(kind), input), v);
    EXPECT_TRUE(shown.texts().isEmpty());
}

// The HESTUR codes the cases expect: Y for a revalued row, dotted İ for a first declaration. The
// exemption case writes its "M" in place.
const QString Y = QStringLiteral("Y"), I = QStringLiteral("İ");

TEST(RevaluationFaults, CasesOfRateAcquisitionAndDeclaredValue)
{
    const QString noRate = noRevaluationRateMessage(2022);
    // The three dates fall in, after and before the tax year 2023. The first two keep the
    // revaluation but drop the tax; the third gives a first declaration although a 2022 row
    // exists.
    const Columns acquiredInTheYear = {{"IKTAR", QDate(2023, 2, 1)}};
    const Columns acquiredTheYearAfter = {{"IKTAR", QDate(2024, 6, 1)}};
    const Columns acquiredTheYearBefore = {{"IKTAR", QDate(2022, 3, 1)}};
    // Only the tax and this year's contribution go to 0. VERMAT keeps its raised value, and OKVMAT
    // still shows last year's base.
    const Texts untaxed = {{"THKTUT", "0"}, {"KVMAT", "0"}, {"KVTUT", "0"}};

    // Without a rate the building's raise is 0, so VERMAT is 120,000 and the tax 240. A declared
    // 123,456.78 replaces both last year's value and the base of the raise: 123,456.78 +
    // 12,345.678 rounds to 135,802.46, the tax to 271.60 and the contribution to 27.16.
    const Case cases[] = {
        // The year's revaluation percent.
        {"rate present, nothing declared, acquired long ago", "1", {}, nullptr, "0", true, Y, {},
         outputs(kRevaluedBuilding)},
        {"rate missing: computed at 0 but not a success", "1", {}, kNoRate, "0", false, Y, {noRate},
         outputs(kRevaluedBuilding, {{"YDOR", "0"}, {"fraction", "0"}, {"VERMAT", "120000"}, {"THKTUT", "240"},
                                     {"KVMAT", "240"}, {"KVTUT", "24"}})},
        {"rate 0 counts as missing", "1", {}, kZeroRate, "0", false, Y, {noRate},
         outputs(kRevaluedBuilding, {{"YDOR", "0"}, {"fraction", "0"}, {"VERMAT", "120000"}, {"THKTUT", "240"},
                                     {"KVMAT", "240"}, {"KVTUT", "24"}})},
        {"plot, rate missing", "2", {}, kNoRate, "0", false, Y, {noRate},
         outputs(kRevaluedPlot, {{"YDOR", "0"}, {"fraction", "0"}, {"VERMAT", "10000"}, {"THKTUT", "60"},
                                 {"KVMAT", "60"}, {"KVTUT", "6"}})},
        {"field, rate 0", "3", {}, kZeroRate, "0", false, Y, {noRate},
         outputs(kRevaluedField, {{"YDOR", "0"}, {"fraction", "0"}, {"VERMAT", "1000"}, {"THKTUT", "2"},
                                  {"KVMAT", "2"}, {"KVTUT", "0.20"}})},

        // The acquisition year against the tax year 2023.
        {"acquired in the year: revalued, untaxed, still ok", "1", acquiredInTheYear, nullptr, "0", true, Y,
         {kAcquiredMessage}, outputs(kRevaluedBuilding, untaxed)},
        {"acquired the year after: revalued, untaxed, still ok", "1", acquiredTheYearAfter, nullptr, "0", true, Y,
         {kAcquiredMessage}, outputs(kRevaluedBuilding, untaxed)},
        {"acquired the year before: a first declaration, last year's row unused", "1", acquiredTheYearBefore,
         nullptr, "0", true, I, {},
         outputs({{"BYASI", "7"},       {"INSBIRDEG", "450"}, {"ARBIRDEG", "88"},   {"ARSADEG", "4400"},
                  {"INSMAL", "45000"},  {"KALFARK", "4500"},  {"ASFARK", "0"},      {"ASPAY", "4950"},
                  {"MUAFTUT", "0"},     {"KISTUT", "0"},      {"ASGARI", "48950"},  {"BEYAN", "48950"},
                  {"VERMAT", "48950"},  {"ORAN", "2"},        {"THKTUT", "97.90"},  {"YDOR", "0"},
                  {"fraction", "0"},    {"OVMAT", "0"},       {"KVMAT", "97.90"},   {"KVTUT", "9.79"},
                  {"OKVMAT", "0"},      {"mode", "İlk Beyan"}})},
        {"acquired in the year with the rate missing: both messages, no tax, not ok", "1", acquiredInTheYear,
         kNoRate, "0", false, Y, {kAcquiredMessage, noRate},
         outputs(kRevaluedBuilding, {{"YDOR", "0"}, {"fraction", "0"}, {"VERMAT", "120000"}, {"THKTUT", "0"},
                                     {"KVMAT", "0"}, {"KVTUT", "0"}})},
        {"plot acquired in the year", "2", acquiredInTheYear, nullptr, "0", true, Y, {kAcquiredMessage},
         outputs(kRevaluedPlot, untaxed)},
        {"field acquired the year after, with the field's own wording", "3", acquiredTheYearAfter, nullptr, "0",
         true, Y, {kFieldAcquiredMessage}, outputs(kRevaluedField, untaxed)},

        // Ruling: a negative revaluation percent in the year an exemption begins never makes a
        // negative base or tax. Half of the declared 120,000 exempt from 2023 leaves 60,000; the
        // raise of -80 % of last year's 100,000 takes 80,000 off: the base is held at 0 after the
        // raise too, no tax, no contribution, and the row is marked exempt.
        {"negative percent in the year an exemption begins", "1",
         {{"MUAF", "D"}, {"MBASYIL", "2023"}, {"MUAFOR", 50}}, "UPDATE YDOR SET ORAN=-80 WHERE DONEM='2022'", "0",
         true, QStringLiteral("M"), {},
         outputs(kRevaluedBuilding, {{"YDOR", "-80"}, {"fraction", "-0.80"}, {"MUAFTUT", "60000"}, {"VERMAT", "0"},
                                     {"THKTUT", "0"}, {"KVMAT", "0"}, {"KVTUT", "0"}})},

        // The declared value offered.
        {"declared -100 counts as none", "1", {}, nullptr, "-100", true, Y, {}, outputs(kRevaluedBuilding)},
        {"plot declared -100 counts as none", "2", {}, nullptr, "-100", true, Y, {}, outputs(kRevaluedPlot)},
        {"declared 250,000 replaces last year's declared value and base", "1", {}, nullptr, "250000", true, Y, {},
         outputs(kRevaluedBuilding, {{"BEYAN", "250000"}, {"OVMAT", "250000"}, {"OKVMAT", "500"},
                                     {"VERMAT", "275000"}, {"THKTUT", "550"}, {"KVMAT", "550"}, {"KVTUT", "55"}})},
        {"declared 123,456.78: last year's contribution base 246.9136 rounds to 246.91", "1", {}, nullptr,
         "123456.78", true, Y, {},
         outputs(kRevaluedBuilding, {{"BEYAN", "123456.78"}, {"OVMAT", "123456.78"}, {"OKVMAT", "246.91"},
                                     {"VERMAT", "135802.46"}, {"THKTUT", "271.60"}, {"KVMAT", "271.60"},
                                     {"KVTUT", "27.16"}})},
        {"field declared 1,234.56: 2.4691 rounds to 2.47", "3", {}, nullptr, "1234.56", true, Y, {},
         outputs(kRevaluedField, {{"BEYAN", "1234.56"}, {"OVMAT", "1234.56"}, {"OKVMAT", "2.47"},
                                  {"VERMAT", "1358.02"}, {"THKTUT", "2.72"}, {"KVMAT", "2.72"}, {"KVTUT", "0.27"}})},
    };
    // The checks inside are EXPECTs, so a failed one does not stop the remaining cases; the trace
    // gives the case's name.
    for (const Case& c : cases) check(c);
}

// The cases above build their expected text with the same function and would pass whatever it
// said, so the wording is pinned here.
TEST(RevaluationFaults, MissingRateMessageNamesTheYear)
{
    // The year named is that of the missing rate, 2022, and not the tax year 2023.
    EXPECT_EQ(noRevaluationRateMessage(2022), QStringLiteral("DİKKAT! 2022 Yılı Yeniden Değerlendirme Oranı Belirtilmemiş."));
}

} // namespace
