#pragma once

#include "rescheduling/archive.h"
#include "rescheduling/schedule_undo.h"

#include <QList>
#include <QString>
#include <optional>

namespace db { class Connection; }

namespace rescheduling {

// The year guard of the schedule undo's restores (the deletion and the cancellation against
// payments): archived lines whose declarations have their year carried by another voucher now (a
// re-accrual or a new declaration run made while the schedule held the lines) would charge that
// year twice if they went back. Asked inside the undo's unit, on the rows it is about to restore
// (ledger::yearCarriedElsewhere); a refusal is Refused with its warning and changes nothing.
std::optional<UndoRun> carriedYearRefusal(db::Connection& connection, const QList<ArchiveRow>& rows);

// "%1" is where the year's tax is (ledger::carrierText).
inline const QString kScheduleYearCarried =
    QStringLiteral("DİKKAT! Bu yılın vergisi %1 bulunmaktadır. Eski tahakkuklar geri yüklenemez..");

} // namespace rescheduling
