#pragma once

#include "shell/registration_types.h"

namespace collections {

// Registers the collection dispatch list TFRMTHSLIST2 and its summary TFRMTHSICM2 by name.
void registerCollectionDispatchScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace collections
