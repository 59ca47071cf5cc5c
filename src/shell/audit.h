#pragma once

#include "platform/db/connection.h"
#include "shell/global_settings.h"

#include <QDateTime>

namespace shell {

// The audit record of an operation. It is part of the unit of work it records: the caller fills
// the AuditBuffer of the global settings and calls IZLKAYIT inside its own db::Transaction just
// before committing, so the work and its record are committed or rolled back together:
//
//     db::Transaction unit(DM().main());
//     ... the work ...
//     auto& a = globalSettings().AuditBuffer;
//     a.ACIK = "..."; a.BOLUM = "TAHAKKUK"; a.TUR = "Y"; a.KAYNO1 = voucher; a.KAYNO2 = 0;
//     IZLKAYIT();
//     unit.commit();
//
// With IZL not "E" nothing is written. A failing insert raises db::DbError, which rolls the
// caller's unit back and is shown by the handler boundary: no work is left without its record.
// Outside a unit the row is written in a short unit of its own.
//
// The row: PRG "2", TARIH and SAAT of `at`, USR and ADSOY the logged-in user's login and full
// name (both empty without a login), ACIK cut to 150 and BOLUM to 10 characters, TUR, KAYNO1,
// KAYNO2.
void IZLKAYIT(db::Connection& connection, const QDateTime& at, const GlobalSettings& settings);
// The same on the main connection, now, with the program's global settings.
void IZLKAYIT();

// Widths of the audit row's texts, in characters.
inline constexpr int kAuditDescriptionWidth = 150;
inline constexpr int kAuditSectionWidth = 10;

} // namespace shell
