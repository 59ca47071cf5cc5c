#pragma once

// Seeded chains of the program's own operations, with invariants checked after every step.
//
// A chain is a list of steps, each the name of an operation and a seed of its own: the step draws
// its choices (which row, which amount, which desk) from that seed and the state it meets, so a
// chain replays the same on a fresh database, and a step taken out of a chain leaves the others'
// choices as they were. A chain that breaks an invariant (or whose step throws) is cut down by
// taking steps out, halves first, then quarters, down to single steps, as long as the same
// invariant still breaks (a step's own failure: in the same operation; an invariant that throws
// breaks under its own name); what remains is printed with its seed as a table case to paste and
// as the command that replays it.
//
// A test describes its world (what one chain starts from: a fresh database, one or two desks),
// its operations (the functions the windows call) and its invariants, and calls expectChainsHold.
// ZERPA_CHAIN_SEED and ZERPA_CHAINS choose the chains drawn, ZERPA_CHAIN_LENGTH how many steps each
// (longer chains for a long run); ZERPA_CHAIN_REPLAY="op@seed;op@seed" runs one chain instead, and
// ZERPA_CHAIN_LOG prints what each step of such a chain (or of a table case) said.

#include "support/table_state.h"

#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <random>

namespace testing_support::chains {

// The random choices of one step.
class Draw {
public:
    explicit Draw(quint64 seed) : engine_(seed) {}
    // 0 .. n-1 (0 when n <= 0).
    int below(int n)
    {
        if (n <= 0) return 0;
        return int(std::uniform_int_distribution<int>(0, n - 1)(engine_));
    }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(int percent) { return below(100) < percent; }
    template <class List>
    const auto& pick(const List& list) { return list.at(below(int(list.size()))); }

private:
    std::mt19937_64 engine_;
};

struct Step {
    QString op;
    quint64 seed = 0;
    bool operator==(const Step& o) const { return op == o.op && seed == o.seed; }
};
using Chain = QList<Step>;

// A step that could not do its work in a way the invariants do not cover: reported as the
// chain's failure, under the name "step".
class StepFailed : public std::exception {
public:
    explicit StepFailed(QString why) : why_(std::move(why)), text_(why_.toStdString()) {}
    const char* what() const noexcept override { return text_.c_str(); }
    const QString& why() const { return why_; }

private:
    QString why_;
    std::string text_;
};

// What a step came to: its work done, or not done and why. A plain text is a step that did its
// work; `refused` is the program saying no (with the words the user read, which the runner holds
// to be Turkish and free of the database's own words), `idle` a world that offered the step
// nothing to act on (no voucher to change, a taxpayer who owes nothing). The runner counts each
// per operation: an operation that never does its work in any chain tests nothing.
class Outcome {
public:
    enum class Kind { Worked, Refused, Idle };
    Outcome(QString text) : text_(std::move(text)) {}   // NOLINT: a plain text is work done
    Outcome(const char* text) : text_(QString::fromUtf8(text)) {}   // NOLINT
    static Outcome refused(QString log, QString said = {})
    {
        Outcome o(std::move(log));
        o.kind_ = Kind::Refused;
        o.said_ = std::move(said);
        return o;
    }
    static Outcome idle(QString why)
    {
        Outcome o(std::move(why));
        o.kind_ = Kind::Idle;
        return o;
    }
    Kind kind() const { return kind_; }
    bool worked() const { return kind_ == Kind::Worked; }
    const QString& text() const { return text_; }
    // The program's own words to the user when it refused (empty when the step does not know them).
    const QString& said() const { return said_; }

private:
    Kind kind_ = Kind::Worked;
    QString text_;
    QString said_;
};

inline Outcome refused(QString log, QString said = {}) { return Outcome::refused(std::move(log), std::move(said)); }
inline Outcome idle(QString why) { return Outcome::idle(std::move(why)); }

template <class World>
struct Operation {
    QString name;
    // Does the step and says in a line what it did (or why it did nothing): the chain's log.
    std::function<Outcome(World&, Draw&)> run;
    int weight = 1;
    // The tables a refused step must leave as it found them, compared whole (the plan's
    // `tablesState` reads them); empty: not compared.
    QStringList touches = {};
};

template <class World>
struct Invariant {
    QString name;
    // What breaks it, one line a finding; empty when it holds.
    std::function<QStringList(World&)> check;
};

template <class World>
struct Plan {
    QString name;
    // A fresh world for each chain (a database made anew, its desks open).
    std::function<std::unique_ptr<World>()> world;
    QList<Operation<World>> operations;
    QList<Invariant<World>> invariants;
    // The rows of the named tables as they stand, in an order of their own (support/table_state.h);
    // with it, a refused step of an operation that names its `touches` must leave them as it found
    // them. Unset: nothing is compared.
    std::function<QString(World&, const QStringList& tables)> tablesState = {};
    int length = 8;    // steps of a drawn chain (ZERPA_CHAIN_LENGTH overrides)
    int chains = 6;    // chains a test run draws (ZERPA_CHAINS overrides)
    int shrinkRuns = 300;   // chains run at most to cut a failure down
};

// The invariant a step's own failure (a throw, a StepFailed) is reported under.
inline const QString kStepFailure = QStringLiteral("step");
// The invariants every plan holds on its refused steps.
inline const QString kRefusalChangedRows = QStringLiteral("a refused step changes nothing");
inline const QString kRefusalWording = QStringLiteral("a refusal is Turkish and names no engine word");

// What is wrong with a refusal's words as the user read them: English or the database's own
// words ("lock conflict", "SQLSTATE", "isc_" ...). One line a finding; empty when they are sound.
QStringList refusalWordingFindings(const QString& said);

// A step that did a part of its own before its main part (the day sent before a cancellation, a
// payment before its change, an instalment paid before the schedule's cancellation): the step did
// work, whatever the main part came to, and a refusal of the main part is held here to a
// refusal's words (a StepFailed names what is wrong with them), since the rows the first part
// changed stay changed.
Outcome afterFirstPart(const QString& first, const Outcome& main);

struct Failure {
    quint64 seed = 0;        // the seed the chain was drawn from (0: a given chain)
    Chain chain;
    int failedAt = -1;       // the step after which the invariant broke
    QString invariant;
    QStringList findings;
    QStringList log;         // what each step said
    int runsToShrink = 0;
    // The chain as a C++ table case, the command's value that replays it, and the findings.
    QString text(const QString& planName) const;
};

QString chainCase(const Chain& chain);     // {{"op", 12}, {"op2", 7}}
QString replayValue(const Chain& chain);   // op@12;op2@7
std::optional<Chain> replayFromEnvironment();
quint64 firstSeedFromEnvironment(quint64 fallback);
int chainCountFromEnvironment(int fallback);
int chainLengthFromEnvironment(int fallback);

// How often one operation did its work, was refused and found nothing to do, and why.
struct OperationCount {
    int worked = 0;
    int refused = 0;
    int idle = 0;
    QMap<QString, int> why;   // the refusals' and idle steps' texts, their numbers blanked, and how often
    int drawn() const { return worked + refused + idle; }
};

// Figures of an exploration, for the long run's report.
struct Tally {
    int chains = 0;
    qint64 steps = 0;
    int failures = 0;
    double seconds = 0;
    QMap<QString, OperationCount> operations;
    void count(const QString& op, const Outcome& outcome);
    void add(const Tally& other);
    // One line an operation of `plan`: worked / refused / idle and the commonest reasons.
    QStringList report(const QStringList& operationNames) const;
};

template <class World>
Chain drawChain(const Plan<World>& plan, quint64 seed)
{
    Chain chain;
    std::mt19937_64 engine(seed);
    int total = 0;
    for (const Operation<World>& op : plan.operations) total += std::max(op.weight, 0);
    for (int i = 0; i < plan.length && total > 0; ++i) {
        int at = int(std::uniform_int_distribution<int>(0, total - 1)(engine));
        for (const Operation<World>& op : plan.operations) {
            at -= std::max(op.weight, 0);
            if (at < 0) {
                chain << Step{op.name, engine() % 100000};
                break;
            }
        }
    }
    return chain;
}

// Runs `chain` on a fresh world: the failure of the first step after which an invariant breaks.
// `log` takes what each step said, whether the chain held or not; `after` sees the world at the end;
// `tally` counts the steps run and what each came to.
template <class World>
std::optional<Failure> runChain(const Plan<World>& plan, const Chain& chain, Tally* tally = nullptr,
                                QStringList* log = nullptr, const std::function<void(World&)>& after = {})
{
    std::unique_ptr<World> world = plan.world();
    Failure f;
    f.chain = chain;
    // What the steps said and what the world came to, on every way out. The log is copied before
    // the failure is handed back (a failure returned is moved out of `f`).
    const auto ending = [&] {
        if (log) *log = f.log;
        if (after) after(*world);
    };
    const auto fail = [&](int at, const QString& invariant, QStringList findings) {
        f.failedAt = at;
        f.invariant = invariant;
        f.findings = std::move(findings);
        ending();
        return std::optional<Failure>(std::move(f));
    };
    for (int i = 0; i < chain.size(); ++i) {
        const Step& step = chain.at(i);
        const Operation<World>* op = nullptr;
        for (const Operation<World>& o : plan.operations)
            if (o.name == step.op) op = &o;
        if (!op) return fail(i, kStepFailure, {QStringLiteral("no operation named \"%1\"").arg(step.op)});
        Draw draw(step.seed);
        const bool compare = plan.tablesState && !op->touches.isEmpty();
        QString before;
        std::optional<Outcome> outcome;
        try {
            if (compare) before = plan.tablesState(*world, op->touches);
            outcome = op->run(*world, draw);
            const QString kind = outcome->kind() == Outcome::Kind::Refused ? QStringLiteral("refused: ")
                                 : outcome->kind() == Outcome::Kind::Idle  ? QStringLiteral("idle: ")
                                                                           : QString();
            f.log << QStringLiteral("%1. %2@%3: %4%5").arg(i + 1).arg(step.op).arg(step.seed).arg(kind, outcome->text());
        } catch (const StepFailed& e) {
            f.log << QStringLiteral("%1. %2@%3: failed").arg(i + 1).arg(step.op).arg(step.seed);
            return fail(i, kStepFailure, {e.why()});
        } catch (const std::exception& e) {
            f.log << QStringLiteral("%1. %2@%3: threw").arg(i + 1).arg(step.op).arg(step.seed);
            return fail(i, kStepFailure, {QString::fromUtf8(e.what())});
        }
        if (tally) {
            ++tally->steps;
            tally->count(step.op, *outcome);
        }
        if (outcome->kind() == Outcome::Kind::Refused) {
            const QStringList wording = refusalWordingFindings(outcome->said());
            if (!wording.isEmpty()) return fail(i, kRefusalWording, wording);
            if (compare) {
                QString now;
                try {
                    now = plan.tablesState(*world, op->touches);
                } catch (const std::exception& e) {
                    return fail(i, kRefusalChangedRows, {QString::fromUtf8(e.what())});
                }
                if (now != before)
                    return fail(i, kRefusalChangedRows,
                                QStringList{QStringLiteral("%1 refused, and rows changed:").arg(step.op)} +
                                    tablesStateDifferences(before, now));
            }
        }
        for (const Invariant<World>& inv : plan.invariants) {
            QStringList found;
            // An invariant that cannot read what it checks breaks the chain under its own name.
            try {
                found = inv.check(*world);
            } catch (const std::exception& e) {
                found = QStringList{QString::fromUtf8(e.what())};
            }
            if (!found.isEmpty()) return fail(i, inv.name, found);
        }
    }
    ending();
    return std::nullopt;
}

// The shortest chain found that still breaks the same invariant (a step's own failure: in the same
// operation): steps taken out (halves first,
// then quarters, down to single steps); then each remaining step tried as another operation
// (with its own seed and the first few), kept where the steps around it can then go, until
// nothing shortens the chain or the plan's `shrinkRuns` are spent.
template <class World>
Failure shrinkFailure(const Plan<World>& plan, Failure failure)
{
    const int budget = plan.shrinkRuns;
    int runs = 0;
    // The same failure: the same invariant broken, and a step's own failure in the same operation
    // (a shorter chain in which another operation throws shows another fault).
    const QString failingOp = failure.chain.value(failure.failedAt).op;
    const auto same = [&](const Failure& f) {
        return f.invariant == failure.invariant &&
               (failure.invariant != kStepFailure || f.chain.value(f.failedAt).op == failingOp);
    };
    const auto stillFails = [&](const Chain& c) -> std::optional<Failure> {
        ++runs;
        std::optional<Failure> f = runChain(plan, c);
        if (f && same(*f)) {
            f->chain = f->chain.mid(0, f->failedAt + 1);   // what follows the failing step plays no part
            return f;
        }
        return std::nullopt;
    };
    const auto takeOut = [&](Failure best) {
        for (qsizetype piece = std::max<qsizetype>(best.chain.size() / 2, 1); piece >= 1 && runs < budget;) {
            bool cut = false;
            for (qsizetype from = 0; from < best.chain.size() && best.chain.size() > 1 && runs < budget;) {
                Chain shorter = best.chain;
                shorter.remove(from, std::min(piece, best.chain.size() - from));
                if (std::optional<Failure> f = stillFails(shorter)) {
                    best = *f;
                    cut = true;
                } else {
                    from += piece;
                }
            }
            if (!cut) piece /= 2;
        }
        return best;
    };
    Failure best = failure;
    best.chain = failure.chain.mid(0, failure.failedAt + 1);
    best = takeOut(best);
    for (bool shorter = true; shorter && best.chain.size() > 1 && runs < budget;) {
        shorter = false;
        for (qsizetype i = 0; i < best.chain.size() && !shorter && runs < budget; ++i) {
            for (const Operation<World>& op : plan.operations) {
                if (shorter || runs >= budget) break;
                for (quint64 seed : {best.chain.at(i).seed, quint64(0), quint64(1), quint64(2)}) {
                    if (op.name == best.chain.at(i).op && seed == best.chain.at(i).seed) continue;
                    Chain other = best.chain;
                    other[i] = Step{op.name, seed};
                    std::optional<Failure> f = stillFails(other);
                    if (!f) continue;
                    const Failure cut = takeOut(*f);
                    if (cut.chain.size() < best.chain.size()) {
                        best = cut;
                        shorter = true;
                        break;
                    }
                    if (runs >= budget) break;
                }
            }
        }
    }
    best.seed = failure.seed;
    best.runsToShrink = runs;
    return best;
}

// Draws `count` chains from `firstSeed` on and runs them; the first failure, cut down.
template <class World>
std::optional<Failure> explore(const Plan<World>& given, quint64 firstSeed, int count, Tally* tally = nullptr)
{
    Plan<World> plan = given;
    plan.length = chainLengthFromEnvironment(given.length);
    QElapsedTimer timer;
    timer.start();
    std::optional<Failure> first;
    for (int i = 0; i < count && !first; ++i) {
        const quint64 seed = firstSeed + quint64(i);
        const Chain chain = drawChain(plan, seed);
        std::optional<Failure> f = runChain(plan, chain, tally);
        if (tally) ++tally->chains;
        if (f) {
            f->seed = seed;
            if (tally) ++tally->failures;
            first = shrinkFailure(plan, *f);
        }
    }
    if (tally) tally->seconds += timer.nsecsElapsed() / 1e9;
    return first;
}

// Chains drawn with one operation's weight raised to that of all the others together, from `seed`
// on, until the operation does its work or `tries` chains are spent: what a run does for an
// operation its drawn chains never saw at work. A chain that breaks an invariant is a failure as
// any drawn chain's, cut down.
template <class World>
std::optional<Failure> exploreLeaning(const Plan<World>& given, const QString& opName, quint64 seed, int tries,
                                      Tally& tally)
{
    Plan<World> plan = given;
    plan.length = chainLengthFromEnvironment(given.length);
    int others = 0;
    for (const Operation<World>& op : plan.operations)
        if (op.name != opName) others += std::max(op.weight, 0);
    for (Operation<World>& op : plan.operations)
        if (op.name == opName) op.weight = std::max(others, 1);
    for (int i = 0; i < tries && tally.operations.value(opName).worked == 0; ++i) {
        const quint64 s = seed + quint64(i);
        std::optional<Failure> f = runChain(plan, drawChain(plan, s), &tally);
        ++tally.chains;
        if (f) {
            f->seed = s;
            ++tally.failures;
            return shrinkFailure(plan, *f);
        }
    }
    return std::nullopt;
}

// The operations of `plan` with a weight that never did their work in `tally`.
template <class World>
QStringList operationsThatNeverWorked(const Plan<World>& plan, const Tally& tally)
{
    QStringList out;
    for (const Operation<World>& op : plan.operations)
        if (op.weight > 0 && tally.operations.value(op.name).worked == 0) out << op.name;
    return out;
}

template <class World>
QStringList operationNames(const Plan<World>& plan)
{
    QStringList out;
    for (const Operation<World>& op : plan.operations) out << op.name;
    return out;
}

// Explores the plan as a test run does: `count` chains from `seed`, then for each operation with a
// weight that never did its work, chains leaning on it (a few each). The first failure, cut down;
// `tally` holds what every step came to.
template <class World>
std::optional<Failure> exploreEveryOperation(const Plan<World>& plan, quint64 seed, int count, Tally& tally)
{
    if (std::optional<Failure> f = explore(plan, seed, count, &tally)) return f;
    int k = 0;
    for (const QString& op : operationsThatNeverWorked(plan, tally)) {
        ++k;
        if (std::optional<Failure> f = exploreLeaning(plan, op, seed + 100003ull * quint64(k), 4, tally)) return f;
    }
    return std::nullopt;
}

// For a gtest: draws the plan's chains (or replays ZERPA_CHAIN_REPLAY) and fails the test with
// the cut-down chain when one breaks an invariant, or with the counts when an operation with a
// weight never did its work (not even in the chains leaning on it).
template <class World>
void expectChainsHold(const Plan<World>& plan, quint64 defaultSeed = 1);
// For a table case: the chain holds every invariant.
template <class World>
void expectChainHolds(const Plan<World>& plan, const Chain& chain);

// gtest glue without templates, so this header needs no gtest of its own.
void reportFailure(const QString& planName, const Failure& failure);
void reportIdleOperations(const QString& planName, const QStringList& idle, const QStringList& counts);
// With ZERPA_CHAIN_LOG set, what each step of a given or replayed chain said, held or not.
void printLogWhenAsked(const QStringList& log);

template <class World>
void expectChainsHold(const Plan<World>& plan, quint64 defaultSeed)
{
    if (const std::optional<Chain> replay = replayFromEnvironment()) {
        expectChainHolds(plan, *replay);
        return;
    }
    const quint64 seed = firstSeedFromEnvironment(defaultSeed);
    Tally tally;
    if (std::optional<Failure> f = exploreEveryOperation(plan, seed, chainCountFromEnvironment(plan.chains), tally)) {
        reportFailure(plan.name, *f);
        return;
    }
    const QStringList idle = operationsThatNeverWorked(plan, tally);
    if (!idle.isEmpty()) reportIdleOperations(plan.name, idle, tally.report(operationNames(plan)));
}

template <class World>
void expectChainHolds(const Plan<World>& plan, const Chain& chain)
{
    QStringList log;
    std::optional<Failure> f = runChain(plan, chain, nullptr, &log);
    printLogWhenAsked(log);
    if (f) reportFailure(plan.name, *f);
}

} // namespace testing_support::chains
