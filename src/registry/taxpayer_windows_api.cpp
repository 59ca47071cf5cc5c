/*
 * Keeps each door as a function-local static, built on first use and shared by all callers.
 */
#include "registry/taxpayer_windows_api.h"

namespace registry {

shell::Door<AccrualDetailRequest, bool>& accrualDetailDoor()
{
    static shell::Door<AccrualDetailRequest, bool> door;
    return door;
}

shell::Door<DebtStatementRequest, bool>& debtStatementDoor()
{
    static shell::Door<DebtStatementRequest, bool> door;
    return door;
}

} // namespace registry
