/*
 * Asks the ledger whether another voucher carries the year of the given archive rows and turns a
 * yes into a refusal ready to be shown.
 */
#include "rescheduling/schedule_undo_years.h"

#include "ledger/carried_years.h"

namespace rescheduling {

std::optional<UndoRun> carriedYearRefusal(db::Connection& connection, const QList<ArchiveRow>& rows)
{
    const ledger::CarriedYear carried = ledger::yearCarriedElsewhere(connection, rows);
    // An empty return means no objection, and the caller may go on.
    if (!carried.carried()) return std::nullopt;
    UndoRun run;
    run.result = {UndoOutcome::Refused, UndoMethod::None, {}, false};
    run.notice = UndoNotice::Warning;
    run.text = kScheduleYearCarried.arg(ledger::carrierText(carried));
    return run;
}

} // namespace rescheduling
