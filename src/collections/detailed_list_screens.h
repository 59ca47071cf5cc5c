#pragma once

#include "shell/registration_types.h"

namespace collections {

// Registers by name the detailed dispatch list TFRMTHSLIST3 and its summary TFRMTHSICM3, the
// collection statement TFRMTHSDOK, and the water-subscriber screens TFRMMAHLIST and TFRMTHSDET1.
void registerDetailedListScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace collections
