#pragma once

#include "shell/registration_types.h"

namespace registry {

// Registers the taxpayer windows by name: the taxpayer editor TFRMMUKBIL, the free numbers
// TFRMBOSMUK and the two layouts of the taxpayer list, TFRMMUKLST and TFRMMUKLST1.
void registerTaxpayerScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace registry
