#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <stdexcept>

namespace db { class Connection; }

namespace shell {

// The changes of the schema that this program's libraries make beyond the versions in TANIM.VER
// (those are shared with the sibling programs and run by VERKONT): a column an older file lacks,
// a key, an index, a table of this program's own. Each library registers its steps once, when
// the program is wired together (register<Library>UpgradeSteps); the start runs them all after
// the working year is opened and before anyone logs in, in number order. A step runs in units of
// its own (DDL that later statements build on must be committed first, so a step may commit more
// than once). It looks first and changes only what is missing, so on a current database it
// changes nothing, and nothing changes the schema while desks work.
//
// The numbers follow the building order in hundreds: the shell 100, the ledger 200 (registered
// by the shell, as the ledger lies below the registry), definitions 250, the registry 280,
// property 300, declarations 400, accruals 500, collections 600, debts 700, accounting 900.
struct UpgradeStep {
    int number = 0;        // the order they run in; unique
    QString name;          // Turkish: the message of a failed step names it; the log too
    std::function<void(db::Connection&)> run;
};

// A step that cannot make its change for a reason the user should read (vouchers that already
// share a number the new key would forbid) throws this with the whole Turkish message; any other
// exception is an engine failure, whose text goes to the log only.
class UpgradeStepRefused : public std::runtime_error {
public:
    explicit UpgradeStepRefused(QString message);
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Adds a step; a step with the same number replaces the earlier one (wiring twice adds nothing).
void registerUpgradeStep(UpgradeStep step);
// Takes a step out again (tests that register steps of their own).
void removeUpgradeStep(int number);
// The registered steps in number order.
QList<UpgradeStep> upgradeSteps();

struct UpgradeFailure {
    int number = 0;
    QString name;
    QString error;     // the engine's text, for the log
    QString message;   // what the user is shown (Turkish)
};
// The message of a failed step that gave no reason of its own.
QString upgradeFailureMessage(const QString& stepName);

// Runs every registered step in number order, outside any unit: a step that fails has its open
// unit rolled back, is reported (and written to the log), and the others still run.
QList<UpgradeFailure> runUpgradeSteps(db::Connection& connection);

// The shell's own steps (the login's password-hash column, the audit archive's columns). The
// start-up controller registers them itself, so no start reaches a login without them.
void registerShellUpgradeSteps();
// The ledger's steps (the archive's columns), registered in its name: the ledger lies below the
// shell and cannot reach this registry. Called by the program's wiring.
void registerLedgerUpgradeSteps();

} // namespace shell
