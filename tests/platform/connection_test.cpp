/*
 * Exercises the database layer against real Firebird databases: how units of work commit, roll
 * back and nest, what errors carry, how parameters are bound, and what opening or creating a file
 * does on failure. The transaction tests write through one connection and then count rows, on the
 * same connection for a rollback or on a second one to prove that a commit reached the database. A
 * Transaction joins the unit already open on its connection, so inner and outer scopes share one
 * fate. Except for the server test, which skips itself when no server is available, the tests work
 * on local files.
 */
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/firebird_database.h"
#include "platform/db/unit_notes.h"
#include "support/test_database.h"

#include <functional>

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

using testing_support::openDatabase;
using testing_support::openFreshDatabase;

namespace {

// Counts what the given connection can see, its own uncommitted rows included, so the choice of
// connection decides what a test proves.
int professionRows(db::Connection& c)
{
    return c.scalar("SELECT COUNT(*) FROM MESLEK").toInt();
}

// The text is fixed and only the key varies; a second call with the same code therefore violates
// the primary key, which one test relies on.
void insertProfession(db::Connection& c, int code)
{
    c.exec("INSERT INTO MESLEK (MESKOD, MESLEK) VALUES (:K, :M)", {{"K", code}, {"M", "MEMUR"}});
}

} // namespace

TEST(Transaction, AnErrorInsideTheScopeLeavesNoRowBehind)
{
    auto c = openFreshDatabase();
    try {
        // Never committed: the exception unwinds the scope, and the destructor ends the unit
        // before the catch block is entered, so the checks below already see the rollback.
        db::Transaction unit(*c);
        insertProfession(*c, 1);
        insertProfession(*c, 2);
        throw std::runtime_error("stop");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(professionRows(*c), 0);
    EXPECT_FALSE(c->inTransaction());
}

TEST(Transaction, ADatabaseErrorRollsBackTheWholeUnit)
{
    auto c = openFreshDatabase();
    // The unit lives inside the checked block, so it is destroyed before the rows are counted. The
    // first insert succeeded, and a count of 0 shows that it was undone along with the failed one.
    EXPECT_THROW(
        {
            db::Transaction unit(*c);
            insertProfession(*c, 1);
            insertProfession(*c, 1); // primary key violation
            unit.commit();
        },
        db::DbError);
    EXPECT_EQ(professionRows(*c), 0);
}

TEST(Transaction, ACommittedUnitIsSeenByASecondConnection)
{
    const QString file = testing_support::freshDatabaseFile();
    auto first = openDatabase(file);
    auto second = openDatabase(file);
    {
        db::Transaction unit(*first);
        insertProfession(*first, 7);
        // Not committed yet: the other desk does not see it.
        EXPECT_EQ(professionRows(*second), 0);
        unit.commit();
    }
    EXPECT_EQ(professionRows(*second), 1);
}

TEST(Transaction, AFailedInnerScopeMakesTheOuterCommitFail)
{
    auto c = openFreshDatabase();
    db::Transaction outer(*c);
    insertProfession(*c, 1);
    {
        db::Transaction inner(*c);
        insertProfession(*c, 2);
        // left without commit: its part of the unit is lost, so the unit must not be saved
    }
    // The commit itself must throw, and row 1 must go too, although only the scope of row 2 was
    // abandoned. The count runs while outer is still alive, so the rollback cannot be left to its
    // destructor.
    EXPECT_THROW(outer.commit(), db::DbError);
    EXPECT_EQ(professionRows(*c), 0);
}

TEST(Transaction, NestedScopesCommitOnceAtTheOuterEnd)
{
    auto c = openFreshDatabase();
    auto other = openDatabase(c->params().database);
    db::Transaction outer(*c);
    {
        db::Transaction inner(*c);
        insertProfession(*c, 1);
        inner.commit();
    }
    // The inner commit has returned, yet nothing is visible from outside; only the outer commit
    // below publishes the row.
    EXPECT_EQ(professionRows(*other), 0);
    outer.commit();
    EXPECT_EQ(professionRows(*other), 1);
}

// A unit's notes last as long as the unit: kept through its inner scopes, gone once it commits,
// rolls back (its own rollback or the error boundary's), and never kept outside a unit.
TEST(Transaction, AUnitsNotesLastAsLongAsTheUnit)
{
    auto c = openFreshDatabase();
    const auto note = [&c](const QString& value) { db::unitNotes(*c, "topic").insert(value); };
    const auto noted = [&c] { return db::unitNotes(*c, "topic").contains("x"); };
    // Three ways for a unit to end. The last one ignores the Transaction and rolls back through
    // the connection, so the scope object is then destroyed after its unit is already gone.
    const struct {
        const char* ending;
        std::function<void(db::Transaction&)> end;
    } endings[] = {
        {"commit", [](db::Transaction& unit) { unit.commit(); }},
        {"rollback", [](db::Transaction& unit) { unit.rollback(); }},
        {"the boundary's rollback", [&c](db::Transaction&) { c->rollbackOpenUnit(); }},
    };
    for (const auto& e : endings) {
        SCOPED_TRACE(e.ending);
        {
            db::Transaction unit(*c);
            note("x");
            {
                db::Transaction inner(*c);
                EXPECT_TRUE(noted());
                // Notes are kept per topic: "x" under "topic" does not show up under "other".
                EXPECT_TRUE(db::unitNotes(*c, "other").isEmpty());
                inner.commit();
            }
            EXPECT_TRUE(noted());
            e.end(unit);
        }
        EXPECT_FALSE(noted());
        // A new unit on the same connection must start empty rather than inherit the notes of the
        // one before.
        db::Transaction next(*c);
        EXPECT_FALSE(noted());
        next.commit();
    }
    // No unit is open here, so the insert must be accepted without effect.
    note("x");
    EXPECT_FALSE(noted());
}

TEST(Query, ErrorsCarryTheDriversMessageAndTheStatement)
{
    auto c = openFreshDatabase();
    try {
        c->scalar("SELECT NOSUCHCOLUMN FROM MESLEK");
        FAIL() << "no error";
    } catch (const db::DbError& e) {
        // The driver's text and the statement go to the log; the user reads Turkish only.
        EXPECT_TRUE(e.detail().contains("NOSUCHCOLUMN")) << e.detail().toStdString();
        EXPECT_TRUE(e.detail().contains("Column unknown", Qt::CaseInsensitive)) << e.detail().toStdString();
        EXPECT_FALSE(e.message().contains("NOSUCHCOLUMN")) << e.message().toStdString();
    }
    // Asking a result for a column it does not have throws instead of giving an empty value.
    EXPECT_THROW(c->prepare("SELECT MESKOD FROM MESLEK").exec().value("YOK"), db::DbError);

    // An error met while a row is fetched is an error, not the end of the rows.
    c->exec("INSERT INTO MESLEK (MESKOD, MESLEK) VALUES (1, 'abc')");
    EXPECT_THROW(c->scalar("SELECT CAST(MESLEK AS INTEGER) FROM MESLEK"), db::DbError);
    auto q = c->prepare("SELECT CAST(MESLEK AS INTEGER) FROM MESLEK");
    // Stands outside the check on purpose: executing succeeds, and the conversion of 'abc' fails
    // only when next() fetches the row.
    q.exec();
    EXPECT_THROW(q.next(), db::DbError);
}

TEST(Query, NamedParametersBindValuesNotText)
{
    auto c = openFreshDatabase();
    const QString tricky = "O'NEIL'); DELETE FROM MESLEK; --";
    // The text has 32 characters; left(30) drops the closing "--" but keeps the quote, the
    // parenthesis and the DELETE, so it would still break a statement built by joining strings.
    c->exec("INSERT INTO MESLEK (MESKOD, MESLEK) VALUES (:K, :M)", {{"K", 1}, {"M", tricky.left(30)}});
    EXPECT_EQ(c->scalar("SELECT MESLEK FROM MESLEK WHERE MESKOD = :K", {{"K", 1}}).toString(), tricky.left(30));
    // exec returns the number of rows changed, here 1.
    EXPECT_EQ(c->exec("UPDATE MESLEK SET MESLEK = :M WHERE MESKOD = :K", {{"M", "ÇİFTÇİ ığüşöç"}, {"K", 1}}), 1);
    EXPECT_EQ(c->scalar("SELECT MESLEK FROM MESLEK").toString(), "ÇİFTÇİ ığüşöç");
    // No matching row gives an invalid QVariant, not an exception.
    EXPECT_FALSE(c->scalar("SELECT MESLEK FROM MESLEK WHERE MESKOD = 99").isValid());
}

TEST(Connection, OpeningAMissingOrDamagedFileNamesTheFile)
{
    const QString missing = testing_support::scratchFolder() + "/YOK/ZUV1999.GDB";
    db::ConnectionParams p;
    p.database = missing;
    db::Connection c(p);
    try {
        c.open();
        FAIL() << "opened a missing file";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(missing)) << e.message().toStdString();
    }
    // The failed open must not have created the file either.
    EXPECT_FALSE(QFile::exists(missing));

    const QString damaged = testing_support::scratchFolder() + "/ZUV1998.GDB";
    {
        // The inner scope closes the file, so all 65536 bytes are written out before the
        // connection tries to open it.
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(64 * 1024, 'x'));
    }
    p.database = damaged;
    db::Connection d(p);
    try {
        d.open();
        FAIL() << "opened a damaged file";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(damaged)) << e.message().toStdString();
    }
}

TEST(Connection, CreatingRefusesAnExistingFile)
{
    db::ConnectionParams p;
    p.database = testing_support::freshDatabaseFile();
    // Compared again after the refusal, to show that the existing database was not replaced.
    const auto size = QFile(p.database).size();
    EXPECT_THROW(db::createFirebirdDatabase(p), db::DbError);
    EXPECT_EQ(QFile(p.database).size(), size);
}

// Two desks on one server database.
TEST(Server, TwoConnectionsShareGeneratorsAndCommittedRows)
{
    const auto server = testing_support::testServer();
    if (!server.available()) GTEST_SKIP() << "no test server (run through ./dev test)";
    const db::ConnectionParams params = server.params(QString("shared%1.fdb").arg(QCoreApplication::applicationPid()));
    QFile::remove(params.database);
    db::createFirebirdDatabase(params);
    db::Connection a(params), b(params);
    a.open();
    b.open();
    // The sequence carries the prefix GEN_, while nextGeneratorValue below is given the bare name
    // GECNO.
    a.exec("CREATE SEQUENCE GEN_GECNO");
    a.exec("CREATE TABLE MESLEK (MESKOD SMALLINT NOT NULL PRIMARY KEY, MESLEK VARCHAR(30))");

    QSet<qint64> seen;
    for (int i = 0; i < 1000; ++i) {
        seen.insert(a.nextGeneratorValue("GECNO"));
        seen.insert(b.nextGeneratorValue("GECNO"));
    }
    // Two connections drawing 1000 values each: a number handed out twice would make the set
    // smaller than 2000, and a skipped one would push the maximum above 2000.
    EXPECT_EQ(seen.size(), 2000);
    EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), 2000);

    {
        db::Transaction unit(a);
        insertProfession(a, 5);
        unit.commit();
    }
    EXPECT_EQ(b.scalar("SELECT MESLEK FROM MESLEK WHERE MESKOD = 5").toString(), "MEMUR");
    a.close();
    b.close();
    QFile::remove(params.database);
}
