/*
 * Copies the settings a report list reads into a ListSettings; the two printing flags go as
 * pointers, so raising one changes the settings object itself.
 */
#include "shell/list_settings.h"

#include "shell/global_settings.h"

namespace shell {

ListSettings listSettingsOf(GlobalSettings& settings)
{
    ListSettings list;
    list.RSOR = settings.registry.RSOR;
    list.ONIZ = settings.ETANIM.ONIZ;
    list.PrintingInProgress = &settings.PrintingInProgress;
    list.NestedPrintingInProgress = &settings.NestedPrintingInProgress;
    list.header = reportHeaderFieldsOf(settings);
    list.YIL = settings.registry.YIL;
    list.CurrentYear = settings.CurrentYear;
    list.rights = rightsInForce(settings);
    return list;
}

ListSettingsSource listSettingsSource(GlobalSettings& settings)
{
    // Held by reference: each call reads afresh, and the settings must outlive this function.
    return [&settings] { return listSettingsOf(settings); };
}

} // namespace shell
