#include "accruals/accrual_layouts.h"

#include "accruals/accrual_api.h"
#include "shell/screen_registry.h"
#include "shell/zform.h"

namespace accruals {

namespace {
bool openStatement(int tag, qint64 TEKSICNO, qint64 MUKNO)
{
    shell::ZForm* window = shell::ScreenRegistry::instance().screen(QStringLiteral("TFRMBORCDOK"));
    if (!window) return false;
    window->setVar(QStringLiteral("StatementRegistryNo"), TEKSICNO);
    window->setVar(QStringLiteral("StatementTaxpayerNo"), MUKNO);
    window->Tag = tag;
    runAccrualDialog(*window);
    return true;
}
} // namespace

bool openRegistryDebtStatement(qint64 TEKSICNO)
{
    if (TEKSICNO <= 0) return false;
    return openStatement(2, TEKSICNO, 0);
}

bool openTaxpayerDebtStatement(qint64 TEKSICNO, qint64 MUKNO)
{
    if (TEKSICNO <= 0) return false;
    return openStatement(1, TEKSICNO, MUKNO);
}

} // namespace accruals
