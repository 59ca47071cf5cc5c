/*
 * Wires the re-accrual and reduction windows into the screen registry by name. It also installs
 * the door through which the declaration work screens ask for the re-accrual of a year's voucher.
 */
#include "accruals/reaccrual_screens.h"

#include "accruals/accrual_api.h"
#include "accruals/tfrmartazbil.h"
#include "accruals/tfrmartazlst.h"
#include "accruals/tfrmthkgunc.h"
#include "declaration_screens/work_screen_doors.h"
#include "shell/screen_registry.h"

namespace accruals {

void registerReaccrualScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    auto& r = shell::ScreenRegistry::instance();
    r.registerScreen("TFRMTHKGUNC", [&globals, &dm] { return new TFRMTHKGUNC(dm, globals); });
    // The declaration work screens' re-accrual of a year group's voucher.
    declaration_screens::reaccrualDoor().install(
        [](QWidget*, const declaration_screens::ReaccrualRequest& r) -> std::optional<bool> {
            // The door answers nullopt when no TFRMTHKGUNC can be had. A true answer means only
            // that the request was passed on to reaccrue.
            if (!shell::ScreenRegistry::instance().screenAs<TFRMTHKGUNC>(QStringLiteral("TFRMTHKGUNC"))) return std::nullopt;
            reaccrue(r.MUKNO, r.THKFISNO, r.year);
            return true;
        });
    r.registerScreen("TFRMARTAZBIL", [&globals, &dm] { return new TFRMARTAZBIL(dm, globals); });
    r.registerScreen("TFRMARTAZLST", [&globals, &dm] { return new TFRMARTAZLST(dm, globals); });
}

} // namespace accruals
