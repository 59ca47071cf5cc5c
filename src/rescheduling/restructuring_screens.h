#pragma once

#include "shell/registration_types.h"

#include <functional>

namespace rescheduling {

// Registers the restructuring windows by name: the restructuring screen TFRMYAPDET, its
// schedule TFRMYAPTBL and the payment state TFRMYAPODE.
void registerRestructuringScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

// Shows a restructuring window modally. The program's way is exec(); tests put in a runner that
// drives the window without waiting, and get the program's way back with an empty function.
using RestructuringDialogRunner = std::function<void(shell::ZForm&)>;
void setRestructuringDialogRunner(RestructuringDialogRunner runner);
void runRestructuringDialog(shell::ZForm& window);

} // namespace rescheduling
