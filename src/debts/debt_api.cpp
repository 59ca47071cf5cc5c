#include "debts/debt_api.h"

#include "shell/screen_registry.h"
#include "shell/zform.h"

namespace debts {

namespace {

DebtDialogRunner& runner()
{
    static DebtDialogRunner held;
    return held;
}

} // namespace

void setDebtDialogRunner(DebtDialogRunner r)
{
    runner() = std::move(r);
}

bool openDebtStatement(int tag, qint64 StatementRegistryNo, qint64 StatementTaxpayerNo)
{
    shell::ZForm* w = shell::ScreenRegistry::instance().screen(kStatementScreen);
    if (!w) return false;
    w->setVar(kStatementRegistryNo, StatementRegistryNo);
    w->setVar(kStatementTaxpayerNo, StatementTaxpayerNo);
    w->Tag = tag;
    if (runner()) runner()(*w);
    else w->exec();
    return true;
}

} // namespace debts
