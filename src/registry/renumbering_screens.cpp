/*
 * Enters seven screen names in the shared ScreenRegistry, each with a factory that creates the
 * window of that name, so registering builds no window yet.
 */
#include "registry/renumbering_screens.h"

#include "registry/tfrmmukbir.h"
#include "registry/tfrmmuklist.h"
#include "registry/tfrmmuksec.h"
#include "registry/tfrmmndegis.h"
#include "registry/tfrmscdegis.h"
#include "registry/tfrmsdeg.h"
#include "registry/tfrmsiclst.h"
#include "shell/screen_registry.h"

namespace registry {

void registerRenumberingScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    auto& r = shell::ScreenRegistry::instance();
    // The factories keep `globals` and `dm` by reference, so both objects must live as long as a
    // factory can still be run. Each run returns a newly allocated window, not a shared one.
    r.registerScreen("TFRMSICLST", [&globals, &dm] { return new TFRMSICLST(dm, globals); });
    r.registerScreen("TFRMMUKLIST", [&globals, &dm] { return new TFRMMUKLIST(dm, globals); });
    r.registerScreen("TFRMMUKSEC", [&globals, &dm] { return new TFRMMUKSEC(dm, globals); });
    r.registerScreen("TFRMSDEG", [&globals, &dm] { return new TFRMSDEG(dm, globals); });
    r.registerScreen("TFRMSCDEGIS", [&globals, &dm] { return new TFRMSCDEGIS(dm, globals); });
    r.registerScreen("TFRMMNDEGIS", [&globals, &dm] { return new TFRMMNDEGIS(dm, globals); });
    r.registerScreen("TFRMMUKBIR", [&globals, &dm] { return new TFRMMUKBIR(dm, globals); });
}

} // namespace registry
