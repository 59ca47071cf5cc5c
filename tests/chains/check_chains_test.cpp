// The database check's repairs drawn among the day's money (plans/check_chains.h): chains of the
// money plans leaning on the check, and the cut-down chains of the faults they found on the code
// before the mends, each kept as a table case.

#include "plans/check_chains.h"
#include "plans/money_chains.h"

#include "support/test_database.h"

#include <gtest/gtest.h>

using namespace testing_support::chains;

namespace {

// A money plan whose chains run the check about as often as any payment: a few chains here, the
// long run as many as it is told.
Plan<chain_plans::MoneyWorld> leaningOnTheCheck(Plan<chain_plans::MoneyWorld> plan, int chains)
{
    for (Operation<chain_plans::MoneyWorld>& op : plan.operations)
        if (op.name == chain_plans::databaseCheckOperation().name) op.weight = 4;
    plan.chains = chains;
    return plan;
}

} // namespace

TEST(CheckChains, TheRepairsAmongTheDaysMoneyChangeNoAmountAndExplainEveryReceipt)
{
    expectChainsHold(leaningOnTheCheck(chain_plans::moneyChainsHalfKurusPlan(), 3), 801);
    expectChainsHold(leaningOnTheCheck(chain_plans::moneyChainsOverduePlan(true), 3), 901);
}

TEST(CheckChains, TheRepairsAtTwoDesksChangeNoAmount)
{
    if (!testing_support::testServer().available()) GTEST_SKIP() << "no test server (run through ./dev test)";
    expectChainsHold(leaningOnTheCheck(chain_plans::moneyChainsPlan(false, chain_plans::MoneyDesks::Two), 2), 1001);
}

TEST(CheckChains, FoundChainsHold)
{
    struct Case {
        const char* fault;
        Plan<chain_plans::MoneyWorld> plan;
        Chain chain;
    };
    const QList<Case> cases = {
        // Found by seed 502 of the half-kuruş plan (drawn from 501) before the mend: the
        // formatting rounded the open 35.005 and the VAT 2.455 of voucher 3001 and the 80.005 of
        // 3002 each on its own, and the totals repair then made the vouchers 440.22 and 402.01.
        {"the formatting changed the vouchers' totals", chain_plans::moneyChainsHalfKurusPlan(),
         Chain{{"the database check's repairs", 53630}}},
        // Found by seed 1033 of the plain plan (250 chains from 1001) before the mend: two shares
        // of 7.005 of a voucher of 14.01 became 7.01 each, a debt of 14.02.
        {"two shares of 7.005 became a debt of 14.02", chain_plans::moneyChainsPlan(false),
         Chain{{"write an accrual voucher", 87630}, {"the database check's repairs", 29452}}},
        // Found by seed 602 of the half-kuruş plan (40 chains from 601) before the mend: receipt
        // number 4502 typed with the generator at 4500; "Generatör Kontrolü" moved the generator
        // to 4502 and 4501 was issued nowhere and recorded nowhere.
        {"the generator passed over a receipt number", chain_plans::moneyChainsHalfKurusPlan(),
         Chain{{"pay with a typed receipt number", 25121}, {"the database check's repairs", 8298}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        expectChainHolds(c.plan, c.chain);
    }
}
