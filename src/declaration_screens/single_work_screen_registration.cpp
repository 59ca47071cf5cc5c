/*
 * Adds a factory for TFRMBEYLST1 to the screen registry; the factory holds globals and dm by
 * reference, so both must outlive it.
 */
#include "declaration_screens/single_work_screen_registration.h"

#include "declaration_screens/tfrmbeylst1.h"
#include "shell/screen_registry.h"

namespace declaration_screens {

void registerSingleWorkScreen(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    shell::ScreenRegistry::instance().registerScreen("TFRMBEYLST1", [&globals, &dm] { return new TFRMBEYLST1(dm, globals); });
}

} // namespace declaration_screens
