#pragma once

#include "shell/registration_types.h"

namespace rescheduling {

// Registers the instalment windows by name: the list TFRMTAKLST, the instalment screen
// TFRMTAKDET and the payment state TFRMTAKODE.
void registerReschedulingScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace rescheduling
