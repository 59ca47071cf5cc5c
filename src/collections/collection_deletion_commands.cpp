/*
 * Wraps undoing a collection in its user dialogue: a check decides whether to go on and words the
 * question, and only a Yes starts the run. Every exit returns an outcome, so a caller can tell a
 * refusal from a declined question or a finished run.
 */
#include "collections/collection_deletion_commands.h"

#include "shell/messages.h"

namespace collections {

DeletionResult deleteCollection(db::Connection& c, const shell::GlobalSettings& settings, const UndoRequest& request,
                                const QDateTime& now, const UndoHooks& hooks)
{
    DeletionResult result;
    const UndoCheck check = checkDeletion(c, settings, request);
    // An empty message ends the command silently; the outcome still tells the caller why it
    // stopped.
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
    bool transferred = false;
    const UndoCheck check = checkCancellation(c, settings, request, &transferred);
    if (!check.mayGoOn()) {
        if (!check.message.isEmpty()) shell::showWarning(check.message);
        return check.outcome;
    }
    // For a voucher sent to accounting the question says that its cancellation will be reversed
    // in the next transfer; a Yes to it is the consent the cancellation needs.
    if (!shell::askYesNo(check.question)) return UndoOutcome::NotConfirmed;
    UndoRequest confirmed = request;
    // The request is const, so the consent travels in a copy. The flag takes the value this check
    // reported, replacing whatever the caller had set.
    confirmed.transferredAcknowledged = transferred;
    const UndoResult result = runCancellation(c, settings, confirmed, now, hooks);
    if (!result.message.isEmpty()) shell::showWarning(result.message);
    return result.outcome;
}

} // namespace collections
