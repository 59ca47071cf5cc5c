#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace db { class Connection; }

namespace shell {

// The changes of the schema that this program's libraries make beyond the versions in TANIM.VER
// (those are shared with the sibling programs and run by VERKONT): a column an older file lacks,
// a key, an index, a table of this program's own. Each library registers its steps once, when
// the program is wired together; the start runs them all after the working year is opened and
// before anyone logs in, in number order. A step runs in units of its own (DDL that later
// statements build on must be committed first, so a step may commit more than once). It looks first and
// changes only what is missing, so on a current database it changes nothing, and nothing
// changes the schema while desks work.
struct UpgradeStep {
    int number = 0;        // the order they run in; unique
    QString name;          // for the log and the message of a failed step
    std::function<void(db::Connection&)> run;
};

// Adds a step; a step with the same number replaces the earlier one (wiring twice adds nothing).
void registerUpgradeStep(UpgradeStep step);
// The registered steps in number order.
QList<UpgradeStep> upgradeSteps();

struct UpgradeFailure {
    int number = 0;
    QString name;
    QString error;   // the engine's text, for the log
};
// Runs every registered step in number order, outside any unit: a step that fails has its open
// unit rolled back, is reported, and the others still run.
QList<UpgradeFailure> runUpgradeSteps(db::Connection& connection);

} // namespace shell
