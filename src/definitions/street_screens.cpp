/*
 * Registers factories for the four street screens; each builds its screen when the registry calls
 * it, and because the lambdas hold globals and dm by reference, both objects must outlive the
 * registry's use of them.
 */
#include "definitions/definition_screens.h"

#include "definitions/tfrmcaddeg.h"
#include "definitions/tfrmcdegtan.h"
#include "definitions/tfrmdeghes.h"
#include "definitions/tfrmmahcad.h"
#include "shell/screen_registry.h"

namespace definitions {

void registerStreetScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    auto& r = shell::ScreenRegistry::instance();
    r.registerScreen("TFRMMAHCAD", [&globals, &dm] { return new TFRMMAHCAD(dm, globals); });
    r.registerScreen("TFRMCDEGTAN", [&globals, &dm] { return new TFRMCDEGTAN(dm, globals); });
    r.registerScreen("TFRMDEGHES", [&globals, &dm] { return new TFRMDEGHES(dm, globals); });
    r.registerScreen("TFRMCADDEG", [&globals, &dm] { return new TFRMCADDEG(dm, globals); });
}

} // namespace definitions
