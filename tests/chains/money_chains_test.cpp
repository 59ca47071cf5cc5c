// The day's money through chains of the desk's and the accountant's work (plans/money_chains.h):
// drawn chains with the audit on and off, and the cut-down chains of the faults they found, each
// kept as a table case.

#include "plans/money_chains.h"

#include "support/test_database.h"

#include <gtest/gtest.h>

using namespace testing_support::chains;
using chain_plans::moneyChainsPlan;

TEST(MoneyChains, DrawnChainsHoldWithTheAuditOff)
{
    expectChainsHold(moneyChainsPlan(false), 1);
}

TEST(MoneyChains, DrawnChainsHoldWithTheAuditOn)
{
    expectChainsHold(moneyChainsPlan(true), 101);
}

// The same chains on a ledger whose first period is overdue: every open line the desk charges
// carries the same charge on the statement, the remaining-debt list and the service letter.
TEST(MoneyChains, DrawnChainsHoldWithOverdueLines)
{
    expectChainsHold(chain_plans::moneyChainsOverduePlan(false), 301);
    expectChainsHold(chain_plans::moneyChainsOverduePlan(true), 401);
}

// The same chains where a line of each taxpayer carries half a kuruş. A transfer posts the sum of
// its vouchers' shares, each rounded to kuruş on its own, and a reversal takes back its voucher's
// share (ledger::voucherShares), so accounting nets to the kuruş on every account.
TEST(MoneyChains, DrawnChainsHoldWithHalfKurusLines)
{
    expectChainsHold(chain_plans::moneyChainsHalfKurusPlan(), 501);
}

// The same chains on the ledger's edges: credit lines, a debt of an earlier year, lines of 0.01,
// of half a kuruş and of 999.999.999.999,99, and older vouchers below zero by card and offset; every
// journal voucher balances and the day's papers say what the receipts said after every step.
TEST(MoneyChains, DrawnChainsHoldOnTheLedgersEdges)
{
    expectChainsHold(chain_plans::moneyChainsEdgePlan(), 801);
}

// The cut-down chains of the ledger's edges and of the half-kuruş ledger, each the fault it found
// on the code before its mend; each step's log must say what the mended program does.
TEST(MoneyChains, TheEdgeCasesHold)
{
    struct Case {
        const char* fault;
        testing_support::chains::Plan<chain_plans::MoneyWorld> plan;
        Chain chain;
        const char* said;   // what the last step's log says now
    };
    const QList<Case> cases = {
        // Found by seed 801 before the mend: taxpayer 1's credit line of -16.18 alone, taken "from
        // the deposit", was saved as a voucher of -16.18 whose receipt could not print ("Yazıyla
        // yazılamayan tutar: -16,18"); the older vouchers of -38.10 by card and -12.40 by offset
        // could not print either. The save is refused now, saying why, and they print "Eksi ...".
        {"a voucher below zero saved, whose receipt cannot print", chain_plans::moneyChainsEdgePlan(),
         Chain{{"pay from the deposit", 31355}}, "Tahsilat toplamı sıfırın altında olamaz"},
        // Found by seed 801 before the mend (with the receipts' words set aside, which the chain
        // above had broken first): the day's transfer with the older card voucher of -38.10 and
        // offset voucher of -12.40 failed with "Fişin borç ve alacak toplamları birbirini
        // tutmuyor": their lines were written only above zero. They are credits on their
        // accounts now, and the voucher balances.
        {"a card or offset total below zero unbalanced the day's voucher", chain_plans::moneyChainsEdgePlan(),
         Chain{{"transfer as before the shares were kept", 32511}}, "posted as before the shares were kept"},
        // Found by seed 515 (30 chains from 501) before the mend: a card receipt of 80.005 and a
        // receipt of 354.705, each printed and taken rounded (80,01 and 354,71): the dispatch
        // list's total said 434,71, the summary 434,72, and the warning compared the unrounded
        // figures and stayed silent.
        {"the day's papers rounded over the sum of the receipts", chain_plans::moneyChainsHalfKurusPlan(),
         Chain{{"pay by card", 79118}, {"pay", 87458}}, "saved voucher 2"},
        // Found by seed 802 once the chains drew more: the older card and offset vouchers below zero
        // sent with a card payment of 72.00. Each below-zero account row had been left out of the
        // transfer's work rows, so a transfer of them alone posted their 50.50 on the bank and
        // never reduced the revenue account, while sent with the payment they reduced it: what
        // accounting held depended on which vouchers went together. The rows below zero are
        // written now and debited on their accounts.
        {"a revenue account below zero left for the bank line to carry", chain_plans::moneyChainsEdgePlan(),
         Chain{{"pay with a typed receipt number", 93214}, {"cancel one in accounting", 83668}}, "cancellation of 1"},
        // Found by the long run (seed 1812, 40 chains): the step corrected voucher 2201 of 2022,
        // which a list from 01.01.2024 does not hold, and took the transfer that rightly posted
        // the list for one that missed the correction. The step corrects a voucher of the list.
        {"a correction outside the list taken for one inside it", chain_plans::moneyChainsEdgePlan(),
         Chain{{"correct an accrual voucher after the accrual screen read the list", 6512}}, "after the accrual screen read the list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        QStringList log;
        if (const std::optional<Failure> f = runChain(c.plan, c.chain, nullptr, &log)) reportFailure(c.plan.name, *f);
        printLogWhenAsked(log);
        ASSERT_EQ(log.size(), c.chain.size());
        EXPECT_TRUE(log.last().contains(QString::fromUtf8(c.said))) << log.last().toStdString();
    }
}

// The same chains on a new database, where the first receipt number and the first voucher number
// are both 1: a number of one kind is never taken for one of the other.
TEST(MoneyChains, DrawnChainsHoldOnANewDatabase)
{
    expectChainsHold(chain_plans::moneyChainsNewDatabasePlan(true), 701);
}

// The cut-down chains of the half-kuruş plan, each the fault it found.
TEST(MoneyChains, TheHalfKurusCasesHold)
{
    struct Case {
        const char* fault;
        Chain chain;
    };
    const QList<Case> cases = {
        // Drawn from seed 5102 (20 chains from 5101), cut down in 63 runs. A card voucher of
        // 80.005 (shown 80.01) and an offset voucher whose revenue lines hold 185.505, sent
        // together, posted the revenue accounts rounded over their sum (265.51 on 120.05.01 and
        // 800.05.01, 477.76 on 805) and 0.01 on the bank account 102.01, though no voucher was
        // paid by bank; each voucher's own share is 80.01 + 185.51 = 265.52, what its reversal
        // takes back on a later cancellation.
        {"a transfer rounded two vouchers' half kuruşes over their sum",
         Chain{{"pay by card", 62043}, {"pay", 25114}, {"transfer", 80438}}},
        // Taxpayer 1 pays 35.005 on account 01 and 12.25 with 2.455 VAT on account 05 in cash
        // (49.71); a transfer made before the shares posted the voucher's lines as summed, the
        // layout rounding each group (35.01, 12.25, VAT 2.46: 49.72 on the bank account). Its
        // reversal, built from the voucher's shares (35.01, 12.25, 2.45), left 0.01 on 102.01 and
        // -0.01 on 391.05; it now takes back what that transfer posted.
        {"a reversal of a transfer made before the shares took back the shares",
         Chain{{"pay", 272}, {"transfer as before the shares were kept", 1}, {"cancel one in accounting", 1},
               {"transfer", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        expectChainHolds(chain_plans::moneyChainsHalfKurusPlan(), c.chain);
    }
}

// The chains the cases and the drawn chains cut down to, each the fault it found.
TEST(MoneyChains, TheCasesHold)
{
    struct Case {
        const char* fault;
        bool auditOn;
        Chain chain;
    };
    const QList<Case> cases = {
        // A cash voucher changed to "Banka" with 500.00 sent to deposit, then back to "Nakit":
        // its use of the deposit stayed on a voucher paid in cash.
        {"a deposit kept on a voucher changed back to cash", false,
         {{"pay", 32462}, {"change to bank with a deposit", 1}, {"change back to a receipt", 1}}},
        // ... when another voucher has since spent the deposit, the change is refused.
        {"a deposit spent elsewhere taken back by a change of type", false,
         {{"pay", 32462}, {"change to bank with a deposit", 1}, {"pay from the deposit", 1}, {"change back to a receipt", 1}}},
        // A cash voucher that is not the last deleted: its receipt number was recorded nowhere.
        {"a deleted voucher's receipt number unexplained, audit off", false,
         {{"pay", 32462}, {"pay", 832}, {"delete the oldest", 1}}},
        {"a deleted voucher's receipt number unexplained, audit on", true,
         {{"pay", 32462}, {"pay", 832}, {"delete the oldest", 1}}},
        // A save refused after it drew a receipt number; the desk dies before its screen closes.
        {"a drawn receipt number held by a desk that dies", false, {{"pay", 32462}, {"pay a paid line", 19610}}},
        // A card voucher sent to accounting, cancelled, and reversed by a transfer whose card
        // account is another.
        {"a reversal on the card account of the day", false,
         {{"pay by card", 1}, {"transfer", 1}, {"cancel one in accounting", 1}, {"change accounts", 1}, {"transfer", 2}}},
        // ... and by a transfer after the revenue account was moved to another accounting code.
        {"a reversal on the revenue accounts of the day", false,
         {{"pay by card", 1}, {"transfer", 1}, {"cancel one in accounting", 1}, {"change the account mapping", 1},
          {"transfer", 2}}},
        // A selection of one voucher cancelled before any transfer.
        {"a transfer of nothing posted", false, {{"pay", 39553}, {"cancel", 51001}, {"transfer", 82117}}},
        // A receipt number typed by hand ahead of the generator: the desk's next draw reached it,
        // the save was refused "Bu Makbuz Numarası Kullanılmıştır" for the generator's own number
        // and recorded it unused while it stood on the typed voucher.
        {"a drawn receipt number already on a typed voucher", false,
         {{"pay with a typed receipt number", 1}, {"pay", 12}}},
        // Drawn from seed 3 on the stamp that compared the accrual list's total alone: a clerk
        // moved 1.00 of a line into its VAT after the accrual screen read the list, and the
        // transfer posted the accounts as shown on vouchers whose lines said otherwise.
        {"an accrual hand-over whose kinds changed with its total kept", false,
         {{"correct an accrual voucher after the accrual screen read the list", 81506}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        expectChainHolds(moneyChainsPlan(c.auditOn), c.chain);
    }
}

// Two desks on the loopback server: both paying one debt at once, a change while the other desk
// spends the deposit the voucher left, two cashiers' lists sent at once, a desk killed inside its
// save, the account mapping changed at desk B while desk A transfers or sends a reversal.
TEST(MoneyChains, DrawnChainsHoldAtTwoDesks)
{
    if (!testing_support::testServer().available()) GTEST_SKIP() << "no test server (run through ./dev test)";
    expectChainsHold(moneyChainsPlan(false, chain_plans::MoneyDesks::Two), 201);
}

// The overdue and the half-kuruş ledgers at two desks: the second desk's steps (a desk killed
// inside its save or undo among them) with every payment charged as the desk charges it, the
// same late charge on every paper and accounting to the kuruş after every step.
TEST(MoneyChains, DrawnChainsHoldWithOverdueAndHalfKurusLinesAtTwoDesks)
{
    if (!testing_support::testServer().available()) GTEST_SKIP() << "no test server (run through ./dev test)";
    expectChainsHold(chain_plans::moneyChainsOverduePlan(false, chain_plans::MoneyDesks::Two), 601);
    expectChainsHold(chain_plans::moneyChainsHalfKurusPlan(chain_plans::MoneyDesks::Two), 701);
}

// The chains the two-desk chains cut down to, each the fault it found.
TEST(MoneyChains, TheTwoDeskCasesHold)
{
    if (!testing_support::testServer().available()) GTEST_SKIP() << "no test server (run through ./dev test)";
    struct Case {
        const char* fault;
        Chain chain;
    };
    const QList<Case> cases = {
        // A cash payment at desk B whose program is killed as the save's unit starts: the receipt
        // number drawn before the unit was on no voucher and recorded nowhere.
        {"a drawn receipt number of a desk killed inside its save", {{"desk B killed mid-save", 5365}}},
        // Desk B moved account 05 from 120.05.05 to 120.06.05 after desk A's transfer window had
        // read the account table: the transfer posted 200.00 on 120.05.05 and 800.05.05 and the
        // VAT on 391.05, where the office no longer books them, and kept that mapping for the
        // reversal. The transfer now holds the table in its first unit and refuses.
        {"a transfer posted on an account mapping another desk had changed since the window read it",
         {{"pay", 11}, {"pay", 12}, {"desk B changes the account mapping during a transfer", 3}}},
        // Drawn from seed 203 while every conflict of a transfer read as "already sent": desk B's
        // instalment plan rewrote the vouchers desk A's accrual transfer was about to stamp, and
        // desk A was told another desk had sent them.
        {"an accrual transfer that lost to a plan save told the vouchers were sent",
         {{"desk B saves a plan as desk A's accrual transfer stamps", 87650}}},
        // Found by seed 203 before the mend: desk B saved voucher 1 again (its own lines) after desk
        // A's transfer unit began; desk A's stamp met the row changed since its snapshot and was
        // told "başka bir kullanıcı tarafından az önce muhasebeye aktarıldı", though nobody had
        // sent it. Read after the rollback, the vouchers are still open: desk A is told another
        // desk is at work on them, and nothing was written.
        {"a transfer that met another desk's save told the vouchers had been sent",
         {{"both desks pay the same debt", 38551}, {"desk B saves a voucher again as desk A's transfer stamps", 87650}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        expectChainHolds(moneyChainsPlan(false, chain_plans::MoneyDesks::Two), c.chain);
    }
    // Found by seed 602 of the overdue ledger at two desks after the mend above: voucher 3001 sent
    // by an earlier transfer, desk B's plan then took the open vouchers desk A's accrual transfer
    // was about to stamp, and desk A was told they had been sent, because a voucher of its filter
    // carried a dispatch list. Only vouchers sent since the summary was read say so now.
    SCOPED_TRACE("a plan save after an earlier transfer read as the vouchers sent");
    expectChainHolds(chain_plans::moneyChainsOverduePlan(false, chain_plans::MoneyDesks::Two),
                     {{"transfer the accrual vouchers", 3455}, {"desk B saves a plan as desk A's accrual transfer stamps", 8298}});
}

// Desk B moves a revenue account while desk A sends accrual vouchers, at each moment in turn on
// one chain: after desk A's screen read the table (refused), as its numbers are drawn (refused),
// inside its first unit with its vouchers stamped and after that unit (both posted on the table
// the unit read); the screen's request and plan are the window's own, and the chains' invariants
// (accounting to the kuruş, every accrual list in accounting once at its total) follow each step.
TEST(MoneyChains, AnAccrualTransferAgainstAMovedAccountHolds)
{
    if (!testing_support::testServer().available()) GTEST_SKIP() << "no test server (run through ./dev test)";
    const Chain chain = {{"desk B moves an account during an accrual transfer", 4},
                         {"desk B moves an account during an accrual transfer", 1},
                         {"desk B moves an account during an accrual transfer", 5},
                         {"write an accrual voucher", 2},
                         {"desk B moves an account during an accrual transfer", 2}};
    const Plan<chain_plans::MoneyWorld> plan = moneyChainsPlan(false, chain_plans::MoneyDesks::Two);
    QStringList said;
    if (const std::optional<Failure> f = runChain(plan, chain, nullptr, &said)) reportFailure(plan.name, *f);
    ASSERT_EQ(said.size(), chain.size());
    const QStringList moments = {"after the window opened", "as the numbers are drawn",
                                 "with the vouchers stamped in the first unit", "", "after the first unit"};
    const QStringList outcomes = {"refused", "refused", "posted", "saved", "posted"};
    for (int i = 0; i < chain.size(); ++i) {
        SCOPED_TRACE(said[i].toStdString());
        EXPECT_TRUE(said[i].contains(moments[i]));
        EXPECT_TRUE(said[i].contains(outcomes[i]));
    }
}

// Two accountants send two cashiers' lists at once: desk A's transfer of the first cashier's
// list held at each moment of its own while desk B's transfer of the second cashier's list runs;
// then, with a cancelled voucher's reversal waiting, which only one of them may carry.
TEST(MoneyChains, TwoCashiersListsSentAtOnceHold)
{
    if (!testing_support::testServer().available()) GTEST_SKIP() << "no test server (run through ./dev test)";
    struct Case {
        const char* moment;
        Chain chain;
    };
    const QList<Case> cases = {
        {"desk A as its numbers are drawn", {{"pay", 272}, {"two desks send two cashiers' lists at once", 1}}},
        {"desk A with its vouchers stamped in its first unit",
         {{"pay", 272}, {"two desks send two cashiers' lists at once", 3}}},
        {"desk A after its first unit", {{"pay", 272}, {"two desks send two cashiers' lists at once", 5}}},
        {"desk A with its voucher written in accounting",
         {{"pay", 272}, {"two desks send two cashiers' lists at once", 2}}},
        {"a reversal waiting, desk A with its vouchers stamped",
         {{"pay", 272}, {"transfer", 1}, {"cancel one in accounting", 1}, {"pay", 8},
          {"two desks send two cashiers' lists at once", 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        expectChainHolds(moneyChainsPlan(false, chain_plans::MoneyDesks::Two), c.chain);
    }
}

// A two-desk chain replayed gives the same steps and the same outcome, however late the second
// desk's save starts: the first desk goes on when the second has ended or waits for a row the
// first holds, never after a fixed time (a second desk that started after that time met the
// first one's work committed and ended another way). Run three times: twice as drawn, once with
// the second desk's start delayed past the time the races were once given.
TEST(MoneyChains, AReplayedTwoDeskChainMeetsTheSameInterleavingHoweverLateTheSecondDeskStarts)
{
    if (!testing_support::testServer().available()) GTEST_SKIP() << "no test server (run through ./dev test)";
    // Desk B first, held with taxpayer 1's lines marked; desk A first, held as its unit starts;
    // desk B first with taxpayer 1's last lines marked. (Not two desks drawing the same document
    // number: the wait for a unique key is not counted by the server, see support/desk_race.h.)
    const Chain chain = {{"both desks pay the same debt", 11}, {"both desks pay the same debt", 2},
                         {"both desks pay the same debt", 12}};
    struct Run {
        QStringList log;
        QStringList races;
        QString broke;
    };
    const auto replay = [&](int lateMs) {
        Plan<chain_plans::MoneyWorld> plan = moneyChainsPlan(false, chain_plans::MoneyDesks::Two);
        const auto world = plan.world;
        plan.world = [world, lateMs] {
            auto w = world();
            w->secondDeskLateMs = lateMs;
            return w;
        };
        Run run;
        const std::optional<Failure> f = runChain<chain_plans::MoneyWorld>(
            plan, chain, nullptr, &run.log, [&run](chain_plans::MoneyWorld& w) { run.races = w.raceWaits; });
        if (f) run.broke = f->invariant + ": " + f->findings.join("; ");
        return run;
    };
    const Run first = replay(0);
    SCOPED_TRACE(first.log.join('\n').toStdString());
    EXPECT_TRUE(first.broke.isEmpty()) << first.broke.toStdString();
    ASSERT_EQ(first.log.size(), chain.size());
    // The chain holds races of both kinds: a second desk that met the first desk's rows and one
    // that ended before the first went on.
    EXPECT_TRUE(first.races.contains(QStringLiteral("waited"))) << first.races.join(',').toStdString();
    EXPECT_TRUE(first.races.contains(QStringLiteral("ended"))) << first.races.join(',').toStdString();
    for (const int lateMs : {0, 700}) {
        SCOPED_TRACE(lateMs);
        const Run again = replay(lateMs);
        EXPECT_TRUE(again.log == first.log) << again.log.join('\n').toStdString();
        EXPECT_TRUE(again.races == first.races) << again.races.join(',').toStdString();
        EXPECT_TRUE(again.broke == first.broke) << again.broke.toStdString();
    }
}
