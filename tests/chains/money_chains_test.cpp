// The day's money through chains of the desk's and the accountant's work (specs/money_chains.h):
// drawn chains with the audit on and off, and the cut-down chains of the faults they found, each
// kept as a table case.

#include "specs/money_chains.h"

#include <gtest/gtest.h>

using namespace testing_support::chains;
using chain_specs::moneyChainsSpec;

TEST(MoneyChains, DrawnChainsHoldWithTheAuditOff)
{
    expectChainsHold(moneyChainsSpec(false), 1);
}

TEST(MoneyChains, DrawnChainsHoldWithTheAuditOn)
{
    expectChainsHold(moneyChainsSpec(true), 101);
}
