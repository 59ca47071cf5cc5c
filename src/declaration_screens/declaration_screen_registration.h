#pragma once

#include "shell/registration_types.h"

namespace declaration_screens {

// Registers the declaration-form screens by name: TFRMBEYBINA, TFRMBEYARSA and TFRMBEYARAZI.
// Openers set the vars "InputTaxpayerNo" and "ScreenPrintingInProgress" (0).
void registerDeclarationFormScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace declaration_screens
