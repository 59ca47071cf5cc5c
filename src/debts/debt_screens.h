#pragma once

#include "shell/registration_types.h"

namespace debts {

// Registers the debt windows by name: the debt statement TFRMBORCDOK.
void registerDebtScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace debts
