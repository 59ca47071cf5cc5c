// Writers hold the taxpayer they write under: chains of desk A's vouchers and collections and desk
// B's deletes and renumberings, B's change held open across A's steps (plans/taxpayer_holds.h).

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
    };
    for (const Chain& chain : found) expectChainHolds(chain_plans::taxpayerHoldsPlan(), chain);
}
