/*
 * Opens definition windows by name through the screen registry and hands back what the user
 * decided. Each function fetches its window, runs it modally and, where there is an answer, reads
 * it after the window has closed. A window the registry does not give counts as one the user
 * cancelled.
 */
#include "definitions/definitions_api.h"

#include "definitions/tfrmacdegtan.h"
#include "definitions/tfrmguncsor.h"
#include "definitions/tfrmhesbil.h"
#include "definitions/tfrmimbgir.h"
#include "shell/screen_registry.h"

namespace definitions {

bool editCost(const CostRequest& request)
{
    auto* w = shell::ScreenRegistry::instance().screenAs<TFRMIMBGIR>(QStringLiteral("TFRMIMBGIR"));
    if (!w) return false;
    // Set before exec(), which returns only once the window is closed.
    w->setRequest(request);
    w->exec();
    return w->accepted();
}

bool editAccount(const AccountRequest& request)
{
    auto* w = shell::ScreenRegistry::instance().screenAs<TFRMHESBIL>(QStringLiteral("TFRMHESBIL"));
    if (!w) return false;
    w->setRequest(request);
    w->exec();
    return w->accepted();
}

std::optional<DownloadOptions> askDownloadOptions()
{
    auto* w = shell::ScreenRegistry::instance().screenAs<TFRMGUNCSOR>(QStringLiteral("TFRMGUNCSOR"));
    if (!w) return std::nullopt;
    w->exec();
    if (!w->accepted()) return std::nullopt;
    return w->options();
}

void openFieldLandValues()
{
    if (auto* w = shell::ScreenRegistry::instance().screenAs<TFRMACDEGTAN>(QStringLiteral("TFRMACDEGTAN"))) w->exec();
}

} // namespace definitions
