#pragma once

class QSettings;

namespace shell {
class GlobalSettings;
class TDM;
} // namespace shell

namespace collections {

// Registers by name the detailed dispatch list TFRMTHSLIST3 and its summary TFRMTHSICM3, the
// collection statement TFRMTHSDOK, and the water-subscriber screens TFRMMAHLIST and TFRMTHSDET1.
void registerDetailedListScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace collections
