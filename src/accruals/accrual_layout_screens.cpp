/*
 * Hands the shell's screen registry a factory for each accrual layout window, keyed by name, and
 * then has the declaration screens register the print layout that the accrual list shares with
 * them.
 */
#include "accruals/accrual_layout_screens.h"

#include "accruals/tfrmthkkont.h"
#include "accruals/tfrmthklst.h"
#include "accruals/tfrmthklst1.h"
#include "accruals/tfrmthklst2.h"
#include "accruals/tfrmthklst3.h"
#include "declaration_screens/tqrthkbyaz.h"
#include "shell/screen_registry.h"

namespace accruals {

void registerAccrualLayoutScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    auto& r = shell::ScreenRegistry::instance();
    // The factories hold references to the settings and the data module, not copies, so both must
    // outlive the last window opened by name; no window is built here, and each call of a factory
    // makes a new one.
    r.registerScreen("TFRMTHKLST", [&globals, &dm] { return new TFRMTHKLST(dm, globals); });
    r.registerScreen("TFRMTHKLST1", [&globals, &dm] { return new TFRMTHKLST1(dm, globals); });
    r.registerScreen("TFRMTHKLST2", [&globals, &dm] { return new TFRMTHKLST2(dm, globals); });
    r.registerScreen("TFRMTHKLST3", [&globals, &dm] { return new TFRMTHKLST3(dm, globals); });
    r.registerScreen("TFRMTHKKONT", [&globals, &dm] { return new TFRMTHKKONT(dm, globals); });
    // "Tahakkuk Listesi" prints the one layout of that name, the declaration screens' own.
    declaration_screens::TQRTHKBYAZ::registerLayout(globals);
}

} // namespace accruals
