#include "debts/notice_screens.h"

#include "debts/tfrmihbar.h"
#include "shell/screen_registry.h"

namespace debts {

void registerNoticeScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    // Made once: the filters stay from one opening to the next.
    shell::ScreenRegistry::instance().registerScreen(QStringLiteral("TFRMIHBAR"),
                                                     [&globals, &dm] { return new TFRMIHBAR(dm, globals); });
}

} // namespace debts
