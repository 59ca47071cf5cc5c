/*
 * Drives the property tax rule with tables of decimal strings, first as pure arithmetic and then
 * through a database run. The arithmetic part fixes the order of the steps: cut the base, apply
 * the per mille rate, round, then take the contribution from the tax. The database part retypes a
 * declared value, reads the tax from the run's scratch row, saves the run and reads the
 * declaration row back. The retyping must come before the save input is built, since the save is
 * made from that run.
 */
#include "declaration_save_fixture.h"
#include "declarations/declaration_run_commands.h"
#include "declarations/property_tax.h"
#include "shell/scripted_messages.h"

#include <gtest/gtest.h>

using namespace declarations;
using save_fixture::m;
using save_fixture::Town;

namespace {

// The one tax rule on half-kuruş results, the two steps and the minimum: the valuation, the
// field-land relief and the run grid's preview all charge what this table says.
TEST(PropertyTaxRule, HalfKurusStepsAndTheMinimum)
{
    // Amounts are text because a half such as 100.005 has no exact binary floating-point value.
    // VERYUV rounds the base down to its multiple: 12345.67 with 100 gives 12300, at 2 per mille
    // 24.60.
    const struct {
        // YUV rounds up from the unrounded tax: 100.005 with 0.50 becomes 100.50, whereas rounding
        // to the cent first would leave 100.00. The contribution is stepped too, 10.05 to 10.50.
        const char *what, *base, *ORAN, *VERYUV, *YUV, *taxedBase, *THKTUT, *KVMAT, *KVTUT;
        // True only where a positive taxed base yields less than 0.50. The charge is then 0.50,
        // KVMAT keeps the computed 0.30 and no contribution is due; a computed 0.50 still owes
        // 0.05.
        bool minimum;
    } cases[] = {
        {"100.005 to the even cent", "100005", "1", "0", "0", "100005", "100.00", "100.00", "10.00", false},
        {"100.015 to the even cent", "100015", "1", "0", "0", "100015", "100.02", "100.02", "10.00", false},
        {"100.0255 is past the half", "100025.5", "1", "0", "0", "100025.5", "100.03", "100.03", "10.00", false},
        {"the contribution's half to even", "100250", "1", "0", "0", "100250", "100.25", "100.25", "10.02", false},
        {"VERYUV cuts the base", "250400", "2", "1000", "0", "250000", "500.00", "500.00", "50.00", false},
        {"VERYUV 100", "12345.67", "2", "100", "0", "12300", "24.60", "24.60", "2.46", false},
        {"YUV before the cent", "100005", "1", "0", "0.50", "100005", "100.50", "100.50", "10.50", false},
        {"YUV on a whole tax", "100000", "1", "0", "0.50", "100000", "100.00", "100.00", "10.00", false},
        {"YUV past the step", "100750", "1", "0", "0.50", "100750", "101.00", "101.00", "10.50", false},
        {"0.30 is charged 0.50", "150", "2", "0", "0", "150", "0.50", "0.30", "0", true},
        {"a computed 0.00 is charged 0.50", "1", "2", "0", "0", "1", "0.50", "0", "0", true},
        {"exactly 0.50 keeps its contribution", "250", "2", "0", "0", "250", "0.50", "0.50", "0.05", false},
        {"a base VERYUV cuts to 0 owes nothing", "500", "2", "1000", "0", "0", "0", "0", "0", false},
        {"no base", "0", "2", "0", "0", "0", "0", "0", "0", false},
        {"a negative base", "-10", "2", "0", "0", "0", "0", "0", "0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PropertyTax t = propertyTax(m(c.base), m(c.ORAN), {m(c.VERYUV), m(c.YUV)}, StoredFigure::fromVariant(10));
        EXPECT_EQ(t.taxedBase, m(c.taxedBase));
        EXPECT_EQ(t.THKTUT, m(c.THKTUT));
        EXPECT_EQ(t.KVMAT, m(c.KVMAT));
        EXPECT_EQ(t.KVTUT, m(c.KVTUT));
        EXPECT_EQ(t.minimumCharged, c.minimum);
    }

    // The same rounding applied to an amount directly, with no rate: 100.30 steps up to 100.50,
    // and a negative amount is held as 0.
    const struct {
        const char *base, *YUV, *held;
    } held[] = {{"100.005", "0", "100.00"}, {"100.015", "0", "100.02"}, {"100.30", "0.50", "100.50"},
                {"100.60", "0.50", "101.00"}, {"-5", "0.50", "0"},         {"0", "0.50", "0"}};
    for (const auto& h : held) EXPECT_EQ(heldTaxBase(m(h.base), m(h.YUV)), m(h.held)) << h.base << " " << h.YUV;
}

// A declared value typed into the run's grid shows the tax the save then charges, on half-kuruş
// taxes and with the steps: 100,005 at 1 per mille is 100.00 in both.
TEST(PropertyTaxRule, TheRunGridShowsTheTaxTheSaveCharges)
{
    // In the last row the cut to 100000 matters: uncut, 100.0053 would step up to 100.50.
    const struct {
        const char *typed, *VERYUV, *YUV, *THKTUT;
    } cases[] = {
        {"100005", "0", "0", "100.00"},
        {"100015", "0", "0", "100.02"},
        {"100005", "0", "0.50", "100.50"},
        {"100005.30", "1000", "0.50", "100.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Town t([&](db::Connection& db) {
            db.exec("UPDATE ETANIM SET ZY=NULL, BMES=1, VERYUV=:V, YUV=:Y",
                    {{"V", m(c.VERYUV).toVariant()}, {"Y", m(c.YUV).toVariant()}});
            valuation_fixture::addProperty(db, "1", 1);
        });
        shell::ScriptedMessages messages;
        auto run = t.openRun();
        // Stops here on any other outcome, since the scratch row read next would not hold the
        // recomputed tax.
        ASSERT_EQ(changeDeclaredValue(*run, 1, m(c.typed)), DeclaredValueOutcome::Recomputed);
        const Money shown = Money::fromVariant(t.c->scalar("SELECT THKTUT FROM GECBEY WHERE KAYNO=:K AND EMHARNO=1",
                                                           {{"K", run->runScratchNo()}}));
        EXPECT_EQ(shown, m(c.THKTUT));
        const RunSaveResult r =
            saveDeclarationRun(*t.c, t.settings, saveInputOf(*run, QDate(2024, 9, 15)), run_fixture::kNow);
        ASSERT_EQ(r.outcome, RunSaveOutcome::Saved) << r.error.toStdString();
        // Compared with the previewed figure, already checked against the table, so preview and
        // saved tax cannot drift apart.
        EXPECT_EQ(Money::fromVariant(t.c->scalar("SELECT THKTUT FROM BEYAN WHERE MUKNO=1 AND YIL=2024")), shown);
    }
}

} // namespace
