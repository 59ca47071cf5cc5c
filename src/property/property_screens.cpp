/*
 * Fills the process-wide screen registry: the three editors are entered here directly, and the
 * sales, land-registry, view and list screens through one registrar each.
 */
#include "property/property_screens.h"

#include "property/land_registry_screens.h"
#include "property/property_list_screens.h"
#include "property/sales_screens.h"
#include "property/tfrmarazibil.h"
#include "property/tfrmarsabil.h"
#include "property/tfrmbinabil.h"
#include "property/view_screens.h"
#include "shell/screen_registry.h"

namespace property {

void registerPropertyScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store)
{
    // The factories capture globals and dm by reference, so both must outlive every call the
    // registry makes to them; each call builds a new window.
    auto& r = shell::ScreenRegistry::instance();
    r.registerScreen("TFRMBINABIL", [&globals, &dm] { return new TFRMBINABIL(dm, globals); });
    r.registerScreen("TFRMARSABIL", [&globals, &dm] { return new TFRMARSABIL(dm, globals); });
    r.registerScreen("TFRMARAZIBIL", [&globals, &dm] { return new TFRMARAZIBIL(dm, globals); });
    registerSalesScreens(globals, dm, store);
    registerLandRegistryScreens(globals, dm, store);
    registerPropertyViewScreens(globals, dm, store);
    registerPropertyListScreens(globals, dm, store);
}

} // namespace property
