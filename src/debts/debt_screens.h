#pragma once

class QSettings;

namespace shell {
class GlobalSettings;
class TDM;
} // namespace shell

namespace debts {

// Registers the debt windows by name: the debt statement TFRMBORCDOK.
void registerDebtScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace debts
