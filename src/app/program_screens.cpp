#include "app/program_screens.h"

#include "accounting/accounting_screens.h"
#include "accounting/journal_registration.h"
#include "accruals/accrual_layout_screens.h"
#include "accruals/accrual_list_screens.h"
#include "accruals/accrual_screens.h"
#include "accruals/reaccrual_screens.h"
#include "collections/collection_dispatch_screens.h"
#include "collections/collection_numbers.h"
#include "collections/collection_save_screens.h"
#include "collections/detailed_list_screens.h"
#include "collections/receipt_screens.h"
#include "collections/collection_screens.h"
#include "collections/collection_list_registration.h"
#include "declaration_screens/declaration_screen_registration.h"
#include "declaration_screens/printing_screen_registration.h"
#include "declaration_screens/work_screen_registration.h"
#include "declaration_screens/single_work_screen_registration.h"
#include "debts/debt_screens.h"
#include "debts/debt_list_screens.h"
#include "debts/letter_screens.h"
#include "debts/notice_screens.h"
#include "debts/remaining_debts.h"
#include "declarations/declaration_screens.h"
#include "definitions/definition_screens.h"
#include "property/property_screens.h"
#include "registry/registry_screens.h"
#include "rescheduling/rescheduling_screens.h"
#include "rescheduling/restructuring_list_registration.h"
#include "rescheduling/restructuring_screens.h"
#include "rescheduling/schedule_undo_registration.h"
#include "shell/messages.h"
#include "shell/shell_screens.h"
#include "shell/undm.h"

#include <exception>

namespace app {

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

shell::StartupDialogs programStartupDialogs(shell::GlobalSettings& globals)
{
    shell::StartupDialogs dialogs = shell::programStartupDialogs(globals);
    const auto schemaCheck = dialogs.schemaCheck;
    dialogs.schemaCheck = [schemaCheck] {
        if (schemaCheck && !schemaCheck()) return false;
        // Two desks must never hand out one document number: the unique key stops the second.
        QString problem;
        try {
            const collections::DocumentKeyResult key = collections::ensureDocumentNumberKey(shell::DM().main());
            if (!key.exists)
                problem = QStringLiteral("Aynı belge numarasını taşıyan tahsilat fişleri var: ") +
                          key.duplicates.join(QStringLiteral(", "));
        } catch (const std::exception& e) {
            problem = QString::fromUtf8(e.what());
        }
        if (!problem.isEmpty())
            shell::showWarning(QStringLiteral("DİKKAT! Belge numarası anahtarı kurulamadı.. ") + problem);
        // The debt list's pages by name walk the registry by name and registry number. A database
        // that cannot take the index now (another program holding the table) lists the same rows
        // without it, more slowly, and gets it at a later start.
        try {
            debts::ensureNameOrderIndex(shell::DM().main());
        } catch (const std::exception&) {
        }
        return true;
    };
    return dialogs;
}

} // namespace app
