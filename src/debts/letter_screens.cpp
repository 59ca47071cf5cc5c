#include "debts/letter_screens.h"

#include "debts/tfrmteblig.h"
#include "shell/screen_registry.h"

namespace debts {

void registerLetterScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    // Made once: the filters and the letter fields stay from one opening to the next.
    shell::ScreenRegistry::instance().registerScreen(
        QStringLiteral("TFRMTEBLIG"),
        [settings = holderListSettingsSource(globals), &dm] { return new TFRMTEBLIG(dm, settings); });
}

} // namespace debts
