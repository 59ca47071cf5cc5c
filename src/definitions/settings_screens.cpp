#include "definitions/definition_screens.h"

#include "definitions/tfrmgentan.h"
#include "shell/screen_registry.h"

namespace definitions {

void registerSettingsScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    auto& r = shell::ScreenRegistry::instance();
    r.registerScreen("TFRMGENTAN", [&globals, &dm] { return new TFRMGENTAN(dm, globals); });
}

} // namespace definitions
