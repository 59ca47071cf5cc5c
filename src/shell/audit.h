#pragma once

#include <QString>

class QDateTime;
namespace db { class Connection; }

namespace shell {

class GlobalSettings;

// What one audit row records about an operation.
struct AuditRecord {
    QString ACIK;      // what was done; cut to 150 characters when written
    QString BOLUM;     // section; cut to 10 characters when written
    QString TUR;       // "Y" new, "D" change, "S" delete
    qint64 KAYNO1 = 0; // main record number
    qint64 KAYNO2 = 0; // second record number or 0
};

// The audit record of an operation. It is part of the unit of work it records: the caller
// passes the record to IZLKAYIT inside its own db::Transaction just before committing, so the
// work and its record are committed or rolled back together:
//
//     db::Transaction unit(DM().main());
//     ... the work ...
//     IZLKAYIT({"Mük No:15 Fiş No:2001", "TAHAKKUK", "Y", 15, 2001});
//     unit.commit();
//
// With IZL not "E" nothing is written. A failing insert raises db::DbError, which rolls the
// caller's unit back and is shown by the handler boundary: no work is left without its record.
// Outside a unit the row is written in a short unit of its own.
//
// The row: PRG "2", TARIH and SAAT of `at`, USR and ADSOY the logged-in user's login and full
// name (both empty without a login), ACIK cut to 150 and BOLUM to 10 characters, TUR, KAYNO1,
// KAYNO2.
void IZLKAYIT(db::Connection& connection, const QDateTime& at, const GlobalSettings& settings,
              const AuditRecord& record);
// The same on the main connection, now, with the program's global settings.
void IZLKAYIT(const AuditRecord& record);
// Writes the record whatever IZL says: for the records that explain a gap in a number sequence
// kept by law (a receipt number never used), which must be there even with the audit off.
void writeAuditRecord(db::Connection& connection, const QDateTime& at, const GlobalSettings& settings,
                      const AuditRecord& record);

// Widths of the audit row's texts, in characters.
inline constexpr int kAuditDescriptionWidth = 150;
inline constexpr int kAuditSectionWidth = 10;

} // namespace shell
