// The chain kit itself: a planted fault is found, cut down to the few steps that show it, and
// printed so that the printed chain replays it.

#include "plans/catalogue.h"
#include "plans/planted_faults.h"

#include "platform/db/connection.h"
#include "support/test_database.h"
#include "year/year_checks.h"

#include <gtest/gtest.h>

using namespace testing_support::chains;
using chain_plans::PlantedFault;
using chain_plans::plantedLedgerPlan;

TEST(ChainKit, PlantedFaultsAreFoundAndCutDownToTheirFewSteps)
{
    struct Case {
        PlantedFault fault;
        QString invariant;
        int longest;   // the shortest chain that shows it has this many steps
    };
    const QList<Case> cases = {
        {PlantedFault::ReversalForgetsARow, QStringLiteral("every paid line has its receipt"), 3},
        {PlantedFault::InvariantDropsAKurus, QStringLiteral("the lines add up to what was accrued"), 1},
    };
    for (const Case& c : cases) {
        const Plan<chain_plans::PlantedLedger> plan = plantedLedgerPlan(c.fault);
        const std::optional<Failure> f = explore(plan, 1, 200);
        ASSERT_TRUE(f.has_value()) << "the planted fault " << int(c.fault) << " was not found";
        EXPECT_EQ(f->invariant, c.invariant);
        EXPECT_LE(f->chain.size(), c.longest) << f->text(plan.name).toStdString();
        EXPECT_EQ(f->failedAt, f->chain.size() - 1);
        // The cut-down chain replays the same failure, on its own and from its printed form.
        const std::optional<Failure> again = runChain(plan, f->chain);
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->invariant, c.invariant);
        qputenv("ZERPA_CHAIN_REPLAY", replayValue(f->chain).toUtf8());
        const std::optional<Chain> replay = replayFromEnvironment();
        qunsetenv("ZERPA_CHAIN_REPLAY");
        ASSERT_TRUE(replay.has_value());
        EXPECT_EQ(*replay, f->chain);
        EXPECT_TRUE(f->text(plan.name).contains(chainCase(f->chain)));
    }
}

TEST(ChainKit, ASoundLedgerHoldsEveryDrawnChainAndTheSameSeedDrawsTheSameChain)
{
    const Plan<chain_plans::PlantedLedger> plan = plantedLedgerPlan(PlantedFault::None);
    Tally tally;
    EXPECT_FALSE(explore(plan, 1, 200, &tally).has_value());
    EXPECT_EQ(tally.chains, 200);
    EXPECT_EQ(tally.steps, 200 * plan.length);
    EXPECT_EQ(drawChain(plan, 7), drawChain(plan, 7));
    EXPECT_NE(drawChain(plan, 7), drawChain(plan, 8));
}

TEST(ChainKit, AStepThatThrowsIsTheChainsFailure)
{
    Plan<chain_plans::PlantedLedger> plan = plantedLedgerPlan(PlantedFault::None);
    plan.operations << Operation<chain_plans::PlantedLedger>{
        QStringLiteral("refuse"), [](chain_plans::PlantedLedger&, Draw&) -> QString { throw StepFailed("refused"); }, 1};
    const std::optional<Failure> f = runChain(plan, {{"accrue a line", 1}, {"refuse", 2}, {"pay all", 3}});
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->invariant, kStepFailure);
    EXPECT_EQ(f->failedAt, 1);
    EXPECT_EQ(f->findings, QStringList{"refused"});
}

// The year simulator's standing checks, as a chain's invariant reads them: silent on a new
// database, and naming a row planted without its taxpayer and a receipt number drawn and left
// unexplained.
TEST(ChainKit, TheYearsStandingChecksNameWhatIsPlantedInADatabase)
{
    const std::unique_ptr<db::Connection> c = testing_support::openFreshDatabase();
    const QDate day(2024, 4, 10);
    const qint64 base = c->scalar("SELECT GEN_ID(GEN_MAKNO,0) FROM RDB$DATABASE").toLongLong();
    EXPECT_EQ(year_sim::standingFindings(*c, base, day), QStringList());

    c->exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YIL, YHKOD, TUTAR, KDV)"
            " VALUES ('2', 1, 777, 999, 1, '2024', '01', 100, 0)");
    const QString orphan = year_sim::standingFindings(*c, base, day).join('\n');
    EXPECT_TRUE(orphan.contains("taxpayer 999")) << orphan.toStdString();

    c->exec("DELETE FROM THKTHS");
    c->scalar("SELECT GEN_ID(GEN_MAKNO,1) FROM RDB$DATABASE");
    const QString gap = year_sim::standingFindings(*c, base, day).join('\n');
    EXPECT_TRUE(gap.contains(QStringLiteral("receipt number %1 left a gap").arg(base + 1))) << gap.toStdString();
}

// An invariant that cannot read what it checks (its statement throws) breaks the chain under its
// own name, with the reason as its finding, and the chain is cut down and printed like any other:
// the exception does not leave the run with the chain untold.
TEST(ChainKit, AnInvariantThatThrowsIsTheChainsFailureCutDownToItsShortestChain)
{
    using chain_plans::PlantedLedger;
    Plan<PlantedLedger> plan = plantedLedgerPlan(PlantedFault::None);
    const QString name = QStringLiteral("a paid line can be read");
    plan.invariants << Invariant<PlantedLedger>{name, [](PlantedLedger& l) -> QStringList {
                                                    for (const PlantedLedger::Line& line : l.lines)
                                                        if (line.paidBy) throw std::runtime_error("the read was refused");
                                                    return {};
                                                }};
    std::optional<Failure> f;
    EXPECT_NO_THROW(f = runChain(plan, {{"accrue a line", 1}, {"accrue a line", 2}, {"pay all", 3}, {"reverse", 4}}));
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->invariant, name);
    EXPECT_EQ(f->failedAt, 2);
    EXPECT_EQ(f->findings.join('|').toStdString(), "the read was refused");
    // Drawn and cut down: an accrual and the payment are the two steps that show it.
    std::optional<Failure> drawn;
    EXPECT_NO_THROW(drawn = explore(plan, 1, 20));
    ASSERT_TRUE(drawn.has_value());
    EXPECT_EQ(drawn->invariant, name);
    ASSERT_EQ(drawn->chain.size(), 2) << drawn->text(plan.name).toStdString();
    EXPECT_EQ(drawn->chain.last().op.toStdString(), "pay all");
}

// A chain cut down shows the failure that was found, not another: where a step's own failure
// broke the chain, a shorter chain in which another operation fails shows something else and is
// not taken.
TEST(ChainKit, TheCutDownChainFailsInTheSameStep)
{
    using chain_plans::PlantedLedger;
    Plan<PlantedLedger> plan = plantedLedgerPlan(PlantedFault::None);
    for (Operation<PlantedLedger>& op : plan.operations) {
        if (op.name == QStringLiteral("pay all")) {
            const auto run = op.run;
            op.run = [run](PlantedLedger& l, Draw& d) -> Outcome {
                if (l.lines.size() >= 3) throw StepFailed(QStringLiteral("three lines refused"));
                return run(l, d);
            };
        } else if (op.name == QStringLiteral("reverse")) {
            op.run = [](PlantedLedger& l, Draw&) -> QString {
                if (l.receipts.isEmpty()) throw StepFailed(QStringLiteral("nothing to reverse"));
                return QStringLiteral("kept");
            };
        }
    }
    const Chain chain = {{"accrue a line", 1}, {"accrue a line", 2}, {"accrue a line", 3}, {"accrue a line", 4},
                         {"pay all", 5}};
    std::optional<Failure> f = runChain(plan, chain);
    ASSERT_TRUE(f.has_value());
    f->seed = 1;
    const Failure cut = shrinkFailure(plan, *f);
    EXPECT_EQ(cut.findings.join('|').toStdString(), "three lines refused") << cut.text(plan.name).toStdString();
    EXPECT_EQ(cut.chain.last().op.toStdString(), "pay all") << cut.text(plan.name).toStdString();
    EXPECT_LE(cut.chain.size(), 3) << cut.text(plan.name).toStdString();
}

// What each step came to is counted per operation: work done, refused, idle, with the reasons'
// numbers blanked so that one reason counts once; an operation that never did its work in the
// drawn chains is tried in chains leaning on it, and named when even they never see it at work.
TEST(ChainKit, EveryOperationIsCountedAndOneThatNeverWorksIsNamed)
{
    using chain_plans::PlantedLedger;
    Plan<PlantedLedger> plan = plantedLedgerPlan(PlantedFault::None);
    plan.operations << Operation<PlantedLedger>{QStringLiteral("always refused"),
                                                [](PlantedLedger& l, Draw&) {
                                                    return refused(QStringLiteral("line %1 is closed").arg(l.nextLine),
                                                                   QStringLiteral("Bu satır kapalıdır."));
                                                },
                                                1};
    // Drawn once in a hundred steps: a short run's chains seldom meet it.
    plan.operations << Operation<PlantedLedger>{QStringLiteral("rare"),
                                                [](PlantedLedger&, Draw&) { return QStringLiteral("done"); }, 1};
    for (Operation<PlantedLedger>& op : plan.operations)
        if (op.name != QStringLiteral("rare") && op.name != QStringLiteral("always refused")) op.weight *= 30;
    plan.length = 8;
    Tally tally;
    EXPECT_FALSE(exploreEveryOperation(plan, 1, 3, tally).has_value());
    EXPECT_GT(tally.operations.value("rare").worked, 0) << tally.report(operationNames(plan)).join('\n').toStdString();
    EXPECT_EQ(operationsThatNeverWorked(plan, tally), QStringList{"always refused"});
    const OperationCount refusedCount = tally.operations.value("always refused");
    EXPECT_GT(refusedCount.refused, 1);
    EXPECT_EQ(refusedCount.worked, 0);
    // Every refusal named another line; counted as one reason.
    EXPECT_EQ(refusedCount.why.keys(), QStringList{"line # is closed"});
    EXPECT_TRUE(tally.report(operationNames(plan)).join('\n').contains("always refused: worked 0, refused"));
}

// A refused step is held to what a refusal is: the rows it touches stay as they were, and the
// words the user read are Turkish and name nothing of the database.
TEST(ChainKit, ARefusedStepThatChangesRowsOrSpeaksTheEnginesWordsBreaksTheChain)
{
    using chain_plans::PlantedLedger;
    struct Case {
        const char* what;
        QString said;
        bool changes;
        QString invariant;   // empty: the chain holds
    };
    const QList<Case> cases = {
        {"a clean refusal", QStringLiteral("DİKKAT! Ödenmiş satır değiştirilemez."), false, {}},
        {"a refusal that paid a line all the same", QStringLiteral("DİKKAT! Ödenmiş satır değiştirilemez."), true,
         kRefusalChangedRows},
        {"the engine's words", QStringLiteral("BİR HATA OLUŞTU:lock conflict on no wait transaction"), false,
         kRefusalWording},
        {"English", QStringLiteral("Cannot save the voucher"), false, kRefusalWording},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Plan<PlantedLedger> plan = plantedLedgerPlan(PlantedFault::None);
        plan.tablesState = [](PlantedLedger& l, const QStringList&) {
            QStringList rows;
            for (auto it = l.lines.begin(); it != l.lines.end(); ++it)
                rows << QStringLiteral("%1 %2 %3").arg(it.key()).arg(it->tenthsOfKurus).arg(it->paidBy);
            return rows.join('\n');
        };
        plan.operations << Operation<PlantedLedger>{QStringLiteral("refused pay"),
                                                    [c](PlantedLedger& l, Draw&) {
                                                        if (c.changes && !l.lines.isEmpty()) l.lines.first().paidBy = 99;
                                                        return refused(QStringLiteral("refused"), c.said);
                                                    },
                                                    1,
                                                    {QStringLiteral("lines")}};
        QStringList log;
        const std::optional<Failure> f = runChain(plan, {{"accrue a line", 1}, {"refused pay", 2}}, nullptr, &log);
        // The log reaches the caller whether the chain held or not.
        ASSERT_EQ(log.size(), 2);
        EXPECT_TRUE(log.last().contains("refused")) << log.last().toStdString();
        if (c.invariant.isEmpty()) {
            EXPECT_FALSE(f.has_value()) << f->text(plan.name).toStdString();
            continue;
        }
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(f->invariant, c.invariant);
        EXPECT_EQ(f->failedAt, 1);
    }
    EXPECT_TRUE(refusalWordingFindings(QStringLiteral("Mükellef başka bir masada silinmiş.")).isEmpty());
    EXPECT_FALSE(refusalWordingFindings(QStringLiteral("SQLSTATE 40001")).isEmpty());
}
