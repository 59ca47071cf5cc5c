/*
 * Registers two screens as factories that build a new window from the shared settings and data
 * module when called; the dispatch list also gets a settings source.
 */
#include "collections/collection_dispatch_screens.h"

#include "collections/tfrmthsicm2.h"
#include "collections/tfrmthslist2.h"
#include "shell/global_settings.h"
#include "shell/screen_registry.h"

namespace collections {

void registerCollectionDispatchScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    auto& r = shell::ScreenRegistry::instance();
    r.registerScreen("TFRMTHSLIST2",
                     [lists = dispatchListSettingsSource(globals), &dm] { return new TFRMTHSLIST2(dm, lists); });
    r.registerScreen("TFRMTHSICM2", [&globals, &dm] { return new TFRMTHSICM2(dm, globals); });
}

DispatchListSettingsSource dispatchListSettingsSource(shell::GlobalSettings& settings)
{
    // Captured by reference, so each call reads the settings as they stand then; `settings` must
    // outlive the source.
    return [&settings] {
        return DispatchListSettings{shell::listSettingsOf(settings), settings.ETANIM.VEZNE, settings.ETANIM.THS};
    };
}

} // namespace collections
