// Two desks on one server database: a taxpayer's declaration run saved on one desk while the
// other gives his person a new registry number, in both orders, one desk's work held inside its
// unit while the other runs. The save writes its voucher and lines under the person's number, so
// it holds the taxpayer's row, which the registry-number change rewrites: whichever comes second
// waits and is refused, saying why, and no line is left under a registry number nobody has.

#include "declaration_save_fixture.h"

#include "registry/held_taxpayer.h"
#include "registry/renumbering.h"
#include "support/parent_rows.h"
#include "support/two_desks.h"

#include <gtest/gtest.h>

using namespace declarations;

namespace {

bool saysWhy(const QString& message)
{
    for (db::Failure f : {db::Failure::LockConflict, db::Failure::UpdateConflict})
        if (message.contains(db::failureSentences(f).value(0))) return true;
    return message.contains(registry::kTaxpayerGoneMessage);
}

TEST(DeclarationSaveHoldsTheTaxpayer, AgainstThePersonsNewRegistryNumberTheSecondDeskIsRefused)
{
    for (const bool saveFirst : {true, false}) {
        SCOPED_TRACE(saveFirst ? "the save held first" : "the registry number's change held first");
        testing_support::TwoDesks desks;
        if (!desks.open(QStringLiteral("declparents"))) GTEST_SKIP() << "no test server (run through ./dev test)";
        db::Connection& a = desks.a();
        save_fixture::addSaveReferenceRows(a);
        a.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (101, 'G', 'AD', 'SOYAD')");
        valuation_fixture::addProperty(a, "1", 1);
        shell::GlobalSettings settings = run_fixture::settingsOf(a);
        settings.ETANIM.IZL = "E";
        db::Connection& runDesk = saveFirst ? desks.a() : desks.b();
        DeclarationRun run(runDesk, settings, 1, run_fixture::fixedClock());
        run.open();
        ASSERT_EQ(run.rows().size(), 1);

        RunSaveResult saved;
        const testing_support::DeskWork save = [&](db::Connection& c) {
            saved = saveDeclarationRun(c, settings, saveInputOf(run, QDate(2024, 9, 15)), run_fixture::kNow);
            return saved.outcome == RunSaveOutcome::Saved;
        };
        const testing_support::DeskWork change = [&](db::Connection& c) {
            return registry::changeRegistryNo(c, 101, 108, settings, run_fixture::kNow) ==
                   registry::RenumberProblem::None;
        };
        const testing_support::RaceOutcome o = saveFirst ? testing_support::race(desks.a(), save, desks.b(), change)
                                                         : testing_support::race(desks.a(), change, desks.b(), save);
        EXPECT_TRUE(o.heldDone) << saved.error.toStdString();
        EXPECT_FALSE(o.otherDone);
        if (saveFirst)
            EXPECT_TRUE(o.otherRefusedByTheDatabase()) << o.otherMessage.toStdString();
        else
            EXPECT_TRUE(saysWhy(saved.error)) << saved.error.toStdString();
        EXPECT_EQ(testing_support::rowsWithoutParent(desks.b()).join("; ").toStdString(), "");
    }
}

} // namespace
