/*
 * Links a screen name to a factory that builds the run window on request.
 */
#include "declarations/declaration_run_screens.h"

#include "declarations/tfrmbeyanhes1.h"
#include "shell/screen_registry.h"

namespace declarations {

void registerDeclarationRunScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    // The factory holds globals and dm by reference, so both must outlive its registration.
    shell::ScreenRegistry::instance().registerScreen("TFRMBEYANHES1",
                                                     [&globals, &dm] { return new TFRMBEYANHES1(dm, globals); });
}

} // namespace declarations
