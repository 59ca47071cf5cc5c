#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace db { class Connection; }

namespace collections {

// The numbers a collection voucher carries besides its own: a receipt number (MAKNO) for
// "Nakit" and "Kredi Kartı", from GEN_MAKNO or typed, and a document number (BELGENO) for every
// other payment type, the highest of its type plus one or typed. Document numbers count over
// every revenue type, as the sibling programs share the office's stationery.

inline const QString kReceiptUsedMessage = QStringLiteral("DİKKAT! Bu Makbuz Numarası Kullanılmıştır..");
inline const QString kDocumentUsedMessage = QStringLiteral("DİKKAT! Bu Belge Numarası Kullanılmıştır..");

// The number box as typed: nothing for an empty box, 0 for text that is no usable number (not
// only digits, 0, or too large for the column), else the number.
std::optional<qint64> readNumberBox(const QString& text);

// Whether a voucher of any revenue type other than this system's voucher `ownTHSFISNO` (0: none)
// carries the receipt number.
bool receiptNumberInUse(db::Connection& connection, qint64 MAKNO, qint64 ownTHSFISNO);
// Whether a voucher of the payment type (any revenue type) other than this system's voucher
// `ownTHSFISNO` carries the document number.
bool documentNumberInUse(db::Connection& connection, const QString& ODTUR, qint64 BELGENO, qint64 ownTHSFISNO);
// The next document number of the payment type: the highest in use (every revenue type) plus
// one; 1 for the first. Taken inside the unit that inserts it; the unique key stops a number
// another desk took at the same moment.
qint64 nextDocumentNumber(db::Connection& connection, const QString& ODTUR);

// The unique key of document numbers: one voucher per payment type and document number above 0.
// Firebird 3 has no partial index, so the key is an expression that is NULL for BELGENO 0.
inline const QString kDocumentKeyName = QStringLiteral("XTHS9");
bool documentNumberKeyExists(db::Connection& connection);
// The payment type and document number pairs held by more than one voucher ("B/17"), at most
// `limit` of them.
QStringList duplicateDocumentNumbers(db::Connection& connection, int limit = 20);
// Makes the key on a file that lacks it. A file whose vouchers already share document numbers
// keeps them and stays without the key; the pairs are returned so they can be reported.
struct DocumentKeyResult {
    bool exists = false;            // the key is there now
    QStringList duplicates;         // why it could not be made
};
DocumentKeyResult ensureDocumentNumberKey(db::Connection& connection);
// Whether a database error is the key refusing a second voucher with the same document number.
bool isDocumentKeyViolation(const QString& errorText);

// --- receipt numbers drawn and used by no voucher ---
//
// Every number drawn from GEN_MAKNO ends as exactly one of: on a voucher (TAHSIL.MAKNO, the
// cancelled ones included), recorded as unused in MAKBOS (when, who, at which desk, for which
// taxpayer and why), or wound back (above the generator's value). A number is recorded the moment
// it is left without a voucher, whatever the audit setting: a save that drew it and stopped, a
// change that took it off its voucher, a deletion. A number that goes onto a voucher again (the
// screen's next save, a change back to it) leaves MAKBOS in that save's unit, and a rewind takes
// the number it winds back with it.

// Why a number is unused, as MAKBOS.NEDEN keeps it.
inline const QString kUnusedSaveStopped = QStringLiteral("KAYIT YAPILAMADI");
inline const QString kUnusedScreenClosed = QStringLiteral("EKRAN KAPATILDI");
inline const QString kUnusedNumberChanged = QStringLiteral("FİŞİN NUMARASI DEĞİŞTİ");
inline const QString kUnusedVoucherDeleted = QStringLiteral("FİŞ SİLİNDİ");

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
// The office's gap check over the numbers drawn above `base` up to the generator's value: those
// on no voucher and not recorded as unused, and those recorded as unused that a voucher carries.
struct ReceiptGaps {
    QList<qint64> unexplained;
    QList<qint64> recordedButUsed;
    bool clean() const { return unexplained.isEmpty() && recordedButUsed.isEmpty(); }
};
ReceiptGaps receiptNumberGaps(db::Connection& connection, qint64 base);
// Whether the database has MAKBOS (the schema step that makes it has run).
bool unusedReceiptTableExists(db::Connection& connection);
void ensureUnusedReceiptTable(db::Connection& connection);

} // namespace collections
