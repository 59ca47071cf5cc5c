#pragma once

#include "shell/report_header.h"
#include "shell/rights_in_force.h"

#include <QString>
#include <functional>

namespace shell {

class GlobalSettings;

// What a report list reads of the settings, instead of the whole GlobalSettings: the letters as
// the settings hold them, the run's two flags a print on the screen sets, and what the lists'
// prints and choices share (the top of a report, the working year, the run's year, the rights).
struct ListSettings {
    QString RSOR;   // "A": lists query as soon as a choice changes; otherwise by their button
    QString ONIZ;   // "E" preview, "H" print directly, other: neither
    bool* PrintingInProgress = nullptr;         // the run's flag: a print of a list is on the screen
    bool* NestedPrintingInProgress = nullptr;   // ... a print over a window that is over a list
    ReportHeaderFields header;   // the top of the list's prints (reportHeader)
    QString YIL;                 // the working year as the settings store holds it
    int CurrentYear = 0;         // the run's year (today's), 0 before the start-up set today
    RightsInForce rights;        // whether logins are on, and the logged-in user's rights
};

// The list's part of `settings` as it stands now.
ListSettings listSettingsOf(GlobalSettings& settings);

// A list reads its part each time it needs it: the registry keeps a window, and a setting changed
// while the window was closed ("Genel Tanımlar", a reloaded settings row, another login) must
// reach it.
using ListSettingsSource = std::function<ListSettings()>;
ListSettingsSource listSettingsSource(GlobalSettings& settings);

} // namespace shell
