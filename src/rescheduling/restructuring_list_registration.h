#pragma once

#include "shell/registration_types.h"

namespace rescheduling {

// Registers the two restructuring list screens by name: the list by law TFRMYAPLST and the
// taxpayer-centred TFRMYAPLST1, between which the menu's YAPFRM loop switches.
void registerRestructuringListScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace rescheduling
