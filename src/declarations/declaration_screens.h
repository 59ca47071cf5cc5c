#pragma once

#include "shell/registration_types.h"

namespace declarations {

// Registers every window of the declarations by name: the valuation windows TFRMBINAHES,
// TFRMARSAHES and TFRMARAZIHES.
void registerDeclarationScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace declarations
