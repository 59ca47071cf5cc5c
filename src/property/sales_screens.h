#pragma once

#include "shell/registration_types.h"

#include <functional>

namespace property {

// Registers the windows of the sales by name: the sales list TFRMSATLST (menu item "Zerpa Satış
// İşlemleri"), the whole sale TFRMSATDET, the share sale TFRMSATDET1 and the pick list
// TFRMZRPSEC.
void registerSalesScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

// Shows a window the sales windows open (the two sale windows from the list, the pick list from
// the share sale) modally and returns when it is closed. The program's way is exec(); tests put
// in a runner that drives the window without waiting, and get the program's way back with an
// empty function.
using SalesDialogRunner = std::function<void(shell::ZForm&)>;
void setSalesDialogRunner(SalesDialogRunner runner);
void runSalesDialog(shell::ZForm& window);

} // namespace property
