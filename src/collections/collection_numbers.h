#pragma once

#include "ledger/unused_receipts.h"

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
// The rule of what becomes of every number drawn from GEN_MAKNO, with the reasons MAKBOS.NEDEN
// keeps, is the ledger's (ledger/unused_receipts.h), which the database check records through too.
using ledger::dropUnusedReceipt;
using ledger::kUnusedNumberChanged;
using ledger::kUnusedSaveStopped;
using ledger::kUnusedScreenClosed;
using ledger::kUnusedVoucherDeleted;
using ledger::recordUnusedReceipt;
using ledger::UnusedReceipt;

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
