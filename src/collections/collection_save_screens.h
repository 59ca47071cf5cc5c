#pragma once

class QSettings;

namespace shell {
class GlobalSettings;
class TDM;
} // namespace shell

namespace collections {

// Installs the collection save behind the collection screen's F5 and F7 and registers the
// windows of the save and its checks by name: the deposit dialog TFRMFAZLA and the consistency
// check TFRMTHSKONT.
void registerCollectionSaveScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace collections
