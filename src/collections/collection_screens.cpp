/*
 * Registers the factories of two collection windows and installs the door through which the
 * declaration screens open a taxpayer's collections. The door looks its window up by name on each
 * call, so what opens depends on the registrations at that moment.
 */
#include "collections/collection_screens.h"

#include "collections/collection_api.h"
#include "collections/tfrmgbhes.h"
#include "collections/tfrmtahs.h"
#include "collections/tfrmtahsil.h"
#include "declaration_screens/work_screen_doors.h"
#include "shell/screen_registry.h"

namespace collections {

void registerCollectionScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    auto& r = shell::ScreenRegistry::instance();
    // The factories keep references to globals and dm, so both must outlive the registry entries.
    r.registerScreen("TFRMTAHSIL", [&globals, &dm] { return new TFRMTAHSIL(dm, globals); });
    r.registerScreen("TFRMGBHES", [&globals, &dm] { return new TFRMGBHES(dm, globals); });
    installCollectionsDoor();
}

void installCollectionsDoor()
{
    declaration_screens::collectionsDoor().install(
        [](QWidget*, const declaration_screens::TaxpayerAccount& a) -> std::optional<bool> {
            auto& screens = shell::ScreenRegistry::instance();
            if (auto* small = screens.screenAs<TFRMTAHS>(QStringLiteral("TFRMTAHS"))) {
                small->open(a.MUKNO, a.TEKSICNO);
                runCollectionDialog(*small);
                return true;
            }
            if (auto* desk = screens.screenAs<TFRMTAHSIL>(QStringLiteral("TFRMTAHSIL"))) {
                desk->open({CollectionMode::New, a.MUKNO, a.TEKSICNO, 0, std::nullopt});
                runCollectionDialog(*desk);
                return true;
            }
            // No value means neither window was found; true means one was shown, not that anything
            // was collected.
            return std::nullopt;
        });
}

} // namespace collections
