// Writers hold the taxpayer they write under: chains of desk A's vouchers, collections and
// taxpayer editor and desk B's deletes, renumberings and saves, B's change held open across A's
// steps (plans/taxpayer_holds.h).

#include "plans/taxpayer_holds.h"

#include "support/test_database.h"

#include <gtest/gtest.h>

using namespace testing_support::chains;

TEST(TaxpayerHoldsChains, DrawnChainsLeaveNoRowWithoutItsTaxpayer)
{
    if (!testing_support::testServer().available()) GTEST_SKIP() << "no test server (run through ./dev test)";
    expectChainsHold(chain_plans::taxpayerHoldsPlan());
}

// The chains the drawn ones found on the code before the writers held their taxpayer, cut down.
TEST(TaxpayerHoldsChains, FoundChainsHold)
{
    if (!testing_support::testServer().available()) GTEST_SKIP() << "no test server (run through ./dev test)";
    const QList<Chain> found = {
        // A voucher saved under a taxpayer another desk was renumbering: saved, and left under
        // the old number once the renumbering committed.
        {{"B begins a registry change", 8243}, {"A accrues by hand", 93315}, {"B commits", 7268}},
        // Desk A's taxpayer editor, open since before desk B saved the same taxpayer, saved over
        // B's tax number: found by the drawn chains (seed 2) before the editor's save compared the
        // row with the row as it read it.
        {{"B saves a taxpayer", 60345}, {"A saves the taxpayer editor", 8243}},
        // Desk A's copy screen made a copy of its taxpayer's property while desk B was giving him
        // a new number: the copy was left under the old number once B committed (the copies held
        // no taxpayer).
        {{"B begins a registry change", 23}, {"A copies a property", 1}, {"B commits", 1}},
        // The same copy while desk B was merging its taxpayer into another: the copy stayed with
        // the merged-away source.
        {{"B begins a registry change", 11}, {"A copies a property", 1}, {"B commits", 1}},
        // The instalment plan step saved a plan numbered 0 (its screen draws the number when it
        // opens; the step did not): found by seed 100005, a chain leaning on the collection from
        // a deposit, which the desk refused every time by cash (28 of 28) and which never did its
        // work, once the steps said so.
        {{"A plans instalments", 4388}},
    };
    for (const Chain& chain : found) expectChainHolds(chain_plans::taxpayerHoldsPlan(), chain);
}
