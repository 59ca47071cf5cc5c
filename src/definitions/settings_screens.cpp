#include "definitions/definition_screens.h"

namespace definitions {

void registerSettingsScreens(shell::GlobalSettings&, shell::TDM&, QSettings&)
{
}

} // namespace definitions
