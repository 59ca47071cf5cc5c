/*
 * Joins the program's modules to the shell at startup: one function has each module register its
 * screens, another its upgrade steps. Both do nothing but call the modules in a fixed order. The
 * screens are registered directly by main, while the upgrade steps go in as part of fetching the
 * startup dialogs. Main does both before the startup controller's IBASEAC runs.
 */
#include "app/program_screens.h"

#include "accounting/accounting_screens.h"
#include "accounting/journal_registration.h"
#include "accounting/upgrade_steps.h"
#include "accruals/accrual_layout_screens.h"
#include "accruals/accrual_list_screens.h"
#include "accruals/accrual_screens.h"
#include "accruals/reaccrual_screens.h"
#include "accruals/upgrade_steps.h"
#include "collections/collection_dispatch_screens.h"
#include "collections/collection_save_screens.h"
#include "collections/detailed_list_screens.h"
#include "collections/receipt_screens.h"
#include "collections/collection_screens.h"
#include "collections/collection_list_registration.h"
#include "collections/upgrade_steps.h"
#include "declaration_screens/declaration_screen_registration.h"
#include "declaration_screens/printing_screen_registration.h"
#include "declaration_screens/work_screen_registration.h"
#include "declaration_screens/single_work_screen_registration.h"
#include "debts/debt_screens.h"
#include "debts/debt_list_screens.h"
#include "debts/letter_screens.h"
#include "debts/notice_screens.h"
#include "debts/upgrade_steps.h"
#include "declarations/declaration_screens.h"
#include "declarations/upgrade_steps.h"
#include "definitions/definition_screens.h"
#include "definitions/upgrade_steps.h"
#include "property/property_screens.h"
#include "property/sale_trace.h"
#include "registry/number_columns.h"
#include "registry/registry_screens.h"
#include "rescheduling/rescheduling_screens.h"
#include "rescheduling/restructuring_list_registration.h"
#include "rescheduling/restructuring_screens.h"
#include "rescheduling/schedule_undo_registration.h"
#include "office/shell_screens.h"
#include "shell/undm.h"
#include "office/upgrade_steps.h"

namespace app {

// The shell's own screens come first and the accounting ones last. An exception from one module
// leaves those after it unregistered; it travels up to main, which shows it and ends the program
// with code 1. A new group of screens needs its own call here, even when its module already has
// others, as accruals and collections do.
void registerProgramScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store)
{
    shell::registerShellScreens(globals, dm, store);
    definitions::registerDefinitionScreens(globals, dm, store);
    registry::registerRegistryScreens(globals, dm, store);
    property::registerPropertyScreens(globals, dm, store);
    declarations::registerDeclarationScreens(globals, dm, store);
    declaration_screens::registerDeclarationFormScreens(globals, dm, store);
    declaration_screens::registerPrintingScreens(globals, dm, store);
    declaration_screens::registerWorkScreens(globals, dm, store);
    declaration_screens::registerSingleWorkScreen(globals, dm, store);
    accruals::registerAccrualScreens(globals, dm, store);
    accruals::registerReaccrualScreens(globals, dm, store);
    accruals::registerAccrualListScreens(globals, dm, store);
    accruals::registerAccrualLayoutScreens(globals, dm, store);
    collections::registerCollectionScreens(globals, dm, store);
    collections::registerCollectionDispatchScreens(globals, dm, store);
    collections::registerCollectionSaveScreens(globals, dm, store);
    collections::registerDetailedListScreens(globals, dm, store);
    collections::registerReceiptPrinting(globals, dm, store);
    collections::registerCollectionListScreens(globals, dm, store);
    debts::registerDebtScreens(globals, dm, store);
    debts::registerNoticeScreens(globals, dm, store);
    debts::registerLetterScreens(globals, dm, store);
    debts::registerDebtListScreens(globals, dm, store);
    rescheduling::registerReschedulingScreens(globals, dm, store);
    rescheduling::registerRestructuringScreens(globals, dm, store);
    rescheduling::registerRestructuringListScreens(globals, dm, store);
    rescheduling::registerScheduleUndo(globals, dm, store);
    accounting::registerAccountingScreens(globals, dm, store);
    accounting::registerJournalVouchers(globals, dm, store);
}

} // namespace app

namespace app {

// Shell and ledger steps are registered first and accounting last. The declaration_screens and
// rescheduling modules register screens above but have no call here, so an upgrade step added to
// either needs a new line.
void registerProgramUpgradeSteps()
{
    shell::registerShellUpgradeSteps();
    shell::registerLedgerUpgradeSteps();
    definitions::registerDefinitionsUpgradeSteps();
    registry::registerRegistryUpgradeSteps();
    property::registerPropertyUpgradeSteps();
    declarations::registerDeclarationsUpgradeSteps();
    accruals::registerAccrualsUpgradeSteps();
    collections::registerCollectionsUpgradeSteps();
    debts::registerDebtsUpgradeSteps();
    accounting::registerAccountingUpgradeSteps();
}

// Registers the upgrade steps as a side effect before it returns the dialogs. Main passes the
// result straight into the startup controller's constructor, so the steps are in place before the
// controller exists. Each call registers them again, so it is meant to run once per program start.
shell::StartupDialogs programStartupDialogs(shell::GlobalSettings& globals)
{
    registerProgramUpgradeSteps();
    // The shell prefix is needed: the bare name would also find this function, which takes the
    // same argument.
    return shell::programStartupDialogs(globals);
}

} // namespace app
