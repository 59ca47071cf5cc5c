// A village's month at the office, on the loopback server: a few hundred taxpayers, the
// declaration run, then four desks paying at once every working day, payments above the debt
// left on deposit and spent (two desks at one deposit), receipts deleted and cancelled, plans,
// restructurings and reductions made and undone, emptied vouchers re-accrued, taxpayers merged
// and renumbered, registry numbers changed, properties sold (and the buyer's declaration run),
// sold on, sales reversed, properties given to another taxpayer by "Kopyala" and "Taşı" (and the
// new holder's run), every parcel they touched held once and taxed once,
// morning statements and notices, the daily transfer of collections to accounting (killed now
// and then in a process of its own, then recovered) and of accrual vouchers. Every
// named check holds after every day and at the month's end; a failed one names the day, the
// taxpayer, the line and the two figures, and the database stays for inspection.

#include "year/year_checks.h"
#include "year/year_simulation.h"

#include "plans/money_chains.h"

#include "support/qt_app.h"
#include "support/test_database.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdio>
#include <memory>
#include <gtest/gtest.h>

namespace {

const char* const kChildVariable = "ZERPA_YEAR_DYING_TRANSFER";

// The transfer that dies half-way, in a process of its own.
bool killTransfer(const QString& listed)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildVariable, listed);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=VillageYearChild.DyingTransfer"});
    if (!child.waitForFinished(120000)) return false;
    if (child.exitCode() != year_sim::kDyingTransferExit) std::printf("%s\n", child.readAll().constData());
    return child.exitCode() == year_sim::kDyingTransferExit;
}

TEST(VillageYearChild, DyingTransfer)
{
    if (!qEnvironmentVariableIsSet(kChildVariable)) GTEST_SKIP() << "run by VillageYear";
    ensureQApplication();
    const auto server = testing_support::testServer();
    EXPECT_EQ(year_sim::runDyingTransfer(server.params(QString()), qEnvironmentVariable(kChildVariable)),
              year_sim::kDyingTransferExit);
}

TEST(VillageYear, FourDesksForAMonthKeepEveryCheck)
{
    if (qEnvironmentVariableIsSet(kChildVariable)) GTEST_SKIP();
    const auto server = testing_support::testServer();
    if (!server.available()) GTEST_SKIP() << "no test server (run through ./dev test)";
    ensureQApplication();
    const QString tag = QString::number(QCoreApplication::applicationPid());
    year_sim::Places places;
    places.main = server.params("village" + tag + ".fdb");
    places.mainLocalPath = places.main.database;
    places.accounting = server.params("village" + tag + "acc.fdb");
    places.templateFile = testing_support::freshDatabaseFile();
    QFile::remove(places.accounting.database);
    // The village: 201 taxpayers, a month of working days, four desks. Not a multiple of five,
    // so that no taxpayer owns only tax-free buildings (see the deviation note of bench/).
    year_sim::Size size;
    // Every other day reads only what the day touched, as most of the city's days do; the days
    // between read everything.
    size.consistencyEveryDays = 2;
    year_sim::Simulation sim(size, places, killTransfer);
    // Every day the money chains' own checks on the village's books. Every fourth day a short
    // chain of one of the money plans, in turn, drawn from the day's seed and run in a world of
    // its own so that the village's book stays the desks' alone, with every invariant of its plan
    // after every step, each plan under a check of its own: the day's money (the first day and
    // every twelfth after it), lines past due paid with their late charges, compared on every
    // paper (four days later), lines at half a kuruş through payment, deposit and transfer (four
    // days after that). A chain of five steps costs about three seconds: six in the month, where
    // four of the plain plan ran before, to keep the month's time about what it was (a loaded
    // run gave the chains 93 s of 580 s with eleven of them).
    sim.addDayChain({year_sim::kDayChainsCheck,
                     [](db::Connection& main, qint64 receiptBase, const QDate&, quint64) {
                         return chain_plans::moneyStandingFindings(main, receiptBase);
                     },
                     1, 0});
    const auto chainOf = [](chain_plans::MoneyChainKind kind) {
        return [kind](db::Connection&, qint64, const QDate&, quint64 seed) {
            return chain_plans::moneyChainOfTheDay(seed, 5, kind);
        };
    };
    sim.addDayChain({QStringLiteral("the day's money chain holds"), chainOf(chain_plans::MoneyChainKind::Plain), 12, 0});
    sim.addDayChain({QStringLiteral("the day's chain of lines past due holds"),
                     chainOf(chain_plans::MoneyChainKind::Overdue), 12, 4});
    sim.addDayChain({QStringLiteral("the day's chain of half-kuruş lines holds"),
                     chainOf(chain_plans::MoneyChainKind::HalfKurus), 12, 8});
    const auto print = [](const QString& line) { std::printf("%s\n", line.toUtf8().constData()); };
    sim.build(print);
    const bool held = sim.run(print);
    for (const QString& line : sim.summary()) print(line);
    EXPECT_TRUE(held) << "the databases stay for inspection: " << places.main.database.toStdString() << " and "
                      << places.accounting.database.toStdString();
    for (const year_sim::CheckTally& t : sim.tallies()) {
        EXPECT_GT(t.runs, 0) << t.name.toStdString();
        EXPECT_EQ(t.failures, 0) << t.name.toStdString();
    }
    // The month did what it is for: every kind of work happened, and desks met at one taxpayer.
    const year_sim::Figures& f = sim.figures();
    EXPECT_EQ(f.days, size.days);
    EXPECT_GT(f.declarationRuns, size.taxpayers / 2);
    EXPECT_GT(f.payments, size.days * size.desks);
    EXPECT_GT(f.refusedPayments, 0);
    EXPECT_GT(f.deletions, 0);
    EXPECT_GT(f.cancellations, 0);
    EXPECT_GT(f.plansUndone, 0);
    EXPECT_GT(f.reductionsUndone, 0);
    EXPECT_GT(f.statements, 0);
    EXPECT_GT(f.notices, 0);
    EXPECT_GT(f.debtPapers, 0);
    EXPECT_GT(f.depositsLeft, 0);
    EXPECT_GT(f.depositsSpent, f.depositsLeft);
    EXPECT_GT(f.depositsRefused, 0);
    EXPECT_GT(f.restructuringsUndone, 0);
    EXPECT_GT(f.restructurings, f.restructuringsUndone);
    EXPECT_GT(f.registryChanges, 0);
    EXPECT_GT(f.taxpayerNoChanges, 0);
    EXPECT_GT(f.accrualVouchersTransferred, f.accrualTransfers);
    EXPECT_GT(f.merges, 0);
    EXPECT_GT(f.sales, 0);
    EXPECT_GT(f.shareSales, 1);
    // Changes of hands among the others: onward sales, reversals that went through and reversals
    // refused, "Kopyala" and "Taşı" with the new holder's run, each parcel followed daily.
    EXPECT_GT(f.onwardSales, 0);
    EXPECT_GT(f.saleReversalsRefused, 0);
    EXPECT_GT(f.saleReversals, f.saleReversalsRefused);
    EXPECT_GT(f.propertyCopies, 0);
    EXPECT_GT(f.propertyMoves, 0);
    EXPECT_GT(f.parcelRowsFollowed, f.parcelsFollowed);
    EXPECT_GT(f.repricings, 1);
    EXPECT_GT(f.reaccruals, 0);
    EXPECT_GT(f.killedTransfers, 0);
    EXPECT_EQ(f.recovered, f.killedTransfers);
    // Days whose only collection business was a cancellation, and the year's last transfer after
    // the last day's, carried reversals alone.
    EXPECT_GT(f.closedDeskDays, 0);
    EXPECT_GT(f.linesUnderEnforcement, f.enforcements);
    EXPECT_GT(f.reversalOnlyTransfers, f.closedDeskDays);
    // Registry changes met the delete of their parent at a second desk, each side winning in turn,
    // and the loser waited for the winner and was refused by the database.
    EXPECT_GT(f.parentRacesChangeWon, 0);
    EXPECT_GT(f.parentRaces, f.parentRacesChangeWon);
    EXPECT_GT(f.parentRaceConflicts, 0);
    EXPECT_GT(f.parentRaceWaits, 0);
    if (held && !::testing::Test::HasFailure()) {
        QFile::remove(places.main.database);
        QFile::remove(places.accounting.database);
    }
}

} // namespace
