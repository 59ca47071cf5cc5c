#include "declaration_screens/declaration_screen_registration.h"

#include "declaration_screens/tfrmbeyarazi.h"
#include "declaration_screens/tfrmbeyarsa.h"
#include "declaration_screens/tfrmbeybina.h"
#include "shell/screen_registry.h"

namespace declaration_screens {

void registerDeclarationFormScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    auto& r = shell::ScreenRegistry::instance();
    r.registerScreen("TFRMBEYBINA", [&globals, &dm] { return new TFRMBEYBINA(dm, globals); });
    r.registerScreen("TFRMBEYARSA", [&globals, &dm] { return new TFRMBEYARSA(dm, globals); });
    r.registerScreen("TFRMBEYARAZI", [&globals, &dm] { return new TFRMBEYARAZI(dm, globals); });
}

} // namespace declaration_screens
