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

#include <QElapsedTimer>
#include <QList>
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

template <class World>
struct Operation {
    QString name;
    // Does the step and says in a line what it did (or why it did nothing): the chain's log.
    std::function<QString(World&, Draw&)> run;
    int weight = 1;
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
    int length = 8;    // steps of a drawn chain (ZERPA_CHAIN_LENGTH overrides)
    int chains = 6;    // chains a test run draws (ZERPA_CHAINS overrides)
    int shrinkRuns = 300;   // chains run at most to cut a failure down
};

// The invariant a step's own failure (a throw, a StepFailed) is reported under.
inline const QString kStepFailure = QStringLiteral("step");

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

// Figures of an exploration, for the long run's report.
struct Tally {
    int chains = 0;
    qint64 steps = 0;
    int failures = 0;
    double seconds = 0;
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
// `log` takes what each step said, whether the chain held or not; `after` sees the world at the end.
template <class World>
std::optional<Failure> runChain(const Plan<World>& plan, const Chain& chain, qint64* steps = nullptr,
                                QStringList* log = nullptr, const std::function<void(World&)>& after = {})
{
    std::unique_ptr<World> world = plan.world();
    Failure f;
    f.chain = chain;
    // What the steps said and what the world came to, on every way out.
    struct Ending {
        Failure& f;
        World& world;
        QStringList* log;
        const std::function<void(World&)>& after;
        ~Ending()
        {
            if (log) *log = f.log;
            if (after) after(world);
        }
    } ending{f, *world, log, after};
    for (int i = 0; i < chain.size(); ++i) {
        const Step& step = chain.at(i);
        const Operation<World>* op = nullptr;
        for (const Operation<World>& o : plan.operations)
            if (o.name == step.op) op = &o;
        if (!op) {
            f.failedAt = i;
            f.invariant = kStepFailure;
            f.findings << QStringLiteral("no operation named \"%1\"").arg(step.op);
            return f;
        }
        Draw draw(step.seed);
        try {
            f.log << QStringLiteral("%1. %2@%3: %4").arg(i + 1).arg(step.op).arg(step.seed).arg(op->run(*world, draw));
        } catch (const StepFailed& e) {
            f.log << QStringLiteral("%1. %2@%3: failed").arg(i + 1).arg(step.op).arg(step.seed);
            f.failedAt = i;
            f.invariant = kStepFailure;
            f.findings << e.why();
            return f;
        } catch (const std::exception& e) {
            f.log << QStringLiteral("%1. %2@%3: threw").arg(i + 1).arg(step.op).arg(step.seed);
            f.failedAt = i;
            f.invariant = kStepFailure;
            f.findings << QString::fromUtf8(e.what());
            return f;
        }
        if (steps) ++*steps;
        for (const Invariant<World>& inv : plan.invariants) {
            QStringList found;
            // An invariant that cannot read what it checks breaks the chain under its own name.
            try {
                found = inv.check(*world);
            } catch (const std::exception& e) {
                found = QStringList{QString::fromUtf8(e.what())};
            }
            if (!found.isEmpty()) {
                f.failedAt = i;
                f.invariant = inv.name;
                f.findings = found;
                return f;
            }
        }
    }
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
        qint64 steps = 0;
        std::optional<Failure> f = runChain(plan, chain, &steps);
        if (tally) {
            ++tally->chains;
            tally->steps += steps;
        }
        if (f) {
            f->seed = seed;
            if (tally) ++tally->failures;
            first = shrinkFailure(plan, *f);
        }
    }
    if (tally) tally->seconds += timer.nsecsElapsed() / 1e9;
    return first;
}

// For a gtest: draws the plan's chains (or replays ZERPA_CHAIN_REPLAY) and fails the test with
// the cut-down chain when one breaks an invariant.
template <class World>
void expectChainsHold(const Plan<World>& plan, quint64 defaultSeed = 1);
// For a table case: the chain holds every invariant.
template <class World>
void expectChainHolds(const Plan<World>& plan, const Chain& chain);

// gtest glue without templates, so this header needs no gtest of its own.
void reportFailure(const QString& planName, const Failure& failure);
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
    if (std::optional<Failure> f = explore(plan, seed, chainCountFromEnvironment(plan.chains)))
        reportFailure(plan.name, *f);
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
