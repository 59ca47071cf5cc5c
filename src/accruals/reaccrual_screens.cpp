#include "accruals/reaccrual_screens.h"

#include "accruals/tfrmartazbil.h"
#include "accruals/tfrmartazlst.h"
#include "accruals/tfrmthkgunc.h"
#include "declaration_screens/work_screen_doors.h"
#include "shell/screen_registry.h"
#include "shell/zform.h"

namespace accruals {

void registerReaccrualScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    auto& r = shell::ScreenRegistry::instance();
    r.registerScreen("TFRMTHKGUNC", [&globals, &dm] { return new TFRMTHKGUNC(dm, globals); });
    // The declaration work screens' re-accrual of a year group's voucher.
    declaration_screens::reaccrualDoor().install(
        [](QWidget*, const declaration_screens::ReaccrualRequest& r) -> std::optional<bool> {
            shell::ZForm* window = shell::ScreenRegistry::instance().screen(QStringLiteral("TFRMTHKGUNC"));
            if (!window) return std::nullopt;
            window->setVar(QStringLiteral("InputYear"), r.year);
            window->setVar(QStringLiteral("InputSlipNo"), r.THKFISNO);
            window->setVar(QStringLiteral("InputTaxpayerNo"), r.MUKNO);
            window->exec();
            return true;
        });
    r.registerScreen("TFRMARTAZBIL", [&globals, &dm] { return new TFRMARTAZBIL(dm, globals); });
    r.registerScreen("TFRMARTAZLST", [&globals, &dm] { return new TFRMARTAZLST(dm, globals); });
}

} // namespace accruals
