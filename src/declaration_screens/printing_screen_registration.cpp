/*
 * Registers a factory for the printing screen; it holds `globals` and `dm` by reference, so both
 * must outlive each later opening.
 */
#include "declaration_screens/printing_screen_registration.h"

#include "declaration_screens/tfrmbeyyaz.h"
#include "shell/screen_registry.h"

namespace declaration_screens {

void registerPrintingScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    shell::ScreenRegistry::instance().registerScreen("TFRMBEYYAZ",
                                                     [&globals, &dm] { return new TFRMBEYYAZ(dm, globals); });
}

} // namespace declaration_screens
