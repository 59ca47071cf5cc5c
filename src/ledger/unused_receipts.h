#pragma once

#include <QDateTime>
#include <QString>

namespace db { class Connection; }

// --- receipt numbers drawn and used by no voucher ---
//
// Every number drawn from GEN_MAKNO ends as exactly one of: on a voucher (TAHSIL.MAKNO, the
// cancelled ones included), recorded as unused in MAKBOS (when, who, at which desk, for which
// taxpayer and why), or wound back (above the generator's value). A number is recorded the moment
// it is left without a voucher, whatever the audit setting: a save that drew it and stopped, a
// change that took it off its voucher, a deletion, the database check's resynchronisation that
// moves the generator past numbers nobody drew. A number that goes onto a voucher again (the
// screen's next save, a change back to it) leaves MAKBOS in that save's unit, and a rewind takes
// the number it winds back with it. The desk (collections/collection_numbers.h) and the database
// check record through these.
namespace ledger {

// Why a number is unused, as MAKBOS.NEDEN keeps it.
inline const QString kUnusedSaveStopped = QStringLiteral("KAYIT YAPILAMADI");
inline const QString kUnusedScreenClosed = QStringLiteral("EKRAN KAPATILDI");
inline const QString kUnusedNumberChanged = QStringLiteral("FİŞİN NUMARASI DEĞİŞTİ");
inline const QString kUnusedVoucherDeleted = QStringLiteral("FİŞ SİLİNDİ");
// The generator moved past the number to the highest receipt in use (a number typed ahead of it).
inline const QString kUnusedPassedByCheck = QStringLiteral("GENERATÖR KONTROLÜNDE ATLANDI");

struct UnusedReceipt {
    qint64 MAKNO = 0;
    qint64 MUKNO = 0;
    int VEZNO = 0;
    int USRNO = 0;
    QString why;
};
// Inside the caller's unit: records the number as unused (once: a number already recorded keeps
// its first record).
void recordUnusedReceipt(db::Connection& connection, const UnusedReceipt& unused, const QDateTime& now);
// Inside the caller's unit: the number is on a voucher again, or wound back; its record as
// unused goes.
void dropUnusedReceipt(db::Connection& connection, qint64 MAKNO);
// Inside the caller's unit: every number above `after` up to `upTo` that no voucher carries is
// recorded as unused for `why` (the numbers a generator set forward to `upTo` passes over).
// Returns how many were recorded now.
qint64 recordPassedReceipts(db::Connection& connection, qint64 after, qint64 upTo, const QString& why,
                            const QDateTime& now);

} // namespace ledger
