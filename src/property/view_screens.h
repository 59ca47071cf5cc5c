#pragma once

#include "shell/registration_types.h"

namespace property {

// Registers the taxpayer's property screen and the windows around it by name: TFRMZERPALST,
// the views TFRMZRPBIL, TFRMEMDEGLST, TFRMHISSE and the parcel search TFRMPAFARA, the copy
// screens TFRMEKOPYA and TFRMEKOPYA1 and the transfer windows TFRMZERPAT and TFRMZERPAT1.
void registerPropertyViewScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace property
