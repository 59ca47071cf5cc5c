#pragma once

#include "shell/registration_types.h"

namespace accruals {

// Registers the accrual list layout windows by name: TFRMTHKLST, TFRMTHKLST1, TFRMTHKLST2 and
// TFRMTHKLST3 (layouts 0 to 3) and the consistency check TFRMTHKKONT that layout 0 opens.
void registerAccrualLayoutScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace accruals
