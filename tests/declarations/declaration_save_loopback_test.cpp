// Two desks on one server database (the private Firebird server on loopback) saving the same
// taxpayer's declaration run for the same year at once: one set of declarations and one voucher,
// never two, whichever desk gets there first.

#include "declaration_save_fixture.h"

#include "declarations/declaration_run_commands.h"
#include "office/schema.h"
#include "shell/scripted_messages.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

using namespace declarations;

namespace {

class DeclarationSaveTwoDesks : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto server = testing_support::testServer();
        if (!server.available()) GTEST_SKIP() << "no test server (run through ./dev test)";
        params = server.newYear("declarations");
        a = std::make_unique<db::Connection>(params);
        b = std::make_unique<db::Connection>(params);
        a->open();
        b->open();
        save_fixture::addSaveReferenceRows(*a);
        valuation_fixture::addProperty(*a, "1", 1);
        valuation_fixture::addProperty(*a, "1", 2);
        settings = run_fixture::settingsOf(*a);
        settings.ETANIM.IZL = "E";
        runA = std::make_unique<DeclarationRun>(*a, settings, 1, run_fixture::fixedClock());
        runB = std::make_unique<DeclarationRun>(*b, settings, 1, run_fixture::fixedClock());
        runA->open();
        runB->open();
        ASSERT_EQ(runA->rows().size(), 2);
        ASSERT_EQ(runB->rows().size(), 2);
    }
    void TearDown() override
    {
        if (!a) return;
        runA.reset();
        runB.reset();
        a->close();
        b->close();
        a.reset();
        b.reset();
        QFile::remove(params.database);
    }
    RunSaveResult save(DeclarationRun& run, db::Connection& c, const RunSaveHooks& hooks = {})
    {
        return saveDeclarationRun(c, settings, saveInputOf(run, QDate(2024, 9, 15)), run_fixture::kNow, hooks);
    }
    void expectOneSetAndOneVoucher(const RunSaveResult& saved)
    {
        EXPECT_EQ(a->scalar("SELECT COUNT(*) FROM BEYAN WHERE MUKNO=1 AND YIL=2024").toInt(), 2);
        EXPECT_EQ(a->scalar("SELECT COUNT(DISTINCT EMHARNO) FROM BEYAN WHERE MUKNO=1 AND YIL=2024").toInt(), 2);
        EXPECT_EQ(a->scalar("SELECT COUNT(*) FROM TAHAK WHERE TUR='2'").toInt(), 1);
        EXPECT_EQ(a->scalar("SELECT THKFISNO FROM TAHAK WHERE TUR='2'").toLongLong(), saved.THKFISNO);
        EXPECT_EQ(a->scalar("SELECT COUNT(*) FROM BEYAN WHERE THKFISNO<>:T", {{"T", saved.THKFISNO}}).toInt(), 0);
        EXPECT_EQ(a->scalar("SELECT COUNT(*) FROM IZLEM").toInt(), 1);
        EXPECT_EQ(save_fixture::ledgerProblems(*a), QStringList());
    }

    db::ConnectionParams params;
    std::unique_ptr<db::Connection> a;
    std::unique_ptr<db::Connection> b;
    shell::GlobalSettings settings;
    std::unique_ptr<DeclarationRun> runA;
    std::unique_ptr<DeclarationRun> runB;
};

TEST_F(DeclarationSaveTwoDesks, ADeskThatSavesWhileAnotherIsSavingDeclaresNothingTwice)
{
    // B saves and commits after A's unit began and before A locked anything: A meets B's work
    // (a lock conflict or B's declarations) and writes nothing.
    RunSaveResult fromB;
    RunSaveHooks hooks;
    hooks.afterUnitBegan = [&] { fromB = save(*runB, *b); };
    const RunSaveResult fromA = save(*runA, *a, hooks);
    ASSERT_EQ(fromB.outcome, RunSaveOutcome::Saved) << fromB.error.toStdString();
    EXPECT_NE(fromA.outcome, RunSaveOutcome::Saved);
    EXPECT_TRUE(fromA.BHARNOs.isEmpty());
    expectOneSetAndOneVoucher(fromB);
    // A's scratch rows are still there for F6.
    EXPECT_EQ(runA->rows().size(), 2);
}

TEST_F(DeclarationSaveTwoDesks, TheLaterDeskFindsTheYearDeclared)
{
    const RunSaveResult fromA = save(*runA, *a);
    ASSERT_EQ(fromA.outcome, RunSaveOutcome::Saved) << fromA.error.toStdString();
    const RunSaveResult fromB = save(*runB, *b);
    EXPECT_EQ(fromB.outcome, RunSaveOutcome::NothingToSave);
    EXPECT_EQ(fromB.alreadyDeclared.size(), 2);
    expectOneSetAndOneVoucher(fromA);
}

} // namespace
