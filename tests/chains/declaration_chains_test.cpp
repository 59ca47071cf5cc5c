// The year's tax in generated chains: declaration runs, saves and row corrections on a new
// database (every generator at 1) and with the generators apart (declaration_chains.h).

#include "plans/declaration_chains.h"

#include <gtest/gtest.h>

using namespace testing_support::chains;
using chain_plans::DeclarationGenerators;
using chain_plans::DeclarationTown;
using chain_plans::declarationPlan;

TEST(DeclarationChains, DrawnChainsHoldOnANewDatabaseAndWithTheGeneratorsApart)
{
    for (DeclarationGenerators g : {DeclarationGenerators::AtOne, DeclarationGenerators::Apart}) {
        SCOPED_TRACE(int(g));
        expectChainsHold(declarationPlan(g));
    }
}

// The run screen as a clerk works it, the row editor, the lists' deletes and the definitions' m²
// values, on a taxpayer with field land, rows accrued at tax 0, the limits and properties the
// valuation cannot value.
TEST(DeclarationChains, DrawnChainsHoldWithFieldLandAndTheLimits)
{
    for (DeclarationGenerators g : {DeclarationGenerators::AtOne, DeclarationGenerators::Apart}) {
        SCOPED_TRACE(int(g));
        expectChainsHold(declarationPlan(g, DeclarationTown::FieldsAndLimits));
    }
}

// The chains the drawn ones were cut down to on the code before the contribution lines said whose
// they are, before a voucher accrued again said how it carries the contribution, and before a
// reduction froze the voucher it took a line of; each holds on both databases now.
TEST(DeclarationChains, TheChainsThatFoundTheFaultsHold)
{
    const struct {
        const char* fault;
        Chain chain;
    } cases[] = {
        // A "Tüm Yıllar" 2022 run with each row's own contribution lines, then the 0.50 plot of
        // 2024 corrected to 0.63: the first building's number (1) is the save's (1), so its lines
        // were taken for the save's and loaded with every year's contribution (81.53, its own
        // 8.72), and the plot got none.
        {"a building's own lines taken for the save's", {{"save a run", 94246}, {"correct a row", 84206}}},
        // One year, own lines, the plot 0.50 -> 0.63: the building's 10.96 became 30.30 on a new
        // database; with the generators apart the plot got no contribution and kept its KVMAT.
        {"a minimum row corrected upward gets the pair a fresh save writes", {{"save a run", 34295}, {"correct a row", 35748}}},
        // The plot raised and brought back to the 0.50 minimum: a fresh save charges it no
        // contribution; the re-pricing charged 0.05 on the minimum.
        {"a row corrected down to the minimum charges no contribution",
         {{"save a run", 44680}, {"save a run", 35273}, {"correct a row", 21082}, {"correct a row", 67941}}},
        // Two "Tüm Yıllar" saves, the first with own lines, the second consolidated: the second
        // save's number (2) is the first save's second declaration's, and the year check counted
        // both vouchers' 2023 contribution lines as that declaration's, twice.
        {"the year check told a save's line from a declaration's", {{"save a run", 44898}, {"save a run", 23857}}},
        // A "Tüm Yıllar" 2022 run consolidated, its voucher deleted and 2022 accrued again with
        // "Toplu Kültür V.K.P" (the contribution on the voucher's own pair, linked to no
        // declaration), then the 0.50 plot raised to 2.40: the re-pricing read the run's layout
        // and wrote the plot's contribution again on lines of its own beside the voucher's pair
        // (and a "Toplu Tahakkuk Fişi" failed with no reason but an English log line).
        {"a voucher accrued again \"Toplu\" charged a contribution twice",
         {{"save a run", 35005}, {"delete and accrue again", 1}, {"correct a row", 7268}}},
        // One year consolidated, accrued again row by row (each row's own contribution lines), a
        // building's rate raised: the re-pricing wrote a pair of the run's save beside the rows'
        // own lines.
        {"a voucher accrued again row by row got a pair of the run's save",
         {{"save a run", 0}, {"delete and accrue again", 47987}, {"correct a row", 2}}},
        // One year, own lines; the first building's contribution line of the first instalment
        // written off ("Terkin"), then the 0.50 plot raised to 0.63: the voucher was re-priced
        // under the reduction (as it is refused under a collection), and a row whose own line was
        // written off got its whole corrected tax on the line still there.
        {"a voucher written off in part was re-priced",
         {{"save a run", 34295}, {"write off a line", 1}, {"correct a row", 35748}}},
    };
    for (const auto& c : cases)
        for (DeclarationGenerators g : {DeclarationGenerators::AtOne, DeclarationGenerators::Apart}) {
            SCOPED_TRACE(std::string(c.fault) + (g == DeclarationGenerators::AtOne ? ", at 1" : ", apart"));
            expectChainHolds(declarationPlan(g), c.chain);
        }
}

// The chains the drawn ones with field land and the limits were cut down to on the code before a
// property the valuation cannot value stopped only itself, before a row accrued at tax 0 could be
// re-priced, before the row editor refused a minus, before the definitions refused a m² value the
// valuation cannot multiply by the largest area, and before field land at the largest area could
// be valued; each holds on both databases now.
TEST(DeclarationChains, TheChainsThatFoundTheFaultsWithFieldLandAndTheLimitsHold)
{
    const struct {
        const char* fault;
        Chain chain;
    } cases[] = {
        // Found by seed 1 (the corrections left out): a "Tüm Yıllar" 2022 save with "Arazi
        // İstisna" ticked; the field whose area came from an older file, not selected, was valued
        // for the relief's total and failed the whole save.
        {"field land that cannot be valued, unselected, stopped the relief's save", {{"save a run", 65563}}},
        // Found by seed 2 (the corrections and "save a run" left out): the same on the run
        // screen's F5 in 2022.
        {"field land that cannot be valued stopped F5",
         {{"pass a year on the run screen", 93315}, {"F5 on the run screen", 643}}},
        // Found by seed 11 (a town without the relief's amount): "Tümünü Seç" in 2023 selected the
        // plot of 1.000.000 m² at 1.000.000.000 a m² and the field from the older file; F5 failed
        // with "DİKKAT Bilinmeyen bir hata olduğundan Beyan kayıtları yapılamadı", naming nothing.
        {"Tümünü Seç with a property that cannot be valued stopped F5",
         {{"pass a year on the run screen", 28072}, {"select all", 26742}, {"F5 on the run screen", 1205}}},
        // Found by seed 1: the field at the largest area the register takes (922.337.203,68 m²)
        // was not valued: its area, made a whole number, went beyond the figures the valuation
        // holds.
        {"field land at the largest area could not be valued", {{"pass a year on the run screen", 32462}}},
        // Found by seed 21 (a town without the relief's amount): the plot acquired in 2023,
        // declared for 2023 at tax 0, its base corrected: "Hata oluştuğundan ... YAPILAMADI", the
        // voucher having no tax line of it.
        {"a row accrued at tax 0 in its year of acquisition could not be re-priced",
         {{"save a run", 94971}, {"correct a base", 66093}}},
        // Found by seed 11 (the same town): the exempt building of 2024 corrected to a base.
        {"an exempt row could not be re-priced", {{"save a run", 11872}, {"correct a base", 19305}}},
        // Found by seed 1 (the plan's first run): a minus typed in the base of the field of area 0,
        // accrued at 0 (the re-pricing failed then; with it mended, the voucher got lines of
        // -15,40).
        {"a minus typed in the base", {{"save a run", 6409}, {"correct a base", 58307}}},
        // Found by seed 1 (a town without the relief's amount): a minus typed in the base of a row
        // of a voucher accrued again ("Yeniden Tahakkuk"): saved with a base of -15.400,00 and a
        // tax of -30,80, its voucher charging -15,40 an instalment.
        {"a minus typed in the base was saved and charged",
         {{"save a run", 32462}, {"delete and accrue again", 90665}, {"correct a base", 58307}}},
        // Found by seed 2 (the writing steps left out): the field-land kinds' year values took a
        // m² value of 1.000.001,00, which the valuation cannot multiply by the largest area.
        {"a m² value the valuation cannot multiply by the largest area was taken",
         {{"type a m2 value on a definitions screen", 47987}}},
    };
    for (const auto& c : cases)
        for (DeclarationGenerators g : {DeclarationGenerators::AtOne, DeclarationGenerators::Apart}) {
            SCOPED_TRACE(std::string(c.fault) + (g == DeclarationGenerators::AtOne ? ", at 1" : ", apart"));
            expectChainHolds(declarationPlan(g, DeclarationTown::FieldsAndLimits), c.chain);
        }
}

