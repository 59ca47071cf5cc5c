#include "declarations/declaration_run_api.h"

#include "declarations/declaration_run.h"
#include "declarations/tfrmbeyanhes1.h"
#include "shell/global_settings.h"
#include "shell/messages.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"

namespace declarations {

bool warnPreviousYearUndeclared(db::Connection& connection, qint64 taxpayerNo, int workingYear)
{
    if (!DeclarationRun::previousYearUndeclared(connection, taxpayerNo, workingYear)) return false;
    shell::showWarning(kPreviousYearUndeclaredMessage);
    return true;
}

int openDeclarationRun(qint64 taxpayerNo)
{
    auto* screen = dynamic_cast<TFRMBEYANHES1*>(shell::ScreenRegistry::instance().screen(QStringLiteral("TFRMBEYANHES1")));
    if (!screen) return 0;
    const int workingYear = shell::globalSettings().registry.YIL.trimmed().toInt();
    screen->PreviousYearWarning = warnPreviousYearUndeclared(shell::DM().main(), taxpayerNo, workingYear);
    screen->InputTaxpayerNo = taxpayerNo;
    screen->Tag = 0;
    screen->exec();
    return screen->Tag;
}

} // namespace declarations
