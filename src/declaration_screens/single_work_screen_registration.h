#pragma once

class QSettings;

namespace shell {
class GlobalSettings;
class TDM;
} // namespace shell

namespace declaration_screens {

// Registers the declaration work screen in its single-taxpayer variant, TFRMBEYLST1, by name.
void registerSingleWorkScreen(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace declaration_screens
