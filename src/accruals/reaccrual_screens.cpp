#include "accruals/reaccrual_screens.h"

#include "accruals/tfrmartazbil.h"
#include "accruals/tfrmartazlst.h"
#include "accruals/tfrmthkgunc.h"
#include "shell/screen_registry.h"

namespace accruals {

void registerReaccrualScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    auto& r = shell::ScreenRegistry::instance();
    r.registerScreen("TFRMTHKGUNC", [&globals, &dm] { return new TFRMTHKGUNC(dm, globals); });
    r.registerScreen("TFRMARTAZBIL", [&globals, &dm] { return new TFRMARTAZBIL(dm, globals); });
    r.registerScreen("TFRMARTAZLST", [&globals, &dm] { return new TFRMARTAZLST(dm, globals); });
}

} // namespace accruals
