/*
 * Hooks the two debt list windows into the screen registry by name; the factories capture globals
 * and dm by reference, so both must outlive the registrations.
 */
#include "debts/debt_list_screens.h"

#include "debts/tfrmborclist1.h"
#include "debts/tfrmborclist2.h"
#include "shell/screen_registry.h"

namespace debts {

void registerDebtListScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    auto& registry = shell::ScreenRegistry::instance();
    registry.registerScreen(QStringLiteral("TFRMBORCLIST1"), [&globals, &dm] { return new TFRMBORCLIST1(dm, globals); });
    registry.registerScreen(QStringLiteral("TFRMBORCLIST2"), [&globals, &dm] { return new TFRMBORCLIST2(dm, globals); });
}

} // namespace debts
