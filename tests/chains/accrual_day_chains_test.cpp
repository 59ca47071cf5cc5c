// The accrual day at one desk (plans/accrual_day.h): vouchers written, corrected, deleted,
// reduced and the reduction undone, declarations saved, deleted and accrued again, the registry's
// renumberings, merges and deletes, with the lists read between them.

#include "plans/accrual_day.h"

#include <gtest/gtest.h>

using namespace testing_support::chains;

TEST(AccrualDayChains, DrawnChainsHoldEveryInvariant)
{
    expectChainsHold(chain_plans::accrualDayPlan());
}
