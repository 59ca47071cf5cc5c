/*
 * Makes the property windows available by name and gives the registry side a way to open the
 * taxpayer's property screen. Nothing is built here: each name gets a function that creates its
 * window when called.
 */
#include "property/view_screens.h"

#include "property/property_api.h"
#include "property/tfrmekopya.h"
#include "property/tfrmekopya1.h"
#include "property/tfrmemdeglst.h"
#include "property/tfrmhisse.h"
#include "property/tfrmpafara.h"
#include "property/tfrmzerpalst.h"
#include "property/tfrmzerpat.h"
#include "property/tfrmzerpat1.h"
#include "property/tfrmzrpbil.h"
#include "registry/taxpayer_property_door.h"
#include "shell/screen_registry.h"

namespace property {

// The functions keep references to globals and dm, so both have to outlive the screen registry's
// use of them. A name has to match the one the callers ask for.
void registerPropertyViewScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    auto& r = shell::ScreenRegistry::instance();
    r.registerScreen("TFRMZERPALST", [&globals, &dm] { return new TFRMZERPALST(dm, globals); });
    r.registerScreen("TFRMZRPBIL", [&globals, &dm] { return new TFRMZRPBIL(dm, globals); });
    r.registerScreen("TFRMEMDEGLST", [&globals, &dm] { return new TFRMEMDEGLST(dm, globals); });
    r.registerScreen("TFRMHISSE", [&globals, &dm] { return new TFRMHISSE(dm, globals); });
    r.registerScreen("TFRMPAFARA", [&globals, &dm] { return new TFRMPAFARA(dm, globals); });
    r.registerScreen("TFRMEKOPYA", [&globals, &dm] { return new TFRMEKOPYA(dm, globals); });
    r.registerScreen("TFRMEKOPYA1", [&globals, &dm] { return new TFRMEKOPYA1(dm, globals); });
    r.registerScreen("TFRMZERPAT", [&globals, &dm] { return new TFRMZERPAT(dm, globals); });
    r.registerScreen("TFRMZERPAT1", [&globals, &dm] { return new TFRMZERPAT1(dm, globals); });
    // Through this door the registry code reaches the property screen without naming its class.
    registry::taxpayerPropertiesDoor().install(
        [](QWidget*, const registry::TaxpayerPropertiesRequest& request) -> std::optional<bool> {
            // A screen that could not be shown is answered with no value, not with false; true
            // says only that it was shown.
            if (!showTaxpayerPropertyScreen(request.MUKNO, request.TEKSICNO)) return std::nullopt;
            return true;
        });
}

} // namespace property
