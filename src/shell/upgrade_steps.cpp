/*
 * Keeps the schema upgrade steps in a map keyed by number, which yields their order, and runs them
 * one after another while collecting failures.
 */
#include "shell/upgrade_steps.h"

#include "platform/db/connection.h"

#include <QMap>
#include <exception>

namespace shell {

namespace {

QMap<int, UpgradeStep>& registered()
{
    static QMap<int, UpgradeStep> steps;
    return steps;
}

} // namespace

void registerUpgradeStep(UpgradeStep step)
{
    registered().insert(step.number, std::move(step));
}

QList<UpgradeStep> upgradeSteps()
{
    return registered().values();
}

QList<UpgradeFailure> runUpgradeSteps(db::Connection& connection)
{
    QList<UpgradeFailure> failures;
    for (const UpgradeStep& step : upgradeSteps()) {
        // Calling an empty function would throw and be listed as a failure; such a step is skipped
        // without a report.
        if (!step.run) continue;
        try {
            step.run(connection);
        } catch (const std::exception& e) {
            failures.append({step.number, step.name, QString::fromUtf8(e.what())});
        }
    }
    return failures;
}

} // namespace shell
