#pragma once

#include "shell/registration_types.h"

namespace registry {

// Registers every window of the taxpayer registry by name, for the menu and the others.
void registerRegistryScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace registry
