/*
 * Wraps the deletion of a voucher in the clerk's questions and warnings. A general question comes
 * first, then the check, which refuses, asks a second question or lets the deletion run, and last
 * the message of the outcome.
 */
#include "accruals/voucher_deletion.h"

#include "shell/messages.h"

namespace accruals {

// The deletion engine judges and deletes; the questions and messages are the screens' part.
DeletionOutcome deleteVoucherAsked(db::Connection& connection, const shell::GlobalSettings& settings,
                                   const DeletionRequest& request, const QDateTime& now,
                                   const std::function<void()>& afterUnitStart)
{
    if (!shell::askYesNo(kDeleteQuestion)) return DeletionOutcome::NotConfirmed;
    const DeletionCheck check = checkDeletion(connection, settings, request);
    bool declaredConfirmed = false;
    switch (check.step) {
    case DeletionStep::Refuse:
        if (!check.text.isEmpty()) shell::showWarning(check.text);
        return check.outcome;
    case DeletionStep::AskDeclared:
        if (!shell::askYesNo(check.text)) return DeletionOutcome::DeclaredNotConfirmed;
        // Tells executeDeletion that the second question was answered with yes; it stays false
        // when the check did not ask it.
        declaredConfirmed = true;
        break;
    case DeletionStep::Delete: break;
    }
    QString reason;
    const DeletionOutcome outcome =
        executeDeletion(connection, settings, request, declaredConfirmed, now, afterUnitStart, &reason);
    QString message = deletionMessage(outcome);
    // The reason only goes under a message, so an outcome without text shows nothing.
    if (!message.isEmpty() && !reason.isEmpty()) message += QLatin1Char('\n') + reason;
    if (!message.isEmpty()) shell::showWarning(message);
    return outcome;
}

} // namespace accruals
