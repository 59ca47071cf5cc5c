/*
 * Registers a factory for each of the four sales windows and keeps the one replaceable function
 * through which they are shown, held in a single static that setSalesDialogRunner writes and
 * runSalesDialog reads at every call.
 */
#include "property/sales_screens.h"

#include "property/tfrmsatdet.h"
#include "property/tfrmsatdet1.h"
#include "property/tfrmsatlst.h"
#include "property/tfrmzrpsec.h"
#include "shell/screen_registry.h"
#include "shell/zform.h"

namespace property {

namespace {

SalesDialogRunner& runner()
{
    static SalesDialogRunner r;
    return r;
}

} // namespace

// The factories keep references to globals and dm, so both must live as long as the registry can
// still build a window.
void registerSalesScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    auto& r = shell::ScreenRegistry::instance();
    r.registerScreen("TFRMSATLST", [&globals, &dm] { return new TFRMSATLST(dm, globals); });
    r.registerScreen("TFRMSATDET", [&globals, &dm] { return new TFRMSATDET(dm, globals); });
    r.registerScreen("TFRMSATDET1", [&globals, &dm] { return new TFRMSATDET1(dm, globals); });
    r.registerScreen("TFRMZRPSEC", [&globals, &dm] { return new TFRMZRPSEC(dm, globals); });
}

void setSalesDialogRunner(SalesDialogRunner r)
{
    runner() = std::move(r);
}

void runSalesDialog(shell::ZForm& window)
{
    if (runner()) runner()(window);
    else window.exec();
}

} // namespace property
