// The year's tax in generated chains: declaration runs, saves and row corrections on a new
// database (every generator at 1) and with the generators apart (declaration_chains.h).

#include "plans/declaration_chains.h"

#include <gtest/gtest.h>

using namespace testing_support::chains;
using chain_plans::DeclarationGenerators;
using chain_plans::declarationPlan;

TEST(DeclarationChains, DrawnChainsHoldOnANewDatabaseAndWithTheGeneratorsApart)
{
    for (DeclarationGenerators g : {DeclarationGenerators::AtOne, DeclarationGenerators::Apart}) {
        SCOPED_TRACE(int(g));
        expectChainsHold(declarationPlan(g));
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
