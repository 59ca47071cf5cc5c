#include "shell/global_settings.h"

#include "shell/messages.h"

namespace shell {

PeriodCheck GlobalSettings::checkDeclarationPeriod(QSettings& store, const std::function<QString()>& openSettingsEditor)
{
    if (periodCoversWorkYear()) return PeriodCheck::Passed;
    showWarning(kPeriodWarning);
    // Without an editor nobody can choose another year.
    if (!openSettingsEditor) return PeriodCheck::YearKept;
    return takeWorkYear(store, openSettingsEditor());
}

} // namespace shell
