#include "shell/list_settings.h"

#include "shell/global_settings.h"

namespace shell {

ListSettings listSettingsOf(GlobalSettings& settings)
{
    return {settings.registry.RSOR, settings.ETANIM.ONIZ, &settings.PrintingInProgress,
            &settings.NestedPrintingInProgress};
}

ListSettingsSource listSettingsSource(GlobalSettings& settings)
{
    return [&settings] { return listSettingsOf(settings); };
}

} // namespace shell
