#pragma once

#include "shell/registration_types.h"

namespace declaration_screens {

// Registers the declaration printing screen by name: TFRMBEYYAZ. It is opened for a taxpayer and a
// tax year through showDeclarationPrinting (declaration_screens_api.h).
void registerPrintingScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace declaration_screens
