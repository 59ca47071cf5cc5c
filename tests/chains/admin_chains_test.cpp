// The office's administration through chains of two administrators' work (plans/admin_chains.h):
// drawn chains on the loopback server, and the cut-down chains of the faults they found on the
// code before the mends, each kept as a table case.

#include "plans/admin_chains.h"

#include "support/test_database.h"

#include <gtest/gtest.h>

using namespace testing_support::chains;

TEST(AdminChains, DrawnChainsKeepTheUsersAndTheRightsTheAdministratorsGave)
{
    if (!testing_support::testServer().available()) GTEST_SKIP() << "no test server (run through ./dev test)";
    expectChainsHold(chain_plans::adminChainsPlan(), 1);
}

TEST(AdminChains, FoundChainsHold)
{
    if (!testing_support::testServer().available()) GTEST_SKIP() << "no test server (run through ./dev test)";
    struct Case {
        const char* fault;
        Chain chain;
    };
    const QList<Case> cases = {
        // Found by seed 1 before the mend. Desk A's screen showed "ALİ" as user 2; desk B deleted
        // him and added "ALI", who got number 2; A's rights editor, opened on the row of ALİ,
        // wrote its letters onto ALI.
        {"the rights editor wrote onto the user who got the number",
         Chain{{"A adds a user", 32462}, {"A reads the users screen", 65563},
               {"B deletes a user and adds another", 63833}, {"A edits a right", 91400}}},
        // Found by seed 21 (40 chains, leaning on the users screen: the races, the rights edits
        // and the sibling program at weight 0) before the mend. A's "F10-Kullanıcı Sil" on the row
        // of "alı" deleted "IŞIK", whom B had given alı's number.
        {"F10 deleted the user who got the number",
         Chain{{"A adds a user", 34715}, {"B deletes a user and adds another", 46744}, {"A deletes a user", 74727}}},
        // Found by seed 2 before the mend: the same name at two desks at once; the loser read the
        // number sentence under "BİR HATA OLUŞTU:", not that the name is taken.
        {"two administrators saved the same name", Chain{{"two administrators add at once", 8243}}},
        // Found by seed 3 before the mend: two names at once on the same number; the loser read
        // the number sentence under "BİR HATA OLUŞTU:".
        {"two administrators saved on the same number", Chain{{"two administrators add at once", 67688}}},
        // Found by seed 1 (chains leaning on the sibling program and the rights completion: the
        // races at once and desk A's screen operations at weight 0) before the mend. A rights row
        // left at the next number blocked every new user.
        {"a leftover rights row blocked the new user",
         Chain{{"a sibling program leaves rights at the next number", 60345}, {"A adds a user", 35005}}},
        // Found by seed 3 (the same weights) before the mend: the completion held in its unit gave
        // "veli" his missing rows while the other desk deleted him; the rows stayed without user.
        {"the completion first left rows of a deleted user",
         Chain{{"a sibling program adds a user", 9815}, {"the rights completion while a user is deleted", 65671}}},
        // Found by seed 4 (the same weights) before the mend: the deletion held in its unit, the
        // completion (whose unit saw the user) gave him rows all the same.
        {"the deletion first left rows of a deleted user",
         Chain{{"a sibling program adds a user", 75040}, {"the rights completion while a user is deleted", 46327}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        expectChainHolds(chain_plans::adminChainsPlan(), c.chain);
    }
}
