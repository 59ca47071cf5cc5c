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

// The cut-down chains of the faults the schedule plan found, each held as a table case.
TEST(ScheduleChains, TheFoundChainsHoldAtOneDesk)
{
    struct Case {
        const char* fault;
        Chain chain;
    };
    const QList<Case> cases = {
        // Drawn from seed 6 (the test's six chains from seed 1), cut down in 60 runs. The world's
        // restructuring is turned into an ordinary voucher, whose line keeps its restructuring
        // instalment number and index part (YTAKNO 1, TEFE 2.025); a plan takes the line and is
        // deleted: the line came back with YTAKNO 0 and TEFE 0, as the archive kept neither. The
        // archive keeps YTAKNO, TEFE and KATS now and a restore writes them back.
        {"an undo gave back a line without what it carried of an earlier schedule",
         Chain{{"convert a schedule", 95755}, {"convert a schedule", 65334}, {"plan instalments", 83568},
               {"delete a schedule", 94885}}},
        // The same with a plan's deferral: drawn from seed 1067 (80 chains from seed 1000), cut
        // down in 63 runs. A plan with deferral is turned into an ordinary voucher, whose lines
        // keep their deferral parts (KATS 2.91, -0.51); a second plan takes them and is deleted:
        // they came back with KATS 0.
        {"an undo gave back a converted plan's lines without their deferral parts",
         Chain{{"plan instalments", 72618}, {"convert a schedule", 76412}, {"plan instalments", 69399},
               {"delete a schedule", 97012}}},
        // Composed of the plan's steps (no drawn chain had reached it) before the desk refused a
        // voucher below zero: taxpayer 12's cash restructuring writes the cleaning account's
        // instalment at -35.46; its other lines paid, "Tümünü Aktar" from his 6.10 line took
        // both, and a card voucher of -29.36 was saved; the day's transfer then failed with
        // "Fişin borç ve alacak toplamları birbirini tutmuyor" until it was cancelled. The desk
        // now refuses the voucher, saying why.
        {"a card voucher below zero unbalanced the day's journal voucher",
         Chain{{"restructure under 7440", 3}, {"pay at the desk", 3}, {"pay every row at once", 31},
               {"send the day's collections", 1}}},
        // The same in cash: a receipt of -29.36 was saved, whose amount cannot be written in words.
        {"a cash voucher below zero was saved",
         Chain{{"restructure under 7440", 3}, {"pay at the desk", 3}, {"pay every row at once", 13},
               {"send the day's collections", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        expectChainHolds(scheduleChainsPlan(), c.chain);
    }
}

TEST(ScheduleChains, TheFoundChainsHoldAtTwoDesks)
{
    if (!testing_support::testServer().available()) GTEST_SKIP() << "no test server (run through ./dev test)";
    struct Case {
        const char* fault;
        Chain chain;
    };
    const QList<Case> cases = {
        // Drawn from seed 205 (30 chains from seed 201), cut down in 63 runs, on the lists that read
        // each page in a unit of its own. Desk A shows the first page (one row) of the plan list by
        // taxpayer number; desk B renumbers taxpayer 14, whose plan A has not reached, below every
        // other number; A reads on and shows one row of the two its query held. The lists read every
        // page from the snapshot of their query now.
        {"a plan list paged while another desk renumbered dropped a plan",
         Chain{{"plan instalments", 82791}, {"desk A pages a list while desk B works", 81120}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        expectChainHolds(scheduleChainsPlan(ScheduleDesks::Two), c.chain);
    }
}
