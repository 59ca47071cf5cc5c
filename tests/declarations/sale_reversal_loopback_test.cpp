// Two desks on one server database (the private Firebird server on loopback): the reversal of a
// share sale on one desk and the seller's declaration run saved on the other. Whichever comes
// first, the other one changes nothing: the seller never keeps a declaration of his reduced share
// on a row given back whole.

#include "declaration_save_fixture.h"

#include "platform/db/db_error.h"
#include "property/property_record.h"
#include "property/sales.h"
#include "property/sales_list.h"
#include "property/sales_share.h"
#include "office/schema.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

#include <optional>

using namespace declarations;

namespace {

const QDate kSaleDate(2024, 2, 15);

class SaleReversalTwoDesks : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto server = testing_support::testServer();
        if (!server.available()) GTEST_SKIP() << "no test server (run through ./dev test)";
        params = server.newYear("salereversal");
        a = std::make_unique<db::Connection>(params);
        b = std::make_unique<db::Connection>(params);
        a->open();
        b->open();
        save_fixture::addSaveReferenceRows(*a);
        a->exec("INSERT INTO SICIL (TEKSICNO, TUR, KURUM) VALUES (102, 'T', 'ÇINAR LTD')");
        a->exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO) VALUES (2, 102)");
        a->exec(a->dialect().setGeneratorStatement("EMHARNO", 1000));
        valuation_fixture::addProperty(*a, "2", 7, {{"HISNIS1", 1}, {"HISNIS2", 1}});
        settings = run_fixture::settingsOf(*a);
        settings.ETANIM.IZL = "E";
        property::ShareSale s;
        s.seller = 1;
        s.EMHARNO = 7;
        s.kind = PropertyKind::Plot;
        s.dateText = kSaleDate.toString("dd/MM/yyyy");
        s.restText = "1";
        s.buyers = {{2, 102, 1}};
        const property::SaleSaved saved = property::saveShareSale(*a, s, settings, run_fixture::kNow);
        ASSERT_EQ(saved.problem, property::SaleProblem::None);
        line = {saved.SATFISNO, "S", 1, kSaleDate, "", 2, "", ""};
        // The seller's run of 2024 on desk B, valued over his rest and ready to save.
        run = std::make_unique<DeclarationRun>(*b, settings, 1, run_fixture::fixedClock());
        run->open();
        ASSERT_EQ(run->rows().size(), 1);
    }
    void TearDown() override
    {
        if (!a) return;
        run.reset();
        a->close();
        b->close();
        a.reset();
        b.reset();
        QFile::remove(params.database);
    }
    RunSaveResult saveOnB(const RunSaveHooks& hooks = {})
    {
        return saveDeclarationRun(*b, settings, saveInputOf(*run, QDate(2024, 9, 15)), run_fixture::kNow, hooks);
    }
    int sellersDeclarations() { return a->scalar("SELECT COUNT(*) FROM BEYAN WHERE MUKNO=1").toInt(); }
    int sellersShare() { return a->scalar("SELECT HISNIS2 FROM ZERPA WHERE MUKNO=1 AND EMHARNO=7").toInt(); }

    db::ConnectionParams params;
    std::unique_ptr<db::Connection> a;
    std::unique_ptr<db::Connection> b;
    shell::GlobalSettings settings;
    property::SalesLine line;
    std::unique_ptr<DeclarationRun> run;
};

TEST_F(SaleReversalTwoDesks, ADeclarationSavedWhileTheReversalRunsWritesNothing)
{
    // A has looked and undone the sale, its unit still open: B's save of the seller's rest waits
    // for the row and fails.
    {
        db::Transaction held(*a);
        const property::ReversalOutcome outcome = property::undoSale(*a, line, settings, run_fixture::kNow);
        ASSERT_EQ(outcome.problem, property::ReversalProblem::None) << outcome.message.toStdString();
        EXPECT_NE(saveOnB().outcome, RunSaveOutcome::Saved);
        held.commit();
    }
    EXPECT_EQ(sellersDeclarations(), 0);
    EXPECT_EQ(sellersShare(), 1);
    EXPECT_EQ(a->scalar("SELECT COUNT(*) FROM SATIS").toInt(), 0);
}

TEST_F(SaleReversalTwoDesks, AReversalTriedWhileTheSellerIsDeclaredChangesNothing)
{
    // B's save is under way (its unit began) when A tries the reversal: A cannot take the row and
    // changes nothing; once B has saved, A is refused by name.
    std::optional<bool> reversedMeanwhile;
    RunSaveHooks hooks;
    hooks.beforeRow = [&](int) {
        if (reversedMeanwhile) return;
        reversedMeanwhile = false;
        try {
            reversedMeanwhile = property::undoSale(*a, line, settings, run_fixture::kNow).problem ==
                                property::ReversalProblem::None;
        } catch (const db::DbError&) {
        }
    };
    ASSERT_EQ(saveOnB(hooks).outcome, RunSaveOutcome::Saved);
    ASSERT_TRUE(reversedMeanwhile.has_value());
    EXPECT_FALSE(*reversedMeanwhile);
    EXPECT_EQ(sellersDeclarations(), 1);
    EXPECT_EQ(sellersShare(), 2);
    EXPECT_EQ(property::undoSale(*a, line, settings, run_fixture::kNow).problem,
              property::ReversalProblem::SellerDeclared);
}

} // namespace
