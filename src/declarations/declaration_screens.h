#pragma once

class QSettings;

namespace shell {
class GlobalSettings;
class TDM;
} // namespace shell

namespace declarations {

// Registers every window of the declarations by name: the valuation windows TFRMBINAHES,
// TFRMARSAHES and TFRMARAZIHES.
void registerDeclarationScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace declarations
