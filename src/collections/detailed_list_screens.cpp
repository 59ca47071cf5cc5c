/*
 * Puts five factories into the shared screen registry under the names their windows are asked for
 * by, so a window is built when its factory is called and not at registration.
 */
#include "collections/detailed_list_screens.h"

#include "collections/dispatch_list_panels.h"

#include "collections/tfrmmahlist.h"
#include "collections/tfrmthsdet1.h"
#include "collections/tfrmthsdok.h"
#include "collections/tfrmthsicm3.h"
#include "collections/tfrmthslist3.h"
#include "shell/screen_registry.h"

namespace collections {

void registerDetailedListScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    auto& r = shell::ScreenRegistry::instance();
    // The settings source is made once, here, and kept inside the factory; dm is held by reference
    // and must outlive the registry entry.
    r.registerScreen("TFRMTHSLIST3",
                     [lists = dispatchListSettingsSource(globals), &dm] { return new TFRMTHSLIST3(dm, lists); });
    r.registerScreen("TFRMTHSICM3", [&globals, &dm] { return new TFRMTHSICM3(dm, globals); });
    r.registerScreen("TFRMTHSDOK", [&globals, &dm] { return new TFRMTHSDOK(dm, globals); });
    r.registerScreen("TFRMMAHLIST", [&globals, &dm] { return new TFRMMAHLIST(dm, globals); });
    r.registerScreen("TFRMTHSDET1", [&globals, &dm] { return new TFRMTHSDET1(dm, globals); });
}

} // namespace collections
