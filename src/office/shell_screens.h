#pragma once

#include "office/startup.h"

#include <QSettings>
#include <functional>

namespace shell {

// Registers the shell's own windows by name (created on first use, kept until the end).
void registerShellScreens(GlobalSettings& globals, TDM& dm, QSettings& store);

// The program update (PRGGUNCELLE) with its mode, for the start-up's schema check to offer; empty
// while no update is built in.
std::function<void(const QString& mode)>& programUpdater();

// The start-up's dialogs as the program shows them: the registered windows, or, for a window no
// subsystem has registered yet, the warning the program would show and its answer.
StartupDialogs programStartupDialogs(GlobalSettings& globals);

} // namespace shell
