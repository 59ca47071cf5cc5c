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

// The chains the drawn ones found on the code before their mends, cut down.
TEST(AccrualDayChains, FoundChainsHold)
{
    const QList<Chain> found = {
        // The voucher screen's F5 on a voucher whose registry number is not its taxpayer's held
        // the taxpayer by the voucher's number and refused, telling the clerk the taxpayer had
        // been deleted or renumbered at another desk: found by seed 1 before the mend.
        {{"correct a stored voucher", 32462}},
        // A renumbering left the voucher of another registry number under the old taxpayer number,
        // which nobody has: found by seed 1 before the mend (with the step above taken out).
        {{"renumber a taxpayer", 75246}},
        // A merge left it under the source: found by seed 1 before the mend (with both above out).
        {{"merge a taxpayer", 0}},
        // Lines at the voucher grid's largest amount: the taxpayer list held 9000000002282,2302 of
        // the ledger's 9000000002282,2300, its sums read through the driver as floating point.
        {{"accrue by hand", 1}, {"accrue by hand", 2}, {"accrue by hand", 3}, {"accrue by hand", 4}},
    };
    for (const Chain& chain : found) expectChainHolds(chain_plans::accrualDayPlan(), chain);
}
