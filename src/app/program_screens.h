#pragma once

#include "shell/registration_types.h"
#include "office/startup.h"

namespace app {

// Registers the windows of every subsystem by name, for the menu and for each other.
void registerProgramScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

// The schema steps of every library (office/upgrade_steps.h): a file made before a column, key,
// index or table of this program's own (or by a sibling program) gets it at the start, before the
// login. Registering twice adds nothing.
void registerProgramUpgradeSteps();

// The start-up windows and checks of the shell, for the whole program: its schema steps are
// registered here, so every start of the program runs them (a step that cannot be made is said
// once and the start goes on; the desks then rely on their in-unit checks as before).
shell::StartupDialogs programStartupDialogs(shell::GlobalSettings& globals);

} // namespace app
