// The office's definitions changed at two desks among the declarations and payments that depend
// on them (plans/definitions_chains.h): drawn chains, and the cut-down chains of the faults they
// found, each kept as a table case.

#include "plans/definitions_chains.h"

#include "support/test_database.h"

#include <gtest/gtest.h>

using namespace testing_support::chains;
using chain_plans::definitionsChainsPlan;

TEST(DefinitionsChains, DrawnChainsHoldAtTwoDesks)
{
    if (!testing_support::testServer().available()) GTEST_SKIP() << "no test server (run through ./dev test)";
    expectChainsHold(definitionsChainsPlan(), 1);
}
