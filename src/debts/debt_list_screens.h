#pragma once

#include "shell/registration_types.h"

namespace debts {

// Registers the debt lists by name: TFRMBORCLIST1 ("BORÇ LİSTESİ", "Kalan Borç Durumu") and
// TFRMBORCLIST2 ("Tahakkuk-Tahsilar Durumu"). The summary TFRMBORCICM1 is opened by the first.
void registerDebtListScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace debts
