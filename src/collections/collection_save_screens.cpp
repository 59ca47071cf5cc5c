#include "collections/collection_save_screens.h"

#include "collections/collection_save.h"
#include "collections/tfrmfazla.h"
#include "collections/tfrmthskont.h"
#include "shell/screen_registry.h"

namespace collections {

void registerCollectionSaveScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    installCollectionSave(dm, globals);
    auto& r = shell::ScreenRegistry::instance();
    r.registerScreen("TFRMFAZLA", [&globals, &dm] { return new TFRMFAZLA(dm, globals); });
    r.registerScreen("TFRMTHSKONT", [&globals, &dm] { return new TFRMTHSKONT(dm, globals); });
}

} // namespace collections
