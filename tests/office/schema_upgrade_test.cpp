// The schema-version upgrade: one step per start, every step all or nothing, and steps that pass
// over what a sibling program of the suite already changed.

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "office/schema.h"
#include "office/schema_upgrade.h"
#include "shell/scripted_messages.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

using shell::SchemaCheck;

std::string str(const QString& s)
{
    return s.toStdString();
}

// A column made anew at a width (Firebird cannot narrow a column in place).
void remake(db::Connection& c, const QString& table, const QString& column, const QString& type)
{
    // The old contents are lost and the new column is empty. Firebird refuses to drop a table's
    // last column, so the table needs another one.
    c.exec("ALTER TABLE " + table + " DROP " + column);
    c.exec("ALTER TABLE " + table + " ADD " + column + " " + type);
}

// A working-year database as it was at version 20.005, before every step this program knows:
// the columns the steps add are not there, the ones they widen are narrower.
std::unique_ptr<db::Connection> oldDatabase()
{
    // Works backwards from the newest layout: whatever a step adds is dropped and whatever it
    // widens is made narrow again. A new step needs its reversal here, or it would find its work
    // already done and be passed over without being tested.
    auto c = testing_support::openFreshDatabase();
    c->exec("ALTER TABLE TANIM DROP YZVER");
    c->exec("ALTER TABLE TANIM DROP TECFAIZ");
    c->exec("ALTER TABLE GTANIM DROP IRKOD1, DROP IRKOD2");
    c->exec("ALTER TABLE REKLAM DROP TUT1, DROP TUT2");
    for (const char* t : {"ZERPA", "BEYAN", "GECBEY"}) {
        remake(*c, t, "KAPI", "VARCHAR(10)");
        remake(*c, t, "DAIRE", "VARCHAR(10)");
    }
    remake(*c, "TAHAK", "ACIK", "VARCHAR(30)");
    remake(*c, "GECTHK", "ACIK", "VARCHAR(30)");
    remake(*c, "TAHSIL", "ACIK", "VARCHAR(30)");
    for (const char* t : {"BEYAN", "GECBEY"}) c->exec(QString("ALTER TABLE %1 DROP OKVMAT, DROP KVMAT, DROP KVTUT").arg(t));
    c->exec("ALTER TABLE USERS DROP AKTIF");
    c->exec("ALTER TABLE HESKOD DROP YOR");
    c->exec("ALTER TABLE GECTHK DROP TUT4");
    c->exec("ALTER TABLE KSISLEM ADD EKSUTUN INTEGER");   // a table keeps at least one column
    c->exec("ALTER TABLE KSISLEM DROP SGTAR");
    for (int i = 1; i <= 5; ++i) remake(*c, "FORMTAN", QString("ACK%1").arg(i), "VARCHAR(30)");
    // Only TANIM is set back; the version texts in ETANIM and GTANIM stay as the new database made
    // them.
    c->exec("UPDATE TANIM SET VER='20.005'");
    // This user is inserted while AKTIF does not exist, so the step that adds the column has to
    // fill in the status itself.
    c->exec("INSERT INTO USERS (USR, HNO, PSSWD) VALUES ('ali', 2, '-----')");
    return c;
}

// TANIM's version is the one that selects the step; ETANIM and GTANIM hold version texts of their
// own.
QString version(db::Connection& c)
{
    return c.scalar("SELECT VER FROM TANIM").toString();
}

} // namespace

TEST(SchemaUpgrade, VersionTexts)
{
    // The two parts are read as one number, so 24.001 gives 24001 and versions compare as
    // integers. Outer blanks are ignored. A missing part, a short second part such as 24.1, or a
    // letter gives -1.
    const struct {
        const char* text;
        int number;
    } cases[] = {{"24.001", 24001}, {"21.001", 21001}, {" 22.002 ", 22002}, {"", -1}, {"24", -1}, {"24.1", -1}, {"x4.001", -1}};
    for (const auto& k : cases) EXPECT_EQ(shell::schemaVersionNumber(k.text), k.number) << k.text;
    // The program works with the last step's version, and makes new databases at it.
    EXPECT_EQ(shell::schemaSteps().last().version, shell::kSchemaVersion);
}

TEST(SchemaUpgrade, AnOldDatabaseClimbsOneStepPerStart)
{
    auto c = oldDatabase();
    // Every step in the order it must run; a new one belongs at the end.
    const QStringList steps = {"21.001", "22.001", "22.002", "23.001", "24.001"};
    for (const QString& step : steps) {
        SCOPED_TRACE(str(step));
        // Made anew in each round, so the texts checked below are those of this step alone.
        shell::ScriptedMessages messages;
        // One call stands for one program start and may do one step only, even with four more
        // waiting. The callback fails the test because an update is offered only for a database
        // that is too new.
        EXPECT_EQ(shell::VERKONT(*c, [] { ADD_FAILURE() << "update offered"; }), SchemaCheck::StepDone);
        EXPECT_EQ(messages.texts(), QStringList{step + " Güncellemesi Başarıyla Yapıldı."});
        EXPECT_EQ(str(version(*c)), str(step));
        // An open transaction here would mean that the step was neither committed nor rolled back.
        EXPECT_FALSE(c->inTransaction());
    }
    shell::ScriptedMessages messages;
    // The sixth start finds the version at 24.001 and does nothing, without a message.
    EXPECT_EQ(shell::VERKONT(*c, {}), SchemaCheck::Current);
    EXPECT_TRUE(messages.shown().isEmpty());

    // Everything the steps make is there, at its width.
    EXPECT_TRUE(shell::columnExists(*c, "TANIM", "YZVER"));
    EXPECT_TRUE(shell::columnExists(*c, "TANIM", "TECFAIZ"));
    EXPECT_TRUE(shell::columnExists(*c, "GTANIM", "IRKOD2"));
    EXPECT_TRUE(shell::columnExists(*c, "REKLAM", "TUT2"));
    EXPECT_TRUE(shell::columnExists(*c, "GECBEY", "KVTUT"));
    EXPECT_TRUE(shell::columnExists(*c, "HESKOD", "YOR"));
    EXPECT_TRUE(shell::columnExists(*c, "KSISLEM", "SGTAR"));
    // Made 10 wide by oldDatabase, so 20 proves that the step widened it.
    EXPECT_EQ(shell::columnLength(*c, "ZERPA", "KAPI"), 20);
    EXPECT_EQ(shell::columnLength(*c, "TAHAK", "ACIK"), 100);
    EXPECT_EQ(shell::columnLength(*c, "TAHSIL", "ACIK"), 100);
    EXPECT_EQ(shell::columnLength(*c, "FORMTAN", "ACK5"), 50);
    // These two tables end behind TANIM, which is at 24.001 by now.
    EXPECT_EQ(str(c->scalar("SELECT VER FROM ETANIM").toString()), "22.001");
    EXPECT_EQ(str(c->scalar("SELECT VER FROM GTANIM").toString()), "21.001");
    // The users of the table that got its status column are active.
    EXPECT_EQ(str(c->scalar("SELECT AKTIF FROM USERS WHERE HNO=2").toString()), "A");
}

TEST(SchemaUpgrade, WhatASiblingProgramAlreadyChangedIsPassedOver)
{
    auto c = oldDatabase();
    // A sibling program added one of the columns, widened another beyond the step and has no
    // table of its own here.
    c->exec("ALTER TABLE REKLAM ADD TUT1 DOUBLE PRECISION");
    // The step asks for a width of 100; the check for 200 below shows that a wider column is not
    // narrowed.
    remake(*c, "TAHSIL", "ACIK", "VARCHAR(200)");
    // The first step adds columns to this table, so it has to pass over the table as a whole when
    // it is absent.
    c->exec("DROP TABLE GTANIM");
    shell::ScriptedMessages messages;
    EXPECT_EQ(shell::VERKONT(*c, {}), SchemaCheck::StepDone);
    EXPECT_EQ(messages.texts(), QStringList{"21.001 Güncellemesi Başarıyla Yapıldı."});
    // TUT1 was there and TUT2 was not, so presence has to be tested per column. Skipping the table
    // because of TUT1 would leave TUT2 out, and adding both would fail on TUT1.
    EXPECT_TRUE(shell::columnExists(*c, "REKLAM", "TUT2"));
    EXPECT_EQ(shell::columnLength(*c, "TAHSIL", "ACIK"), 200);
    EXPECT_FALSE(shell::tableExists(*c, "GTANIM"));

    // A status column that was already there keeps what it holds.
    auto d = oldDatabase();
    // From 22.001 the next step is 22.002, the one that deals with the status column.
    d->exec("UPDATE TANIM SET VER='22.001'");
    d->exec("ALTER TABLE USERS ADD AKTIF VARCHAR(1)");
    // User 1 keeps the NULL that the new column gave it. The step must turn that into A and leave
    // the P of user 2, so it may fill only unset values.
    d->exec("UPDATE USERS SET AKTIF='P' WHERE HNO=2");
    shell::ScriptedMessages again;
    EXPECT_EQ(shell::VERKONT(*d, {}), SchemaCheck::StepDone);
    EXPECT_EQ(str(d->scalar("SELECT AKTIF FROM USERS WHERE HNO=2").toString()), "P");
    EXPECT_EQ(str(d->scalar("SELECT AKTIF FROM USERS WHERE HNO=1").toString()), "A");
}

TEST(SchemaUpgrade, AFailingStatementLeavesTheWholeStepUndone)
{
    auto c = oldDatabase();
    // The version text of the settings row cannot take "21.001": the step's last statements fail
    // after its column changes.
    remake(*c, "ETANIM", "VER", "VARCHAR(2)");
    shell::ScriptedMessages messages;
    // Firebird runs column changes inside the transaction, so the rollback takes them back
    // together with the data changes.
    EXPECT_EQ(shell::VERKONT(*c, {}), SchemaCheck::StepFailed);
    // Stops the test when there is no message, since last() below needs one.
    ASSERT_EQ(messages.shown().size(), 1);
    // Only the beginning is compared, which leaves room for further text after it.
    EXPECT_TRUE(messages.last().startsWith("21.001 Güncellemesi Hata Oluştuğundan Yapılamadı.")) << str(messages.last());
    // The version stays, so the next start tries the same step again. The checks below cover one
    // added column of each of two tables and one widened column.
    EXPECT_EQ(str(version(*c)), "20.005");
    EXPECT_FALSE(shell::columnExists(*c, "TANIM", "YZVER"));
    EXPECT_FALSE(shell::columnExists(*c, "REKLAM", "TUT1"));
    EXPECT_EQ(shell::columnLength(*c, "ZERPA", "KAPI"), 10);
    EXPECT_FALSE(c->inTransaction());
}

TEST(SchemaUpgrade, EachVersionRunsTheStepAfterIt)
{
    // The step taken is the first one above the stored number, so versions between two steps work
    // too: 23.500 is past 23.001 and gets 24.001.
    const struct {
        const char* from;
        const char* step;
    } cases[] = {{"20.999", "21.001"}, {"21.001", "22.001"}, {"22.001", "22.002"}, {"22.002", "23.001"}, {"23.500", "24.001"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.from);
        // The layout is the oldest one in every case and only the version text is raised. Each
        // step must therefore run without the columns that earlier steps would have added.
        auto c = oldDatabase();
        c->exec("UPDATE TANIM SET VER=:V", {{"V", k.from}});
        shell::ScriptedMessages messages;
        EXPECT_EQ(shell::VERKONT(*c, {}), SchemaCheck::StepDone);
        EXPECT_EQ(str(messages.last()), str(QString(k.step) + " Güncellemesi Başarıyla Yapıldı."));
        EXPECT_EQ(str(version(*c)), k.step);
    }
}

TEST(SchemaUpgrade, ANewerOrUnreadableDatabaseEndsTheProgram)
{
    auto c = testing_support::openFreshDatabase();
    {
        shell::ScriptedMessages messages;
        EXPECT_EQ(shell::VERKONT(*c, [] { ADD_FAILURE() << "update offered"; }), SchemaCheck::Current);
        EXPECT_TRUE(messages.shown().isEmpty());
    }
    // One above the last step, the smallest version that counts as too new.
    c->exec("UPDATE TANIM SET VER='24.002'");
    {
        shell::ScriptedMessages messages;
        int offered = 0;
        EXPECT_EQ(shell::VERKONT(*c, [&] { ++offered; }), SchemaCheck::TooNew);
        EXPECT_EQ(messages.texts(), QStringList{shell::kProgramTooOldMessage});
        // The update is offered exactly once, and the database keeps its version.
        EXPECT_EQ(offered, 1);
        EXPECT_EQ(str(version(*c)), "24.002");
    }
    // Both texts read as -1. They must be reported as unreadable and not be taken for a very old
    // version, which would start the first step.
    for (const char* text : {"", "24"}) {
        c->exec("UPDATE TANIM SET VER=:V", {{"V", text}});
        shell::ScriptedMessages messages;
        EXPECT_EQ(shell::VERKONT(*c, {}), SchemaCheck::Unreadable);
        EXPECT_EQ(messages.shown().size(), 1);
    }
}

TEST(SchemaUpgrade, StatementFormsOfTheOtherDatabaseTypes)
{
    // Types are written in Firebird's spelling and translated for the others: DOUBLE PRECISION
    // becomes BINARY_DOUBLE in Oracle and FLOAT in SQL Server. The functions only build text, so
    // no connection is needed.
    const QList<QPair<QString, QString>> columns = {{"OKVMAT", "DOUBLE PRECISION"}, {"KOD", "VARCHAR(2)"}};
    // Firebird repeats ADD for each column, Oracle takes one list in parentheses, and SQL Server
    // takes one ADD with a bare list.
    EXPECT_EQ(str(shell::addColumnsStatement(db::DbType::Firebird, "BEYAN", columns)),
              "ALTER TABLE BEYAN ADD OKVMAT DOUBLE PRECISION, ADD KOD VARCHAR(2)");
    EXPECT_EQ(str(shell::addColumnsStatement(db::DbType::Oracle, "BEYAN", columns)),
              "ALTER TABLE BEYAN ADD (OKVMAT BINARY_DOUBLE, KOD VARCHAR2(2))");
    EXPECT_EQ(str(shell::addColumnsStatement(db::DbType::SqlServer, "BEYAN", columns)),
              "ALTER TABLE BEYAN ADD OKVMAT FLOAT, KOD VARCHAR(2)");
    EXPECT_EQ(str(shell::widenColumnStatement(db::DbType::Firebird, "TAHAK", "ACIK", 100)),
              "ALTER TABLE TAHAK ALTER ACIK TYPE VARCHAR(100)");
    EXPECT_EQ(str(shell::widenColumnStatement(db::DbType::Oracle, "TAHAK", "ACIK", 100)),
              "ALTER TABLE TAHAK MODIFY (ACIK VARCHAR2(100))");
    EXPECT_EQ(str(shell::widenColumnStatement(db::DbType::SqlServer, "TAHAK", "ACIK", 100)),
              "ALTER TABLE TAHAK ALTER COLUMN ACIK VARCHAR(100)");
    // Table names go into the statement as text, so anything that is not a plain name has to be
    // refused before a statement is built.
    EXPECT_THROW(shell::addColumnsStatement(db::DbType::Firebird, "BEYAN; DROP", columns), db::DbError);
}
