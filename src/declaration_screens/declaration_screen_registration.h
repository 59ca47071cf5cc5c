#pragma once

#include "shell/registration_types.h"

namespace declaration_screens {

// Registers the declaration-form screens by name: TFRMBEYBINA, TFRMBEYARSA and TFRMBEYARAZI.
// They are opened for a taxpayer through showDeclarationForms (declaration_screens_api.h).
void registerDeclarationFormScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace declaration_screens
