#pragma once

#include "shell/registration_types.h"

namespace definitions {

// Registers every window of the reference definitions by name, for the menu and the others.
void registerDefinitionScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

// The parts, each kept beside its windows.
void registerSettingsScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);
void registerStreetScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);
void registerReferenceScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace definitions
