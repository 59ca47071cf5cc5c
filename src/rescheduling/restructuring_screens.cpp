/*
 * Puts the restructuring windows into the shell's registry by name and keeps the one process-wide
 * runner through which a window is shown.
 */
#include "rescheduling/restructuring_screens.h"

#include "rescheduling/tfrmyapdet.h"
#include "rescheduling/tfrmyapode.h"
#include "rescheduling/tfrmyaptbl.h"
#include "shell/screen_registry.h"

namespace rescheduling {

namespace {

RestructuringDialogRunner& runner()
{
    static RestructuringDialogRunner r;
    return r;
}

} // namespace

void registerRestructuringScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    auto& registry = shell::ScreenRegistry::instance();
    // The factories capture globals and dm by reference, so both must live as long as the
    // registrations do.
    registry.registerScreen(kRestructuringScreen, [&globals, &dm] { return new TFRMYAPDET(dm, globals); });
    registry.registerScreen(kScheduleScreen, [&globals, &dm] { return new TFRMYAPTBL(dm, globals); });
    registry.registerScreen(kRestructuringPaymentScreen, [&globals, &dm] { return new TFRMYAPODE(dm, globals); });
}

void setRestructuringDialogRunner(RestructuringDialogRunner r)
{
    runner() = std::move(r);
}

void runRestructuringDialog(shell::ZForm& window)
{
    // An empty std::function tests false, which brings the window back to exec().
    if (runner()) runner()(window);
    else window.exec();
}

} // namespace rescheduling
