#pragma once

#include "shell/registration_types.h"

namespace property {

// Registers the list windows of the property register by name: the taxpayer's property list
// TFRMZRPLIST, the building, plot and field-land, cleaning-tax and title-deed lists TFRMBINALIST,
// TFRMARLIST, TFRMCTVLIST and TFRMTAPULIST, the statistics TFRMISTAT and the two check lists
// TFRMHATALIST and TFRMBYELIST.
void registerPropertyListScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace property
