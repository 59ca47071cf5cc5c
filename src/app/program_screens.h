#pragma once

class QSettings;

namespace shell {
class GlobalSettings;
class TDM;
} // namespace shell

namespace app {

// Registers the windows of every subsystem by name, for the menu and for each other.
void registerProgramScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace app
