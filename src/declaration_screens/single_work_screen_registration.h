#pragma once

#include "shell/registration_types.h"

namespace declaration_screens {

// Registers the declaration work screen in its single-taxpayer variant, TFRMBEYLST1, by name.
void registerSingleWorkScreen(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace declaration_screens
