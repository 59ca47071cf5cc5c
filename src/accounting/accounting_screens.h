#pragma once

#include "shell/registration_types.h"

class QString;

namespace shell {
class GlobalSettings;
class TDM;
}

namespace accounting {

// Registers the transfer screens. They read the accounting database's place from the "QUENTOR"
// store at each opening, not from the program's store given here.
void registerAccountingScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

// The recovery as a command of its own (a menu item or a tool): opens the accounting database
// from the "QUENTOR" store, settles the transfers left unsettled and says how many went which
// way; a wrong place gives the opening's message. Returns false when nothing could be asked.
bool recoverPendingTransfers(shell::TDM& dm);
QString recoveryMessage(int completed, int undone, int running);

} // namespace accounting
