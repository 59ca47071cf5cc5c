#include "collections/collection_screens.h"

#include "collections/tfrmgbhes.h"
#include "collections/tfrmtahsil.h"
#include "declaration_screens/work_screen_doors.h"
#include "shell/screen_registry.h"

namespace collections {

void registerCollectionScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    auto& r = shell::ScreenRegistry::instance();
    r.registerScreen("TFRMTAHSIL", [&globals, &dm] { return new TFRMTAHSIL(dm, globals); });
    r.registerScreen("TFRMGBHES", [&globals, &dm] { return new TFRMGBHES(dm, globals); });
    installCollectionsDoor();
}

void installCollectionsDoor()
{
    declaration_screens::collectionsDoor().install(
        [](QWidget*, const declaration_screens::TaxpayerAccount& a) -> std::optional<bool> {
            auto& r = shell::ScreenRegistry::instance();
            shell::ZForm* window = r.screen(r.has(QStringLiteral("TFRMTAHS")) ? QStringLiteral("TFRMTAHS")
                                                                              : QStringLiteral("TFRMTAHSIL"));
            if (!window) return std::nullopt;
            window->Tag = 0;
            window->setVar(QStringLiteral("InputTaxpayerNo"), a.MUKNO);
            window->setVar(QStringLiteral("InputRegistryNo"), a.TEKSICNO);
            window->exec();
            return true;
        });
}

} // namespace collections
