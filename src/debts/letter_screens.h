#pragma once

#include "shell/registration_types.h"

namespace debts {

// Registers the service-of-notice window by name: TFRMTEBLIG ("Ceza / Tebligat Dökümleri").
void registerLetterScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace debts
