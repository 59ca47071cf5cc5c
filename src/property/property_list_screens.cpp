/*
 * Ties the name of each list window to a lambda that makes a new window, and builds the settings
 * source that all of them but TFRMISTAT, which takes the global settings themselves, receive.
 */
#include "property/property_list_screens.h"

#include "property/tfrmarlist.h"
#include "property/tfrmbinalist.h"
#include "property/tfrmbyelist.h"
#include "property/tfrmctvlist.h"
#include "property/tfrmhatalist.h"
#include "property/tfrmistat.h"
#include "property/tfrmtapulist.h"
#include "property/tfrmzrplist.h"
#include "shell/global_settings.h"
#include "shell/screen_registry.h"

namespace property {

void registerPropertyListScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    auto& r = shell::ScreenRegistry::instance();
    // One source is copied into the lambdas, while dm and globals are held by reference, so both
    // must live as long as a window can still be made.
    const PropertyListSettingsSource lists = propertyListSettingsSource(globals);
    r.registerScreen("TFRMZRPLIST", [lists, &dm] { return new TFRMZRPLIST(dm, lists); });
    r.registerScreen("TFRMBINALIST", [lists, &dm] { return new TFRMBINALIST(dm, lists); });
    r.registerScreen("TFRMARLIST", [lists, &dm] { return new TFRMARLIST(dm, lists); });
    r.registerScreen("TFRMCTVLIST", [lists, &dm] { return new TFRMCTVLIST(dm, lists); });
    r.registerScreen("TFRMTAPULIST", [lists, &dm] { return new TFRMTAPULIST(dm, lists); });
    r.registerScreen("TFRMISTAT", [&globals, &dm] { return new TFRMISTAT(dm, globals); });
    r.registerScreen("TFRMHATALIST", [lists, &dm] { return new TFRMHATALIST(dm, lists); });
    r.registerScreen("TFRMBYELIST", [lists, &dm] { return new TFRMBYELIST(dm, lists); });
}

PropertyListSettingsSource propertyListSettingsSource(shell::GlobalSettings& settings)
{
    // The values are read at each call, so a changed setting shows at the next reading. Only a
    // reference is kept: the settings object must outlive every copy of the source.
    return [&settings] {
        return PropertyListSettings{shell::listSettingsOf(settings), settings.ILADI, settings.ILCE};
    };
}

} // namespace property
