/*
 * Ties the names of the taxpayer windows to factories that build a new window per call.
 */
#include "registry/taxpayer_screens.h"

#include "registry/tfrmbosmuk.h"
#include "registry/tfrmmukbil.h"
#include "registry/tfrmmuklst.h"
#include "registry/tfrmmuklst1.h"
#include "shell/screen_registry.h"

namespace registry {

void registerTaxpayerScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    auto& r = shell::ScreenRegistry::instance();
    // The factories hold globals and dm by reference, so both must outlive the last window opened
    // through the registry.
    r.registerScreen("TFRMMUKBIL", [&globals, &dm] { return new TFRMMUKBIL(dm, globals); });
    r.registerScreen("TFRMBOSMUK", [&globals, &dm] { return new TFRMBOSMUK(dm, globals); });
    r.registerScreen("TFRMMUKLST", [&globals, &dm] { return new TFRMMUKLST(dm, globals); });
    r.registerScreen("TFRMMUKLST1", [&globals, &dm] { return new TFRMMUKLST1(dm, globals); });
}

} // namespace registry
