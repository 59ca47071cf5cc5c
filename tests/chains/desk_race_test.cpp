// The two-desk race of the chains holds the other desk exactly where it waits for the holding
// desk: for a row the holding desk changed and for a unique key it wrote and has not committed
// (both desks drawing one number), each seen by the server's lock manager as a wait for the
// holding desk's transaction, however long the other desk's statement worked before it met them.

#include "support/desk_race.h"
#include "support/two_desks.h"

#include <gtest/gtest.h>

namespace {

// Work the other desk's statement does before it meets the row or the key: long enough that the
// race looks at it while it runs towards them, as a loaded machine makes it do.
QString afterAWhile(const char* statement)
{
    return QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 1000000) DO I = I + 1; %1; END")
        .arg(QString::fromUtf8(statement));
}

} // namespace

// The race looked at the monitoring tables' record waits, which the server dumps once per call
// of the attachment: a look while the other desk's statement ran towards the row left the wait
// unseen until the lock time-out (in a loaded run the unique-key cases, here every case met after
// a while). A desk that meets nothing the holding desk wrote ends and is not found waiting.
TEST(DeskRace, TheOtherDeskIsFoundWaitingForARowOrAUniqueKeyTheHoldingDeskWrote)
{
    const struct {
        const char* name;
        const char* held;    // what the holding desk does in its unit
        const char* other;   // what the other desk then does
        bool late;           // the other desk's statement works a while before it meets them
        bool meets;          // the other desk meets what the holding desk wrote
    } cases[] = {
        {"a row changed", "UPDATE RACEK SET V=1 WHERE K=1", "UPDATE RACEK SET V=2 WHERE K=1", false, true},
        {"a row deleted", "DELETE FROM RACEK WHERE K=1", "UPDATE RACEK SET V=2 WHERE K=1", false, true},
        {"a unique key inserted", "INSERT INTO RACEK VALUES (2, 1)", "INSERT INTO RACEK VALUES (2, 2)", false, true},
        {"a unique key moved to", "UPDATE RACEK SET K=3 WHERE K=1", "INSERT INTO RACEK VALUES (3, 2)", false, true},
        {"a row changed, met after a while", "UPDATE RACEK SET V=1 WHERE K=1", "UPDATE RACEK SET V=2 WHERE K=1", true,
         true},
        {"a unique key inserted, met after a while", "INSERT INTO RACEK VALUES (2, 1)", "INSERT INTO RACEK VALUES (2, 2)",
         true, true},
        {"a row beside the one changed", "UPDATE RACEK SET V=1 WHERE K=1", "UPDATE RACEK SET V=2 WHERE K=5", true, false},
    };
    testing_support::TwoDesks desks;
    if (!desks.open(QStringLiteral("deskrace"))) GTEST_SKIP() << "no test server";
    desks.a().exec(QStringLiteral("CREATE TABLE RACEK (K INTEGER NOT NULL PRIMARY KEY, V INTEGER)"));
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        desks.a().exec(QStringLiteral("DELETE FROM RACEK"));
        desks.a().exec(QStringLiteral("INSERT INTO RACEK VALUES (1, 0)"));
        desks.a().exec(QStringLiteral("INSERT INTO RACEK VALUES (5, 0)"));
        const QString other = k.late ? afterAWhile(k.other) : QString::fromUtf8(k.other);
        testing_support::DeskRace race(desks.params(), desks.watcher());
        {
            db::Transaction unit(desks.a());
            desks.a().exec(QString::fromUtf8(k.held));
            race.start([&](db::Connection& desk) {
                db::Transaction unit(desk);
                desk.exec(other);
                unit.commit();
            });
            EXPECT_EQ(race.foundWaiting(), k.meets);
            unit.commit();
        }
        // The other desk meets what the holding desk committed: a key taken or a row changed under
        // it, which the engine refuses; beside it, it ends well.
        EXPECT_EQ(race.finish().isEmpty(), !k.meets);
    }
}

// What the lock table shows: only a pending request of the other desk's process for a
// transaction's lock is a wait for the holding desk.
TEST(DeskRace, AWaitIsAPendingRequestOfTheProcessForATransactionsLock)
{
    const auto table = [](int pid, int series, const char* flags) {
        return QStringLiteral("LOCK_HEADER BLOCK\n\tOwners (2):\tforward:  78400, backward:  92920\n\n"
                              "OWNER BLOCK  92920\n\tOwner id: 104668353003527, Type: 1\n"
                              "\tProcess id:  %1 (Alive), Thread id:  24371\n\tPending (1):\tforward: 114488\n\n"
                              "LOCK BLOCK  80568\n\tSeries: %2, State: 6, Size: 8, Length: 8, Data: 10\n"
                              "\tKey: 000000010, Flags: 0x00, Pending request count:      1\n"
                              "\t\tRequest  91192, Owner:  78400, State: 6 (6), Flags: 0x00\n"
                              "\t\tRequest 114488, Owner:  92920, State: 0 (3), Flags: %3\n")
            .arg(pid)
            .arg(series)
            .arg(QString::fromLatin1(flags));
    };
    const struct {
        const char* name;
        QString text;
        bool waits;
    } cases[] = {
        {"the process waits for a transaction", table(24370, 4, "0x02"), true},
        {"another process waits", table(24999, 4, "0x02"), false},
        {"a lock of another series", table(24370, 3, "0x02"), false},
        {"a request granted", table(24370, 4, "0x00"), false},
    };
    for (const auto& k : cases)
        EXPECT_EQ(testing_support::LockTable::waitsForATransaction(k.text, 24370), k.waits) << k.name;
}
