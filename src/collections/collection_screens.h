#pragma once

#include "shell/registration_types.h"

namespace collections {

// Registers the collection windows by name: the collection screen TFRMTAHSIL and its charge
// dialog TFRMGBHES.
void registerCollectionScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

// The declaration work screens' door to their taxpayer's collections: the collection list
// TFRMTAHS where it is registered, else the collection screen TFRMTAHSIL. Both registrations
// install it.
void installCollectionsDoor();

} // namespace collections
