#pragma once

// A simulated year of a town's property-tax office on the synthetic city: the year's declaration
// run writes the accrual vouchers, then day by day several desks take payments at once on one
// server (whole and partial payments, cash and card, late charges), the office deletes and
// cancels receipts, makes instalment plans and undoes some, reduces debts and undoes some, sends
// the day to accounting (now and then a transfer dies half-way and the next opening recovers
// it) and prints debt statements for a sample of taxpayers. Everything that changes the books
// goes through the functions the screens call; the simulator writes no ledger row itself.
//
// After every simulated day and at the year's end the books are checked, each check by name (see
// year_checks.h). The simulator keeps its own book of every ledger line (what was accrued, which
// receipt paid it, what a plan or a reduction took away), built only from what the postings
// returned, and holds the database against it. The first failed check stops the year and the
// database stays for inspection.

#include "common/money.h"
#include "platform/db/connection_params.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace db { class Connection; }

namespace year_sim {

struct Size {
    int taxpayers = 201;            // persons, each one taxpayer number; about three properties each
    int days = 22;                  // simulated working days (a month)
    int desks = 4;                  // desks paying at once, each on its own connection
    QDate firstDay = QDate(2025, 5, 19);   // the declaration run's day; the desks open the next day
    int paymentsPerDeskPerDay = 4;  // payments each desk attempts in a day
    // Taxpayers whose year the declaration run writes; the rest (a city too big for a run of each
    // within the hour) carry only the city's earlier years. -1: every taxpayer.
    int declarationRuns = -1;
    // Connections the declaration run works on at once (a batch of the office's, not its desks);
    // 0: as many as desks.
    int runConnections = 0;
    // Earlier years' ledger lines added by the city (vouchers paid whole, some of them paid); 0: none.
    qint64 earlierLedgerLines = 400;
    int consistencyEveryDays = 1;   // the database check's report every n days (and at the year's end)
    int killTransferEveryDays = 5;  // a transfer dies half-way every n days (0: never)
    int planEveryDays = 2;          // an instalment plan every n days; every second plan is undone later
    int restructuringEveryDays = 3; // a restructuring of the earlier years' debt every n days; every second one is undone later
    int reductionEveryDays = 3;     // a reduction every n days; every second one is undone later
    int saleEveryDays = 3;          // a property sold every n days, then the buyer's declaration run (0: never)
    int reaccrualEveryDays = 3;     // a re-accrual of an emptied year's voucher every n days (0: never)
    int mergeEveryDays = 4;         // two taxpayers merged into one every n days (0: never)
    int renumberEveryDays = 4;      // a registry or a taxpayer number changed every n days, taking turns (0: never)
    int statementSample = 2;        // taxpayers whose statement is printed each morning
    int noticeSample = 1;           // taxpayers whose notice is printed each morning
    int depositEveryDays = 3;       // a payment above the debt left on deposit and spent every n days (0: never)
    // Every n days the desks stay closed: the day's only collection business is the cancellation
    // of a transferred voucher, and its transfer carries that reversal alone (0: never).
    int closedDeskEveryDays = 7;
    // Every n days the sibling enforcement program puts a taxpayer's overdue debt of earlier
    // years under enforcement (an ICRA row, its file number on the lines) (0: never).
    int enforcementEveryDays = 2;
    // Every n days half of a property is sold whose seller's declaration of the year is dated on
    // the sale's day, every second time the buyer's run follows, then the sale's reversal is
    // tried and must be refused (0: never).
    int shareSaleEveryDays = 3;
    // Every n days one change of hands among the others, in turn: a property a buyer got sold on
    // by copy, the latest sale not yet tried reversed (refused with its reason where a later sale,
    // a move or a declaration since holds it), a "Kopyala" to another taxpayer and a "Taşı" of a
    // property its holder declared the year, each followed by the new holder's run (0: never).
    int ownershipEveryDays = 2;
    // Every n days a taxpayer's run of the period's first year with "Tüm Yıllar" (every second
    // with the contribution consolidated by year), then one of its rows' rate changed in the row
    // editor with the voucher re-priced (0: never).
    int repricingEveryDays = 3;
    // Every n days a registry change races the delete of the row it depends on at a second desk
    // (year_parent_races.h) (0: never).
    int parentRaceEveryDays = 4;
    quint32 seed = 72;              // the same seed gives the same choices (the desks' races aside)
};

// Where the two databases live (on one server, so that the desks share rows) and how to make them.
struct Places {
    db::ConnectionParams main;          // the working-year database; made here
    db::ConnectionParams accounting;    // the accounting database; made here
    QString mainLocalPath;              // the main file's path on this machine (the city is built embedded)
    // An empty working-year database with the schema to copy instead of making one (the tests
    // keep such a template); empty: made here.
    QString templateFile;
};

// The host kills a transfer: it runs runDyingTransfer(described) in a process of its own and answers
// whether that process died as told (exit code kDyingTransferExit). When the host gives none, the
// transfer fails at the step instead (the frame undoes it at once).
using DyingTransferHost = std::function<bool(const QString& described)>;
constexpr int kDyingTransferExit = 42;
// In the child process: opens both databases named by `described` on the server of
// `server` (its host, port and password), runs the day's transfer and leaves the process with
// kDyingTransferExit at the step the description names. Returns 1 when it did not die.
int runDyingTransfer(const db::ConnectionParams& server, const QString& described);

// A check that failed: its name, the day, the taxpayer and line it concerns (0 when none) and
// the two figures that differ.
struct Finding {
    QString check;
    QDate day;
    qint64 taxpayer = 0;
    qint64 line = 0;
    QString expected;
    QString found;
    QString text;   // what differs, in words
    QString describe() const;
};

// How often each check ran and what it found.
struct CheckTally {
    QString name;
    int runs = 0;
    int failures = 0;
    double seconds = 0;   // what its runs took together
};

struct Figures {
    int days = 0;
    int declarationRuns = 0;
    qint64 payments = 0;            // receipts saved
    qint64 refusedPayments = 0;     // lost races: a line another desk paid first
    qint64 deletions = 0, cancellations = 0;
    qint64 plans = 0, plansUndone = 0;
    qint64 reductions = 0, reductionsUndone = 0;
    qint64 restructurings = 0, restructuringsUndone = 0;
    qint64 transfers = 0, killedTransfers = 0, recovered = 0;
    qint64 accrualTransfers = 0, accrualVouchersTransferred = 0;
    qint64 statements = 0, notices = 0;
    qint64 depositsLeft = 0, depositsSpent = 0, depositsRefused = 0;
    // Undos attempted of a receipt whose deposit a later voucher spent (deletions among them).
    qint64 spentDepositUndos = 0, spentDepositDeletions = 0;
    qint64 merges = 0;
    qint64 renumberings = 0, registryChanges = 0, taxpayerNoChanges = 0;
    qint64 reaccruals = 0, reaccrualsSaved = 0;
    qint64 sales = 0;
    qint64 unusedReceiptNumbers = 0;
    // Days the desks stayed closed, and transfers that carried reversals alone (the year's last
    // one among them: a cancellation after the last day's transfer).
    qint64 closedDeskDays = 0, reversalOnlyTransfers = 0;
    qint64 enforcements = 0, linesUnderEnforcement = 0;
    qint64 debtPapers = 0;
    qint64 shareSales = 0, shareSaleReversalsRefused = 0;
    // The changes of hands among the others: onward sales by copy, reversals tried (refused),
    // "Kopyala" and "Taşı" to another taxpayer, and the parcels and rows the daily check followed.
    qint64 onwardSales = 0, saleReversals = 0, saleReversalsRefused = 0, propertyCopies = 0, propertyMoves = 0;
    qint64 parcelsFollowed = 0, parcelRowsFollowed = 0;
    qint64 repricings = 0;   // rows of "Tüm Yıllar" vouchers re-priced   // a taxpayer's remaining-debt sheet and warning letter, each morning
    // Registry changes raced against the delete of the row they depend on: the races, those the
    // change won (the delete won the rest), the losers refused by the database (the rest by their
    // own check, coming after the winner's commit), and the losers that waited for the winner.
    qint64 parentRaces = 0, parentRacesChangeWon = 0, parentRaceConflicts = 0, parentRaceWaits = 0;
    double buildSeconds = 0;        // the city and its reference rows
    double runSeconds = 0;          // the declaration run
    double daysSeconds = 0;         // the simulated days, checks included
    double deskSeconds = 0;         // the desks' part of the days (wall clock)
    double checkSeconds = 0;
    qint64 peakMemoryKb = 0;
    QMap<QString, double> stepSeconds;   // the days' time by step (wall clock)
    double daysPerMinute() const { return daysSeconds > 0 ? days * 60.0 / daysSeconds : 0; }
    double paymentsPerSecond() const { return deskSeconds > 0 ? payments / deskSeconds : 0; }
};

// Work the host adds to the days, after the day's own work and checks: the chains of the
// program's operations the tests draw (tests/chains), from the day's `seed`, and their own checks
// on the simulator's main database (`receiptBase`: the receipt generator when the desks first
// opened). Returns what broke, one line a finding.
using DayChains = std::function<QStringList(db::Connection& main, qint64 receiptBase, const QDate& day, quint64 seed)>;

// A chain the host adds and the named check its findings are recorded under, counted and listed
// with the simulator's own checks (only on the days it runs): it runs on the days whose index
// (0 for the first working day) is `from`, `from + everyDays`, ...
struct DayChain {
    QString check;
    DayChains run;
    int everyDays = 1;
    int from = 0;
};

class Simulation {
public:
    Simulation(Size size, Places places, DyingTransferHost dyingTransfer = {});
    // The host's chains of the days (none unless given), in the order they run on a day.
    void addDayChain(DayChain chain);
    ~Simulation();

    // Builds the city with its reference rows on the main database, makes the accounting
    // database and runs the year's declaration run (on every desk at once).
    void build(const std::function<void(const QString&)>& report = {});
    // The days; stops at the first failed check. Returns whether every check held.
    bool run(const std::function<void(const QString&)>& report = {});

    const QList<Finding>& findings() const;
    QList<CheckTally> tallies() const;
    const Figures& figures() const;
    // The figures and every check's result, for the benchmark's output and the test's log.
    QStringList summary() const;

    struct State;
private:
    std::unique_ptr<State> s_;
};

// The peak resident memory of this process, in kilobytes.
qint64 peakMemoryKb();

} // namespace year_sim
