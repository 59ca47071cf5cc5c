#pragma once

#include "shell/registration_types.h"

namespace accruals {

// Registers the accrual windows by name: the voucher screen TFRMTAHAK, the taxpayer's accrual
// detail TFRMTHKDET and the voucher view TFRMTHKDET1.
void registerAccrualScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace accruals
