/*
 * Makes the three accrual windows creatable by name and lets the declaration and registry windows
 * open the accrual detail without including its class. The factories and both doors are set up in
 * one call. The factories keep references to globals and dm, so both must live as long as a window
 * can still be made.
 */
#include "accruals/accrual_screens.h"

#include "accruals/accrual_api.h"
#include "accruals/tfrmtahak.h"
#include "accruals/tfrmthkdet.h"
#include "accruals/tfrmthkdet1.h"
#include "declaration_screens/work_screen_doors.h"
#include "registry/taxpayer_windows_api.h"
#include "shell/screen_registry.h"

namespace accruals {

void registerAccrualScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    auto& r = shell::ScreenRegistry::instance();
    r.registerScreen("TFRMTAHAK", [&globals, &dm] { return new TFRMTAHAK(dm, globals); });
    r.registerScreen("TFRMTHKDET", [&globals, &dm] { return new TFRMTHKDET(dm, globals); });
    r.registerScreen("TFRMTHKDET1", [&globals, &dm] { return new TFRMTHKDET1(dm, globals); });
    // The declaration work screens' accrual detail of their taxpayer.
    declaration_screens::accrualDetailDoor().install(
        [](QWidget*, const declaration_screens::TaxpayerAccount& a) -> std::optional<bool> {
            // No value means the detail could not be offered; true means it was opened.
            if (!shell::ScreenRegistry::instance().has(QStringLiteral("TFRMTHKDET"))) return std::nullopt;
            openAccrualDetail(a.MUKNO, a.TEKSICNO);
            return true;
        });
    registry::accrualDetailDoor().install(
        [](QWidget*, const registry::AccrualDetailRequest& request) -> std::optional<bool> {
            if (!shell::ScreenRegistry::instance().screenAs<TFRMTHKDET>(QStringLiteral("TFRMTHKDET"))) return std::nullopt;
            openAccrualDetail(request.MUKNO, request.TEKSICNO);
            return true;
        });
}

} // namespace accruals
