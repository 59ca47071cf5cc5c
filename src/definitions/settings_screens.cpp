#include "definitions/definition_screens.h"

#include "definitions/tfrmgentan.h"
#include "shell/global_settings.h"
#include "shell/screen_registry.h"

namespace definitions {

void registerSettingsScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store)
{
    auto& r = shell::ScreenRegistry::instance();
    r.registerScreen("TFRMGENTAN", [&globals, &dm, &store] {
        auto* w = new TFRMGENTAN(dm, globals);
        w->workstationValuesSaved = [&globals, &store] { globals.writeWorkstationValues(store); };
        return w;
    });
}

} // namespace definitions
