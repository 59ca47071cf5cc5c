#include "declarations/declaration_screens.h"

#include "declarations/building_list_valuation.h"
#include "declarations/declaration_row_screens.h"
#include "declarations/declaration_run_screens.h"
#include "declarations/tfrmarazihes.h"
#include "declarations/tfrmarsahes.h"
#include "declarations/tfrmbinahes.h"
#include "shell/screen_registry.h"

namespace declarations {

void registerDeclarationScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store)
{
    auto& r = shell::ScreenRegistry::instance();
    r.registerScreen("TFRMBINAHES", [&globals, &dm] { return new TFRMBINAHES(dm, globals); });
    r.registerScreen("TFRMARSAHES", [&globals, &dm] { return new TFRMARSAHES(dm, globals); });
    r.registerScreen("TFRMARAZIHES", [&globals, &dm] { return new TFRMARAZIHES(dm, globals); });
    registerBuildingListValuation(globals);
    registerDeclarationRunScreens(globals, dm, store);
    registerDeclarationRowScreens(globals, dm, store);
}

} // namespace declarations
