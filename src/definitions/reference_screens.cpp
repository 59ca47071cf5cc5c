#include "definitions/definition_screens.h"

namespace definitions {

void registerReferenceScreens(shell::GlobalSettings&, shell::TDM&, QSettings&)
{
}

} // namespace definitions
