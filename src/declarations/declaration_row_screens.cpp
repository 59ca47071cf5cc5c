/*
 * Ties six window names to functions that build the windows, so that a screen can be created from
 * its name through the shared registry.
 */
#include "declarations/declaration_row_screens.h"

#include "declarations/tfrma1beybil.h"
#include "declarations/tfrma1beylst.h"
#include "declarations/tfrma2beybil.h"
#include "declarations/tfrma2beylst.h"
#include "declarations/tfrmbnbeybil.h"
#include "declarations/tfrmbnbeylst.h"
#include "shell/screen_registry.h"

namespace declarations {

void registerDeclarationRowScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    auto& registry = shell::ScreenRegistry::instance();
    // The functions run later and hold references to globals and dm, so both must outlive the
    // registrations. Each call builds a new window without passing it a parent.
    registry.registerScreen("TFRMBNBEYBIL", [&globals, &dm] { return new TFRMBNBEYBIL(dm, globals); });
    registry.registerScreen("TFRMA1BEYBIL", [&globals, &dm] { return new TFRMA1BEYBIL(dm, globals); });
    registry.registerScreen("TFRMA2BEYBIL", [&globals, &dm] { return new TFRMA2BEYBIL(dm, globals); });
    registry.registerScreen("TFRMBNBEYLST", [&globals, &dm] { return new TFRMBNBEYLST(dm, globals); });
    registry.registerScreen("TFRMA1BEYLST", [&globals, &dm] { return new TFRMA1BEYLST(dm, globals); });
    registry.registerScreen("TFRMA2BEYLST", [&globals, &dm] { return new TFRMA2BEYLST(dm, globals); });
}

} // namespace declarations
