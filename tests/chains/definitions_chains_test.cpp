// The office's definitions changed at two desks among the declarations and payments that depend
// on them (plans/definitions_chains.h): drawn chains, and the cut-down chains of the faults they
// found, each kept as a table case.

#include "plans/definitions_chains.h"

#include "support/test_database.h"

#include <gtest/gtest.h>

using namespace testing_support::chains;
using chain_plans::definitionsChainsPlan;

using chain_plans::DefinitionsMix;

TEST(DefinitionsChains, DrawnChainsHoldInAMonthOfTheOffice)
{
    if (!testing_support::testServer().available()) GTEST_SKIP() << "no test server (run through ./dev test)";
    expectChainsHold(definitionsChainsPlan(DefinitionsMix::Month), 1);
}

TEST(DefinitionsChains, DrawnChainsHoldWithTheScreensSideBySide)
{
    if (!testing_support::testServer().available()) GTEST_SKIP() << "no test server (run through ./dev test)";
    expectChainsHold(definitionsChainsPlan(DefinitionsMix::SideBySide), 101);
}

// The chains the drawn ones were cut down to on the code before the fault each names was mended;
// each holds now.
TEST(DefinitionsChains, TheChainsThatFoundTheFaultsHold)
{
    if (!testing_support::testServer().available()) GTEST_SKIP() << "no test server (run through ./dev test)";
    const struct {
        const char* fault;
        DefinitionsMix mix;
        Chain chain;
    } cases[] = {
        // Found by seed 4 (chains from 1) of the screens side by side, cut down in 82 runs: both
        // desks open the cost dialog on 2023's cost 550.00; B saves its cost, then A's F5 wrote 3.30
        // over it without a word (the dialog's save found the row by its key only).
        {"the cost dialog wrote over a cost another desk changed",
         DefinitionsMix::SideBySide,
         {{"open a construction cost", 24114},
          {"open a construction cost", 74302},
          {"F5 the construction cost", 63074},
          {"F5 the construction cost", 4821}}},
        // Found by seed 301 (chains from 300) of the screens side by side: desk B types -12,50 as a
        // field-land kind's square-metre value in the type tables and saves it; the grid took the
        // value below zero (an amount column takes a credit), the street screens refuse it.
        {"the type tables stored a square-metre value below zero", DefinitionsMix::SideBySide,
         {{"F5 the type tables", 15194}}},
        // Found by seed 304 (chains from 302): the same in the field-land values of 2014.
        {"the field-land values stored a square-metre value below zero", DefinitionsMix::SideBySide,
         {{"F5 the field-land values", 16868}}},
        // Found by seed 135 (chains from 100) of a month of the office, cut down in 83 runs: desk B
        // types 999.999,99 (the largest value the screens take) as 2022's value of Atatürk
        // Caddesi and saves it; desk A's "Yıl Oluştur" 2023 raised it by 2022's 10 % to
        // 1.099.999,99, a value the valuation cannot multiply by the largest area.
        {"\"Yıl Oluştur\" raised a value beyond what the valuation can use", DefinitionsMix::Month,
         {{"F5 the year values", 6627}, {"create a year", 23133}}},
        // The same seed once the recalculation could type the dialog's largest percentage, cut down
        // in 29 runs: every street raised by 999.999 %, Atatürk Caddesi's 100 to 1.000.099.
        {"the recalculation raised a value beyond what the valuation can use", DefinitionsMix::Month,
         {{"recalculate the street values", 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        expectChainHolds(definitionsChainsPlan(c.mix), c.chain);
    }
}
