#pragma once

class QSettings;

namespace shell {
class GlobalSettings;
class TDM;
} // namespace shell

namespace debts {

// Registers the debt-notice window by name: TFRMIHBAR ("İhbarname Dökümleri").
void registerNoticeScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace debts
