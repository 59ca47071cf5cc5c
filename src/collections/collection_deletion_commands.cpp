#include "collections/collection_deletion_commands.h"

#include "shell/messages.h"

namespace collections {

DeletionResult deleteCollection(db::Connection& c, const shell::GlobalSettings& settings, const UndoRequest& request,
                                const QDateTime& now, const UndoHooks& hooks)
{
    DeletionResult result;
    const UndoCheck check = checkDeletion(c, settings, request);
    if (!check.mayGoOn()) {
        if (!check.message.isEmpty()) shell::showWarning(check.message);
        result.outcome = check.outcome;
        return result;
    }
    if (!shell::askYesNo(check.question)) {
        result.outcome = UndoOutcome::NotConfirmed;
        return result;
    }
    result = runDeletion(c, settings, request, now, hooks);
    if (!result.message.isEmpty()) shell::showWarning(result.message);
    return result;
}

UndoOutcome cancelReceipt(db::Connection& c, const shell::GlobalSettings& settings, const UndoRequest& request,
                          const QDateTime& now, const UndoHooks& hooks)
{
    const UndoCheck check = checkCancellation(settings, request);
    if (!check.mayGoOn()) {
        if (!check.message.isEmpty()) shell::showWarning(check.message);
        return check.outcome;
    }
    if (!shell::askYesNo(check.question)) return UndoOutcome::NotConfirmed;
    const UndoResult result = runCancellation(c, settings, request, now, hooks);
    if (!result.message.isEmpty()) shell::showWarning(result.message);
    return result.outcome;
}

} // namespace collections
