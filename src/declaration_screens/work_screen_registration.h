#pragma once

#include "shell/registration_types.h"

namespace declaration_screens {

// Registers the declaration work screen (list variant) TFRMBEYLST and its declaration list
// TFRMBEYLIST by name.
void registerWorkScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace declaration_screens
