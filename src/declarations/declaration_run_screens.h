#pragma once

class QSettings;

namespace shell {
class GlobalSettings;
class TDM;
} // namespace shell

namespace declarations {

// Registers the declaration run window TFRMBEYANHES1 by name.
void registerDeclarationRunScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace declarations
