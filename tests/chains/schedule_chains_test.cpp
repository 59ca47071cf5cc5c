// The schedules through chains of plans, restructurings, payments of their instalments, undoes
// and transfers (plans/schedule_chains.h): drawn chains at one desk and at two, and the cut-down
// chains of the faults they found, each kept as a table case.

#include "plans/schedule_chains.h"

#include "support/test_database.h"

#include <gtest/gtest.h>

using namespace testing_support::chains;
using chain_plans::scheduleChainsPlan;
using chain_plans::ScheduleDesks;

TEST(ScheduleChains, DrawnChainsHoldAtOneDesk)
{
    expectChainsHold(scheduleChainsPlan(), 1);
}

TEST(ScheduleChains, DrawnChainsHoldAtTwoDesks)
{
    if (!testing_support::testServer().available()) GTEST_SKIP() << "no test server (run through ./dev test)";
    expectChainsHold(scheduleChainsPlan(ScheduleDesks::Two), 201);
}
