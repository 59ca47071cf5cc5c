#pragma once

#include "shell/registration_types.h"

namespace collections {

// Registers the collection list views by name: TFRMTHSLST, TFRMTHSLST1 and TFRMTHSLST2 (the
// "Tahsilat İşlemleri" family on THSFRM), the small collection screen TFRMTAHS of the
// declaration work screens and the voucher detail TFRMTHSDET.
void registerCollectionListScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace collections
