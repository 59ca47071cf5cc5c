/*
 * Connects the delete and cancel commands of the list screens to the undo functions. On each use a
 * callback turns the selected row into an UndoRow, makes a new context and calls deleteSchedule or
 * cancelSchedule. Restructuring rows go through withLaw first, which can change the law held in
 * the shared settings. The callbacks keep references to the settings and the data module, so both
 * must outlive the installed commands.
 */
#include "rescheduling/schedule_undo_registration.h"

#include "rescheduling/rescheduling_api.h"
#include "rescheduling/restructuring_list_api.h"
#include "rescheduling/schedule_undo.h"
#include "shell/global_settings.h"
#include "shell/undm.h"

#include <QDateTime>

namespace rescheduling {

namespace {

UndoRow planRow(const PlanKey& key)
{
    UndoRow row;
    row.member = ScheduleMember::PlanList;
    row.TUR = key.TUR;
    row.TEKSICNO = key.TEKSICNO;
    row.MUKNO = key.MUKNO;
    row.scheduleNo = key.TAKFISNO;
    row.TARIH = key.TARIH;
    row.name = key.name;
    row.amount = key.BORC;
    return row;
}

UndoRow restructuringRow(const RestructuringRow& r)
{
    UndoRow row;
    // Any screen kind other than the taxpayer-centred one is treated as the by-law list, so a new
    // kind would need its own case here.
    row.member = r.screen == RestructuringScreenKind::TaxpayerCentred ? ScheduleMember::RestructuringTaxpayer
                                                                       : ScheduleMember::RestructuringByLaw;
    row.TUR = r.TUR;
    row.TEKSICNO = r.TEKSICNO;
    row.MUKNO = r.MUKNO;
    row.scheduleNo = r.YFISNO;
    row.TARIH = r.TARIH;
    row.name = r.name;
    row.amount = r.TUTAR;
    row.accountTicked = r.accountTicked;
    row.CurrentLawNo = r.CurrentLawNo;
    return row;
}

// The taxpayer-centred screen hands no law: KANUNBIL sets the law in use from the
// restructuring's date; when no window holds the date the law in use keeps what it held.
UndoRow withLaw(shell::GlobalSettings& globals, UndoRow row)
{
    if (row.member != ScheduleMember::RestructuringTaxpayer || !row.CurrentLawNo.isEmpty()) return row;
    const QString lawNo = lawOfRestructuringDate(row.TARIH);
    if (!lawNo.isEmpty()) globals.CurrentLawNo = lawNo;
    // Read after the possible assignment: the row gets the law just found for its date or, when
    // none was found, the one already in the settings.
    row.CurrentLawNo = globals.CurrentLawNo;
    return row;
}

} // namespace

void registerScheduleUndo(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    // Called anew for each command, so the context carries the moment of the command and not that
    // of the registration.
    const auto context = [&globals, &dm] {
        return UndoContext{dm.main(), globals, QDateTime::currentDateTime(), {}};
    };
    setPlanUndoCommands([context](const PlanKey& key) { deleteSchedule(context(), planRow(key)); },
                        [context](const PlanKey& key) { cancelSchedule(context(), planRow(key)); });
    setRestructuringUndoCommands(
        [context, &globals](const RestructuringRow& r) {
            deleteSchedule(context(), withLaw(globals, restructuringRow(r)));
        },
        [context, &globals](const RestructuringRow& r) {
            cancelSchedule(context(), withLaw(globals, restructuringRow(r)));
        });
}

} // namespace rescheduling
