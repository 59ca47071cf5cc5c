#include "registry/registry_screens.h"

namespace registry {

void registerRegistryScreens(shell::GlobalSettings&, shell::TDM&, QSettings&)
{
}

} // namespace registry
