#include "shell/global_settings_commands.h"

#include "shell/messages.h"

namespace shell {

PeriodCheck checkDeclarationPeriod(GlobalSettings& globals, QSettings& store,
                                   const std::function<QString()>& openSettingsEditor)
{
    if (globals.periodCoversWorkYear()) return PeriodCheck::Passed;
    showWarning(kPeriodWarning);
    // Without an editor nobody can choose another year.
    if (!openSettingsEditor) return PeriodCheck::YearKept;
    return globals.takeWorkYear(store, openSettingsEditor());
}

} // namespace shell
