#pragma once

#include "shell/registration_types.h"

namespace declarations {

// Registers the declaration row editors (TFRMBNBEYBIL, TFRMA1BEYBIL, TFRMA2BEYBIL) and the
// declaration row lists (TFRMBNBEYLST, TFRMA1BEYLST, TFRMA2BEYLST) by name.
void registerDeclarationRowScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace declarations
