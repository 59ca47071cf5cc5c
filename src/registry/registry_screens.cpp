/*
 * Ties window names to functions that create the windows, so that other code can open a window by
 * its name. Eight windows are entered here directly, and three helper functions are then called to
 * register further groups.
 */
#include "registry/registry_screens.h"

#include "registry/identity_screens.h"
#include "registry/renumbering_screens.h"
#include "registry/taxpayer_screens.h"
#include "registry/tfrmmesekle.h"
#include "registry/tfrmmukara.h"
#include "registry/tfrmmukara1.h"
#include "registry/tfrmmukara2.h"
#include "registry/tfrmsicara.h"
#include "registry/tfrmsicara1.h"
#include "registry/tfrmsicara2.h"
#include "registry/tfrmsicbil.h"
#include "shell/screen_registry.h"

namespace registry {

void registerRegistryScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store)
{
    auto& r = shell::ScreenRegistry::instance();
    // The functions capture globals and dm by reference and build a new window on every call, so
    // both objects must live as long as a window may still be created.
    r.registerScreen("TFRMSICBIL", [&globals, &dm] { return new TFRMSICBIL(dm, globals); });
    r.registerScreen("TFRMMESEKLE", [&globals, &dm] { return new TFRMMESEKLE(dm, globals); });
    r.registerScreen("TFRMSICARA", [&globals, &dm] { return new TFRMSICARA(dm, globals); });
    r.registerScreen("TFRMSICARA1", [&globals, &dm] { return new TFRMSICARA1(dm, globals); });
    r.registerScreen("TFRMSICARA2", [&globals, &dm] { return new TFRMSICARA2(dm, globals); });
    r.registerScreen("TFRMMUKARA", [&globals, &dm] { return new TFRMMUKARA(dm, globals); });
    r.registerScreen("TFRMMUKARA1", [&globals, &dm] { return new TFRMMUKARA1(dm, globals); });
    r.registerScreen("TFRMMUKARA2", [&globals, &dm] { return new TFRMMUKARA2(dm, globals); });
    // The settings store is handed only to these groups; the windows above do without it.
    registerIdentityScreens(globals, dm, store);
    registerTaxpayerScreens(globals, dm, store);
    registerRenumberingScreens(globals, dm, store);
}

} // namespace registry
