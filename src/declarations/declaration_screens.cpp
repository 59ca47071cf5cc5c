/*
 * Makes the declaration windows reachable from the rest of the program. Three valuation windows go
 * into the shared screen registry by name, a valuation function is installed behind the property
 * module's door, and three further registration functions receive the same long-lived objects. The
 * window factories capture globals and dm by reference, so both objects must outlive any later
 * call of a factory.
 */
#include "declarations/declaration_screens.h"

#include "declarations/building_list_valuation.h"
#include "declarations/declaration_row_screens.h"
#include "declarations/declaration_run_screens.h"
#include "declarations/tfrmarazihes.h"
#include "declarations/tfrmarsahes.h"
#include "declarations/tfrmbinahes.h"
#include "declarations/valuation_window.h"
#include "property/property_api.h"
#include "shell/screen_registry.h"

namespace declarations {

void registerDeclarationScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store)
{
    auto& r = shell::ScreenRegistry::instance();
    r.registerScreen("TFRMBINAHES", [&globals, &dm] { return new TFRMBINAHES(dm, globals); });
    r.registerScreen("TFRMARSAHES", [&globals, &dm] { return new TFRMARSAHES(dm, globals); });
    r.registerScreen("TFRMARAZIHES", [&globals, &dm] { return new TFRMARAZIHES(dm, globals); });
    // The property list's valuation of one property, as the declaration work screens ask for it.
    property::propertyValuationDoor().install(
        [](QWidget*, const property::PropertyValuationRequest& r) -> std::optional<bool> {
            ValuationInput input;
            input.MUKNO = r.MUKNO;
            input.EMHARNO = r.EMHARNO;
            input.year = r.year;
            input.generalDeclarationYear = r.generalDeclarationYear;
            input.messagesOn = true;
            // A false result becomes an empty optional, so the caller receives either true or
            // nothing; an optional holding false does not occur.
            if (!showValuation(r.kind, input)) return std::nullopt;
            return true;
        });
    registerBuildingListValuation(globals);
    registerDeclarationRunScreens(globals, dm, store);
    registerDeclarationRowScreens(globals, dm, store);
}

} // namespace declarations
