/*
 * Hands the screen registry one factory per list screen; each factory keeps references to the
 * settings and the data module, so both must outlive the last opening of either screen.
 */
#include "rescheduling/restructuring_list_registration.h"

#include "rescheduling/restructuring_list_api.h"
#include "rescheduling/tfrmyaplst.h"
#include "rescheduling/tfrmyaplst1.h"
#include "shell/screen_registry.h"

namespace rescheduling {

void registerRestructuringListScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    auto& registry = shell::ScreenRegistry::instance();
    registry.registerScreen(kRestructuringListScreen, [&globals, &dm] { return new TFRMYAPLST(dm, globals); });
    registry.registerScreen(kRestructuringTaxpayerScreen, [&globals, &dm] { return new TFRMYAPLST1(dm, globals); });
}

} // namespace rescheduling
