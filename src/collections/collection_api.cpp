/*
 * Holds the hooks shared by the collection screens and runs the late-charge dialog. The door, the
 * save and the dialog runner are each one function-local static, built at first use, so setting
 * them does not depend on initialisation order. askLateCharge fills the registered dialog, shows
 * it through runCollectionDialog and reads the charge back.
 */
#include "collections/collection_api.h"

#include "collections/tfrmgbhes.h"
#include "shell/date_field.h"
#include "shell/screen_registry.h"
#include "shell/zform.h"

#include <QLineEdit>

namespace collections {

shell::Door<CollectionTransferRequest, bool>& collectionTransferDoor()
{
    static shell::Door<CollectionTransferRequest, bool> door;
    return door;
}

namespace {

CollectionSave& heldSave()
{
    static CollectionSave save;
    return save;
}

CollectionDialogRunner& heldRunner()
{
    static CollectionDialogRunner runner;
    return runner;
}

} // namespace

std::optional<Money> askLateCharge(const LateChargeRequest& request)
{
    auto* dialog = shell::ScreenRegistry::instance().screenAs<TFRMGBHES>(QStringLiteral("TFRMGBHES"));
    if (!dialog) return std::nullopt;
    dialog->InputAccountCode = request.accountCode;
    dialog->InputAmount = request.amount;
    dialog->InputDelayCharge = request.charge;
    dialog->EVTAR->setText(shell::dateText(request.due));
    dialog->EHTAR->setText(request.calculationDate);
    dialog->clock = request.clock;
    runCollectionDialog(*dialog);
    // A charge changed and then abandoned must not reach the caller, who gets nullopt and not a
    // zero amount.
    if (!dialog->accepted()) return std::nullopt;
    return dialog->InputDelayCharge;
}

void setCollectionSave(CollectionSave save)
{
    heldSave() = std::move(save);
}

const CollectionSave& collectionSave()
{
    return heldSave();
}

void setCollectionDialogRunner(CollectionDialogRunner runner)
{
    heldRunner() = std::move(runner);
}

void runCollectionDialog(shell::ZForm& window)
{
    // An empty std::function tests false; calling it would throw.
    if (heldRunner()) heldRunner()(window);
    else window.exec();
}

} // namespace collections
