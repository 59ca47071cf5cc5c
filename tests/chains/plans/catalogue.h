#pragma once

// Every plan of generated chains, by name: the test program runs each with a few chains, the long
// run (bench_chains --chains N --seed S) with as many as it is told. A new plan adds its entry to
// catalogue() in catalogue.cpp.

#include "support/chain_runner.h"

#include <functional>

namespace chain_plans {

using testing_support::chains::Failure;
using testing_support::chains::Tally;

struct Entry {
    QString name;
    QStringList operations;   // the plan's operations with a weight, in its order
    // Draws `count` chains from `seed` on; the first failure, cut down.
    std::function<std::optional<Failure>(quint64 seed, int count, Tally& tally)> explore;
};

template <class World>
Entry entryOf(std::function<testing_support::chains::Plan<World>()> make)
{
    const testing_support::chains::Plan<World> plan = make();
    QStringList operations;
    for (const auto& op : plan.operations)
        if (op.weight > 0) operations << op.name;
    return Entry{plan.name, operations, [make](quint64 seed, int count, Tally& tally) {
                     return testing_support::chains::explore(make(), seed, count, &tally);
                 }};
}

QList<Entry> catalogue();

} // namespace chain_plans
