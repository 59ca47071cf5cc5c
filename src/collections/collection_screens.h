#pragma once

#include "shell/registration_types.h"

namespace collections {

// Registers the collection windows by name: the collection screen TFRMTAHSIL and its charge
// dialog TFRMGBHES.
void registerCollectionScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace collections
