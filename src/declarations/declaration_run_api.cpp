/*
 * Looks up the registered run screen, fills in its inputs and shows it modally, then hands back
 * whether the user accepted it.
 */
#include "declarations/declaration_run_api.h"

#include "declarations/declaration_run.h"
#include "declarations/tfrmbeyanhes1.h"
#include "shell/messages.h"
#include "shell/screen_registry.h"

namespace declarations {

bool warnPreviousYearUndeclared(db::Connection& connection, qint64 taxpayerNo, int workingYear)
{
    if (!DeclarationRun::previousYearUndeclared(connection, taxpayerNo, workingYear)) return false;
    shell::showWarning(kPreviousYearUndeclaredMessage);
    return true;
}

std::optional<bool> openDeclarationRun(db::Connection& connection, qint64 taxpayerNo, int workingYear)
{
    auto* screen = shell::ScreenRegistry::instance().screenAs<TFRMBEYANHES1>(QStringLiteral("TFRMBEYANHES1"));
    if (!screen) return std::nullopt;
    // Both inputs are set before exec(), because exec() returns only after the dialog has closed
    // and would otherwise run without them.
    screen->PreviousYearWarning = warnPreviousYearUndeclared(connection, taxpayerNo, workingYear);
    screen->InputTaxpayerNo = taxpayerNo;
    screen->exec();
    return screen->accepted();
}

} // namespace declarations
