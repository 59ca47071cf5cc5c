// The two-desk race of the chains holds the other desk exactly where it waits for the holding
// desk: for a row the holding desk changed and for a unique key it wrote and has not committed
// (both desks drawing one number), each seen by the server as a record wait.

#include "support/desk_race.h"
#include "support/two_desks.h"

#include <gtest/gtest.h>

// Kept disabled (see the chain kit's notes): in a clean-clone run of the whole suite on a loaded
// machine the two unique-key cases were not found waiting (the row cases were), though they were
// on a quiet one: whether the race sees every wait on a key the holding desk wrote is still open.
TEST(DeskRace, DISABLED_TheOtherDeskIsFoundWaitingForARowOrAUniqueKeyTheHoldingDeskWrote)
{
    const struct {
        const char* name;
        const char* held;    // what the holding desk does in its unit
        const char* other;   // what the other desk then does
    } cases[] = {
        {"a row changed", "UPDATE RACEK SET V=1 WHERE K=1", "UPDATE RACEK SET V=2 WHERE K=1"},
        {"a row deleted", "DELETE FROM RACEK WHERE K=1", "UPDATE RACEK SET V=2 WHERE K=1"},
        {"a unique key inserted", "INSERT INTO RACEK VALUES (2, 1)", "INSERT INTO RACEK VALUES (2, 2)"},
        {"a unique key moved to", "UPDATE RACEK SET K=3 WHERE K=1", "INSERT INTO RACEK VALUES (3, 2)"},
    };
    for (const auto& k : cases) {
        testing_support::TwoDesks desks;
        if (!desks.open(QStringLiteral("deskrace"))) GTEST_SKIP() << "no test server";
        desks.a().exec(QStringLiteral("CREATE TABLE RACEK (K INTEGER NOT NULL PRIMARY KEY, V INTEGER)"));
        desks.a().exec(QStringLiteral("INSERT INTO RACEK VALUES (1, 0)"));
        testing_support::DeskRace race(desks.params(), desks.watcher());
        {
            db::Transaction unit(desks.a());
            desks.a().exec(QString::fromUtf8(k.held));
            race.start([&](db::Connection& desk) {
                db::Transaction other(desk);
                desk.exec(QString::fromUtf8(k.other));
                other.commit();
            });
            EXPECT_TRUE(race.foundWaiting()) << k.name;
            unit.commit();
        }
        // The other desk meets what the holding desk committed: a key taken or a row changed under
        // it, which the engine refuses.
        EXPECT_FALSE(race.finish().isEmpty()) << k.name;
    }
}
