/*
 * Looks up the registered statement window, gives it the request, then shows it through the
 * replaceable runner or exec().
 */
#include "debts/debt_api.h"

#include "debts/tfrmborcdok.h"
#include "shell/screen_registry.h"
#include "shell/zform.h"

namespace debts {

namespace {

DebtDialogRunner& runner()
{
    // Starts empty, which selects exec().
    static DebtDialogRunner held;
    return held;
}

} // namespace

void setDebtDialogRunner(DebtDialogRunner r)
{
    runner() = std::move(r);
}

bool openDebtStatement(StatementKind kind, qint64 TEKSICNO, qint64 MUKNO)
{
    auto* w = shell::ScreenRegistry::instance().screenAs<TFRMBORCDOK>(kStatementScreen);
    if (!w) return false;
    w->open({kind, TEKSICNO, MUKNO});
    if (runner()) runner()(*w);
    else w->exec();
    return true;
}

} // namespace debts
