/*
 * Registers the instalment windows and holds three replaceable hooks: the dialog runner and the
 * delete and cancel commands. Opening a plan fetches the screen from the registry, gives it the
 * request, runs it, and reads the result from it afterwards.
 */
#include "rescheduling/rescheduling_screens.h"

#include "rescheduling/rescheduling_api.h"
#include "rescheduling/tfrmtakdet.h"
#include "rescheduling/tfrmtaklst.h"
#include "rescheduling/tfrmtakode.h"
#include "shell/screen_registry.h"

namespace rescheduling {

namespace {

PlanDialogRunner& runner()
{
    // Built on first call, so it exists even when a hook is set during another file's static
    // initialisation.
    static PlanDialogRunner r;
    return r;
}

PlanCommand& deleteCommand()
{
    static PlanCommand c;
    return c;
}

PlanCommand& cancelCommand()
{
    static PlanCommand c;
    return c;
}

} // namespace

void registerReschedulingScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    auto& registry = shell::ScreenRegistry::instance();
    // The factories keep references, so globals and dm must outlive every screen creation.
    registry.registerScreen(kPlanListScreen, [&globals, &dm] { return new TFRMTAKLST(dm, globals); });
    registry.registerScreen(kPlanScreen, [&globals, &dm] { return new TFRMTAKDET(dm, globals); });
    registry.registerScreen(kPaymentStateScreen, [&globals, &dm] { return new TFRMTAKODE(dm, globals); });
}

void setPlanDialogRunner(PlanDialogRunner r)
{
    runner() = std::move(r);
}

void runPlanDialog(shell::ZForm& window)
{
    if (runner()) runner()(window);
    else window.exec();
}

qint64 openPlanScreen(const PlanRequest& request)
{
    auto* screen = shell::ScreenRegistry::instance().screenAs<TFRMTAKDET>(kPlanScreen);
    if (!screen) return 0;
    screen->setRequest(request);
    runPlanDialog(*screen);
    // The plan number counts only after acceptance; a screen closed otherwise gives 0.
    return screen->accepted() ? screen->planNo() : 0;
}

void setPlanUndoCommands(PlanCommand deletePlan, PlanCommand cancelPlan)
{
    deleteCommand() = std::move(deletePlan);
    cancelCommand() = std::move(cancelPlan);
}

const PlanCommand& planDeleteCommand()
{
    return deleteCommand();
}

const PlanCommand& planCancelCommand()
{
    return cancelCommand();
}

} // namespace rescheduling
