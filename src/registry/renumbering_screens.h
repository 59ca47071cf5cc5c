#pragma once

#include "shell/registration_types.h"

namespace registry {

// Registers by name the registry list TFRMSICLST, the address list TFRMMUKLIST, the pick dialog
// TFRMMUKSEC and the renumbering windows TFRMSDEG, TFRMSCDEGIS, TFRMMNDEGIS and TFRMMUKBIR.
void registerRenumberingScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace registry
