/*
 * Shows the summary, check and layout windows on top of an accrual list. Each call finds its
 * window in the screen registry, and the summaries and the check receive the caller's filter
 * before the dialog runs, since it is modal and control returns only once it ends.
 */
#include "accruals/accrual_list_api.h"

#include "accruals/accrual_api.h"
#include "accruals/accrual_layouts_window.h"
#include "accruals/tfrmthkicm2.h"
#include "accruals/tfrmthkicmal.h"
#include "accruals/tfrmthkkont.h"
#include "shell/screen_registry.h"

namespace accruals {

bool openTaxpayerListSummary(const TaxpayerListSummaryRequest& request)
{
    auto* summary = shell::ScreenRegistry::instance().screenAs<TFRMTHKICMAL>(QStringLiteral("TFRMTHKICMAL"));
    if (!summary) return false;
    summary->takeFilter(request.filter, request.period, request.year, request.month);
    runAccrualDialog(*summary);
    return true;
}

bool openDispatchSummary(const DispatchSummaryRequest& request)
{
    auto* summary = shell::ScreenRegistry::instance().screenAs<TFRMTHKICM2>(QStringLiteral("TFRMTHKICM2"));
    if (!summary) return false;
    summary->takeSelection(request.filter, request.userText);
    runAccrualDialog(*summary);
    return true;
}

bool openAccrualCheck(const Layout0Filter& examined)
{
    auto* check = shell::ScreenRegistry::instance().screenAs<TFRMTHKKONT>(QStringLiteral("TFRMTHKKONT"));
    if (!check) return false;
    check->examined = examined;
    runAccrualDialog(*check);
    return true;
}

bool openLayoutOnTop(int layout)
{
    if (layout != 1 && layout != 2) return false;
    // The test above keeps the index at 1 or 2. Asking for the shared base class lets one lookup
    // serve both layouts.
    auto* window = shell::ScreenRegistry::instance().screenAs<TaxpayerLayoutWindow>(kLayoutScreens[layout]);
    if (!window) return false;
    runAccrualDialog(*window);
    return true;
}

} // namespace accruals
