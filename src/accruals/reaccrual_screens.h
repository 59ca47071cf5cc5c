#pragma once

#include "shell/registration_types.h"

namespace accruals {

// Registers the re-accrual and reduction windows by name: TFRMTHKGUNC (re-accrual from
// declarations), TFRMARTAZBIL (reductions) and TFRMARTAZLST (the reduction list and its undo).
void registerReaccrualScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace accruals
