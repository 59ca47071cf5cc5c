/*
 * Registers the factory that opens the debt-notice window by name, and builds the settings source
 * that this window and the service-of-notice window both take.
 */
#include "debts/notice_screens.h"

#include "debts/tfrmihbar.h"
#include "shell/global_settings.h"
#include "shell/screen_registry.h"

namespace debts {

void registerNoticeScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    // Made once: the filters stay from one opening to the next.
    shell::ScreenRegistry::instance().registerScreen(
        QStringLiteral("TFRMIHBAR"),
        [settings = holderListSettingsSource(globals), &dm] { return new TFRMIHBAR(dm, settings); });
}

HolderListSettingsSource holderListSettingsSource(shell::GlobalSettings& settings)
{
    // Holds a reference, so each call reads the settings as they are then, and they must outlive
    // the returned source.
    return [&settings] {
        return HolderListSettings{shell::listSettingsOf(settings), settings.ETANIM.BFORM,
                                  settings.calculationSettings(), settings.LoggedInUserName};
    };
}

} // namespace debts
