#pragma once

#include "shell/startup.h"

#include <QSettings>

namespace shell {

// Registers the shell's own windows by name (created on first use, kept until the end).
void registerShellScreens(GlobalSettings& globals, TDM& dm, QSettings& store);

// The start-up's dialogs as the program shows them: the registered windows, or, for a window no
// subsystem has registered yet, the warning the program would show and its answer.
StartupDialogs programStartupDialogs(GlobalSettings& globals);

} // namespace shell
