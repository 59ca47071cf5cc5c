#include "collections/collection_dispatch_screens.h"

#include "collections/tfrmthsicm2.h"
#include "collections/tfrmthslist2.h"
#include "shell/screen_registry.h"

namespace collections {

void registerCollectionDispatchScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    auto& r = shell::ScreenRegistry::instance();
    r.registerScreen("TFRMTHSLIST2", [&globals, &dm] { return new TFRMTHSLIST2(dm, globals); });
    r.registerScreen("TFRMTHSICM2", [&globals, &dm] { return new TFRMTHSICM2(dm, globals); });
}

} // namespace collections
