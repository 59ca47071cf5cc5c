#include "accruals/accrual_screens.h"

#include "accruals/tfrmtahak.h"
#include "accruals/tfrmthkdet.h"
#include "accruals/tfrmthkdet1.h"
#include "shell/screen_registry.h"

namespace accruals {

void registerAccrualScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    auto& r = shell::ScreenRegistry::instance();
    r.registerScreen("TFRMTAHAK", [&globals, &dm] { return new TFRMTAHAK(dm, globals); });
    r.registerScreen("TFRMTHKDET", [&globals, &dm] { return new TFRMTHKDET(dm, globals); });
    r.registerScreen("TFRMTHKDET1", [&globals, &dm] { return new TFRMTHKDET1(dm, globals); });
}

} // namespace accruals
