#pragma once

#include "shell/registration_types.h"

namespace shell {
class GlobalSettings;
class TDM;
}

namespace accounting {

// Installs the journal-voucher writers of the two transfer screens: the collection voucher in
// the layout the screen's boxes choose, with the bank delivery note, and the accrual voucher.
// After a posted transfer each shows "AKTARMA İŞLEMİ TAMAMLANDI" and the collection voucher
// previews its delivery note.
void registerJournalVouchers(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace accounting
