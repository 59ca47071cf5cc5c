#pragma once

#include "shell/registration_types.h"

namespace property {

// Registers every window of the property records by name, for the menu and the others: the
// building, plot and field-land editors TFRMBINABIL, TFRMARSABIL and TFRMARAZIBIL.
void registerPropertyScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace property
