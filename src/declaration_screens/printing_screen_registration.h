#pragma once

#include "shell/registration_types.h"

namespace declaration_screens {

// Registers the declaration printing screen by name: TFRMBEYYAZ. Openers set
// GlobalSettings::PrintingInProgress to false and the vars "InputTaxpayerNo" and "InputYear".
void registerPrintingScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace declaration_screens
