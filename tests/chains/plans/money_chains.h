#pragma once

// Chains of the desk's and the accountant's work on one day's money: payments by every type,
// changes of lines and type with and without a deposit, deletions, cancellations, transfers to
// accounting with the bank and card accounts changed between them, reversals sent on their own.
// After every step: each taxpayer's deposit is what was left less what was used, never below
// zero, and used only on a voucher of a type that may use it; every receipt number drawn is on a
// voucher, recorded as unused or wound back; accounting holds per account what the desk's
// ledger says was collected, net of the reversals sent; and the year simulator's standing checks.
// At two desks on the loopback server the chains add both desks paying the same debt at once, one
// desk changing a voucher while the other spends the deposit it left, two desks sending two
// cashiers' lists at once, and a desk whose program is killed inside its save. The accrual
// vouchers go to accounting too, by the day or one voucher at a time, at two desks with the
// other desk moving a revenue account to another code meanwhile.

#include "support/chain_runner.h"
#include "support/two_desks.h"

#include "common/money.h"
#include "platform/db/connection.h"
#include "shell/calculations.h"
#include "shell/global_settings.h"

#include <QMap>
#include <QStringList>
#include <memory>

namespace chain_plans {

struct MoneyWorld {
    std::unique_ptr<db::Connection> ownDatabase;       // one desk: its fresh database
    std::unique_ptr<testing_support::TwoDesks> desks;  // two desks on the loopback server
    db::Connection* main = nullptr;                    // the desk (desk A of two)
    QString accountingFolder;                           // where the accounting database is
    std::unique_ptr<db::Connection> accounting;
    shell::GlobalSettings settings;
    qint64 receiptBase = 0;              // GEN_MAKNO when the desk opened
    QString bankAccount = QStringLiteral("102.01");
    QString cardAccount = QStringLiteral("108.02");
    qint64 nextDocument = 900000;        // the document numbers the clerk types
    int taxpayers = 2;                   // taxpayers 1..n, registry numbers 101..
    QMap<qint64, qint64> receiptOf;      // THSFISNO -> the receipt number it last carried
    qint64 heldNumber = 0;               // a receipt number the desk's screen holds for its next save
    qint64 heldFor = 0;                  // ... drawn for this taxpayer
    // What each transfer posted for each voucher it sent, per account, as the window's accounts
    // and the account table then were.
    QMap<qint64, QMap<QString, Money>> sent;
    // What each accrual transfer posted (by its dispatch-list number), per account: its vouchers'
    // lines as the account table its screen read mapped them.
    QMap<qint64, QMap<QString, Money>> accrualsSent;
    // The overdue variant: the first period's lines fall due before the chain's day, so the desk
    // charges them late; the rates and settings every paper charges with.
    bool overdue = false;
    shell::RateCache rates;
    shell::CalculationSettings calculation;
    // Two desks at once: how late the second desk's save starts (a loaded machine, as a test
    // plays it), and for each race whether the second desk "waited" for a row the first held or
    // "ended" before the first went on.
    int secondDeskLateMs = 0;
    QStringList raceWaits;
};

enum class MoneyDesks { One, Two };

// `auditOn`: the audit setting of the office ("E" or not). With two desks the world needs the
// loopback test server.
testing_support::chains::Plan<MoneyWorld> moneyChainsPlan(bool auditOn, MoneyDesks desks = MoneyDesks::One);

// The same chains on a ledger whose first period is overdue on the chain's day, with one more
// check after every step: each open line carries the same late charge at the desk, on the debt
// statement, on the remaining-debt list and on the service letter.
// At two desks the second desk's steps (both desks paying one debt, a change while the other
// spends the deposit, a desk killed inside its save or undo, the mapping changed during a
// transfer) come with them, each payment charged as the desk charges it.
testing_support::chains::Plan<MoneyWorld> moneyChainsOverduePlan(bool auditOn, MoneyDesks desks = MoneyDesks::One);

// The money chains (audit off) on a ledger where a line of each taxpayer carries half a kuruş
// and a VAT of taxpayer 1 another; at two desks with the second desk's steps.
testing_support::chains::Plan<MoneyWorld> moneyChainsHalfKurusPlan(MoneyDesks desks = MoneyDesks::One);

// The money chains on the ledger's edges: a credit line (below zero) of each of taxpayers 1 and 2,
// a debt of an earlier year, a line of 0.01 and one of half a kuruş, and a third taxpayer who owes
// 999.999.999.999,99; from older data, a card voucher and an offset voucher of a credit line alone,
// below zero, not yet sent. At two desks with the second desk's steps.
testing_support::chains::Plan<MoneyWorld> moneyChainsEdgePlan(MoneyDesks desks = MoneyDesks::One);

// The money chains on a new database: the receipt generator stands at its start, so the first
// receipt number and the first voucher number meet at 1.
testing_support::chains::Plan<MoneyWorld> moneyChainsNewDatabasePlan(bool auditOn);

// The plan's checks that read the main database alone, on any database (the year simulator's
// too): every deposit balance is what was left less what was used, never below 0, each use on a
// voucher of a type that may use it and at its total; every receipt number drawn above
// `receiptBase` is on a voucher, recorded as unused or wound back. One line a finding.
QStringList moneyStandingFindings(db::Connection& main, qint64 receiptBase);

// Which of the money plans a day of the year simulator runs.
enum class MoneyChainKind {
    Plain,       // moneyChainsPlan
    Overdue,     // moneyChainsOverduePlan: lines past due paid with their late charges
    HalfKurus,   // moneyChainsHalfKurusPlan: lines at half a kuruş through payment, deposit, transfer
};

// A day of the year simulator runs the plan's chain drawn from `seed` (the audit off on even
// seeds, on on odd ones; the half-kuruş plan has it off), `length` steps, on a world of its own,
// with every invariant of the plan after every step: what broke, cut down to a table case, one
// line a finding; empty when it held.
QStringList moneyChainOfTheDay(quint64 seed, int length, MoneyChainKind kind = MoneyChainKind::Plain);

} // namespace chain_plans
