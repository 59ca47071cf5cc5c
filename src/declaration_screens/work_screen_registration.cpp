/*
 * Makes the two declaration screens creatable by name and registers the TQRTHKBYAZ layout with the
 * same settings.
 */
#include "declaration_screens/work_screen_registration.h"

#include "declaration_screens/tfrmbeylist.h"
#include "declaration_screens/tfrmbeylst.h"
#include "declaration_screens/tqrthkbyaz.h"
#include "shell/screen_registry.h"

namespace declaration_screens {

void registerWorkScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    auto& screens = shell::ScreenRegistry::instance();
    // The factories keep references, so globals and dm must outlive every later creation of these
    // screens.
    screens.registerScreen("TFRMBEYLST", [&globals, &dm] { return new TFRMBEYLST(dm, globals); });
    screens.registerScreen("TFRMBEYLIST", [&globals, &dm] { return new TFRMBEYLIST(dm, globals); });
    TQRTHKBYAZ::registerLayout(globals);
}

} // namespace declaration_screens
