/*
 * Stores a factory for each of the three form screens in the shell's registry and gives the
 * property library a door to open them. The stored lambdas capture globals and dm by reference, so
 * both must outlive them.
 */
#include "declaration_screens/declaration_screen_registration.h"

#include "declaration_screens/declaration_screens_api.h"
#include "declaration_screens/tfrmbeyarazi.h"
#include "declaration_screens/tfrmbeyarsa.h"
#include "declaration_screens/tfrmbeybina.h"
#include "property/property_api.h"
#include "shell/screen_registry.h"

namespace declaration_screens {

void registerDeclarationFormScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    auto& r = shell::ScreenRegistry::instance();
    r.registerScreen("TFRMBEYBINA", [&globals, &dm] { return new TFRMBEYBINA(dm, globals); });
    r.registerScreen("TFRMBEYARSA", [&globals, &dm] { return new TFRMBEYARSA(dm, globals); });
    r.registerScreen("TFRMBEYARAZI", [&globals, &dm] { return new TFRMBEYARAZI(dm, globals); });
    property::declarationFormsDoor().install(
        [](QWidget*, const property::DeclarationFormsRequest& request) -> std::optional<bool> {
            // A missing window becomes an empty optional, so the door's caller can tell it from an
            // answer.
            if (!showDeclarationForms(request.kind, request.MUKNO)) return std::nullopt;
            return true;
        });
}

} // namespace declaration_screens
