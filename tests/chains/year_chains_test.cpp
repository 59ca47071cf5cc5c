// The office's working years on the loopback server through chains of a desk's payments, the
// office's making of the next year and the desk's switches (plans/year_chains.h), and the
// cut-down chain of the fault they found on the code before the mend.

#include "plans/year_chains.h"

#include <gtest/gtest.h>

using namespace testing_support::chains;

TEST(YearChains, DrawnChainsSwitchOnlyToYearsTheOfficeMadeAndPayLastYearsDebtThere)
{
    if (!testing_support::testServer().available()) GTEST_SKIP() << "no test server (run through ./dev test)";
    expectChainsHold(chain_plans::yearChainsPlan(), 1);
}

// Found by seed 1 before the mend: the cashier's Ctrl+G to 2025, not made yet, asked "Yeni
// veritabanı oluşturulsun mu?" and, answered "Evet", made an empty 2025 with logins off.
TEST(YearChains, FoundChainsHold)
{
    if (!testing_support::testServer().available()) GTEST_SKIP() << "no test server (run through ./dev test)";
    expectChainHolds(chain_plans::yearChainsPlan(), Chain{{"switch to the next year (Ctrl+G)", 75246}});
}
