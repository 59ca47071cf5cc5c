#include "collections/collection_screens.h"

#include "collections/tfrmgbhes.h"
#include "collections/tfrmtahsil.h"
#include "shell/screen_registry.h"

namespace collections {

void registerCollectionScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    auto& r = shell::ScreenRegistry::instance();
    r.registerScreen("TFRMTAHSIL", [&globals, &dm] { return new TFRMTAHSIL(dm, globals); });
    r.registerScreen("TFRMGBHES", [&globals, &dm] { return new TFRMGBHES(dm, globals); });
}

} // namespace collections
