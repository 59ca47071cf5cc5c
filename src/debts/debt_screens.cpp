#include "debts/debt_screens.h"

#include "debts/debt_api.h"
#include "debts/tfrmborcdok.h"
#include "shell/screen_registry.h"

namespace debts {

void registerDebtScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    shell::ScreenRegistry::instance().registerScreen(kStatementScreen,
                                                     [&globals, &dm] { return new TFRMBORCDOK(dm, globals); });
}

} // namespace debts
