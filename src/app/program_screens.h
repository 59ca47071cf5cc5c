#pragma once

#include "shell/startup.h"

class QSettings;

namespace shell {
class GlobalSettings;
class TDM;
} // namespace shell

namespace app {

// Registers the windows of every subsystem by name, for the menu and for each other.
void registerProgramScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

// The start-up windows and checks of the shell, with the database keys of later subsystems made
// after the schema check: a file made before them (or by a sibling program) gets them on the
// first start. A key that cannot be made is said once and the start goes on; the desks then
// rely on their in-unit checks as before.
shell::StartupDialogs programStartupDialogs(shell::GlobalSettings& globals);

} // namespace app
