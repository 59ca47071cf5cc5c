#pragma once

#include "shell/registration_types.h"

namespace debts {

// Registers the debt-notice window by name: TFRMIHBAR ("İhbarname Dökümleri").
void registerNoticeScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace debts
