#pragma once

#include "shell/registration_types.h"

namespace declarations {

// Registers the declaration run window TFRMBEYANHES1 by name.
void registerDeclarationRunScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace declarations
