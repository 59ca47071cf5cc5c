// The undo commands of the schedule lists: they ask the questions and show what the engine
// (schedule_undo.cpp) says came of its units, in the order the screens have always shown them.

#include "rescheduling/schedule_undo.h"

#include "shell/messages.h"

namespace rescheduling {

namespace {

// Shows the engine's notice and hands on its result.
UndoResult shown(const UndoRun& run)
{
    switch (run.notice) {
    case UndoNotice::None: break;
    case UndoNotice::Warning: shell::showWarning(run.text); break;
    case UndoNotice::Information: shell::showInformation(run.text); break;
    case UndoNotice::UnexpectedError: shell::showUnexpectedError(run.text); break;
    }
    return run.result;
}

} // namespace

UndoResult deleteSchedule(const UndoContext& ctx, const UndoRow& row)
{
    if (const auto stop = undoRefusal(row)) return shown(*stop);
    if (!shell::askYesNo(deleteQuestion(row.member))) return {UndoOutcome::Declined, UndoMethod::None, {}, true};
    const UndoRun run = runScheduleDeletion(ctx, row);
    if (!run.offerConversion) return shown(run);
    // No archive rows: nothing can be put back, so the unpaid instalments may become an
    // ordinary voucher instead.
    shown(run);
    if (!shell::askYesNo(conversionQuestion(row.member))) return {UndoOutcome::Declined, UndoMethod::None, {}, false};
    UndoResult converted = convertSchedule(ctx, row);
    converted.requery = false;
    return converted;
}

UndoResult convertSchedule(const UndoContext& ctx, const UndoRow& row)
{
    return convertScheduleAsSeen(ctx, row, nullptr);
}

UndoResult convertScheduleAsSeen(const UndoContext& ctx, const UndoRow& row, const ScheduleTotals* seen)
{
    if (const auto stop = undoRefusal(row)) return shown(*stop);
    return shown(runScheduleConversion(ctx, row, seen));
}

UndoResult cancelSchedule(const UndoContext& ctx, const UndoRow& row)
{
    if (const auto stop = undoRefusal(row)) return shown(*stop);
    const CancelChoice choice = chooseCancellation(ctx, row);
    if (choice.stop) return shown(*choice.stop);
    if (!choice.warning.isEmpty()) shell::showWarning(choice.warning);
    if (choice.method == UndoMethod::AgainstPayments) {
        if (!shell::askYesNo(choice.question)) return {UndoOutcome::Declined, UndoMethod::AgainstPayments, {}, true};
        return shown(runScheduleCancellation(ctx, row, choice.totals));
    }
    if (!shell::askYesNo(choice.question)) return {UndoOutcome::Declined, UndoMethod::Conversion, {}, false};
    return convertScheduleAsSeen(ctx, row, &choice.totals);
}

} // namespace rescheduling
