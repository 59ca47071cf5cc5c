/*
 * Opens the debt statement of a registry person or of a taxpayer through the registry's door. Both
 * calls refuse a registry number of zero or less and otherwise return whether the door gave back a
 * value.
 */
#include "accruals/accrual_layouts.h"

#include "registry/taxpayer_windows_api.h"

namespace accruals {

namespace {
bool openStatement(registry::DebtStatementRequest::Of of, qint64 TEKSICNO, qint64 MUKNO)
{
    return registry::debtStatementDoor().open(nullptr, {of, TEKSICNO, MUKNO}).has_value();
}
} // namespace

bool openRegistryDebtStatement(qint64 TEKSICNO)
{
    if (TEKSICNO <= 0) return false;
    return openStatement(registry::DebtStatementRequest::Of::RegistryPerson, TEKSICNO, 0);
}

bool openTaxpayerDebtStatement(qint64 TEKSICNO, qint64 MUKNO)
{
    if (TEKSICNO <= 0) return false;
    return openStatement(registry::DebtStatementRequest::Of::Taxpayer, TEKSICNO, MUKNO);
}

} // namespace accruals
