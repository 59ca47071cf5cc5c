#include "definitions/definition_screens.h"

namespace definitions {

void registerStreetScreens(shell::GlobalSettings&, shell::TDM&, QSettings&)
{
}

} // namespace definitions
