#pragma once

#include "collections/collection_voucher.h"
#include "common/money.h"
#include "shell/audit.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace db { class Connection; }
namespace shell { class GlobalSettings; }

namespace collections {

inline const QString kNoLinesMessage = QStringLiteral("DİKKAT! Tahsilat Hareketi Girmelisiniz");
inline const QString kSaveFailedMessage = QStringLiteral("Hata oluştuğundan kayıt işlemi yapılamadı..");
// Our own text: a receipt cannot take an amount below zero; a credit line is taken together with
// debts that cover it.
inline const QString kBelowZeroMessage = QStringLiteral(
    "DİKKAT! Tahsilat toplamı sıfırın altında olamaz. Alacak satırları, onları karşılayan borç satırlarıyla "
    "birlikte tahsil edilmelidir.");

enum class SaveOutcome {
    Saved,
    NoLines,              // the voucher total is 0
    BelowZero,            // the voucher total is below zero (credit lines without debts to cover them)
    BadInput,             // no date, no usable number, an emptied number box on a change
    ReceiptNumberUsed,    // MAKDUR "E" and another voucher carries the receipt number
    DocumentNumberUsed,   // another voucher of the payment type carries the typed document number
    DepositTooSmall,      // the accepted deposit does not cover the voucher
    LinesNotOpen,         // a line was paid elsewhere (or is being paid at another desk this
                          // moment), re-priced or picked twice: all rolled back
    VoucherGone,          // the voucher being changed is no longer one the screen may change
    Transferred,          // the voucher being changed went to accounting: it is frozen
    DepositShort,         // the deposit used is above the balance read under lock: all rolled back
    TaxpayerChanged,      // the taxpayer was deleted or renumbered, or his person's number changed,
                          // at another desk (error says why): nothing written
    DepositSpent,         // a change to a type that uses no deposit would take back what the voucher
                          // left on deposit, and a later voucher has spent it: nothing changed
    Failed,               // a database error: all rolled back
};

// Our own text: the deposit balance read again inside the save does not cover what the voucher
// uses of it (another desk spent it meanwhile); the balance now available follows.
inline const QString kDepositShortMessage = QStringLiteral("DİKKAT! Emanet bakiyesi yetersiz. Kullanılabilir emanet: ");

// Our own text: the change would take back a deposit another voucher has already used.
inline const QString kDepositSpentOnChangeMessage = QStringLiteral(
    "DİKKAT! Bu fişle bırakılan emanet başka bir tahsilatta kullanılmıştır. Ödeme türü emanet kullanmayan bir türe "
    "değiştirilemez; önce o tahsilat silinmeli veya iptal edilmeli..");

struct SaveResult {
    SaveOutcome outcome = SaveOutcome::Failed;
    qint64 THSFISNO = 0;      // the saved voucher
    qint64 number = 0;        // the receipt or document number it carries
    bool numberDrawn = false; // a receipt number was drawn from GEN_MAKNO (it is not given back)
    Money total;              // the voucher total: its lines' TUTAR + KDV + GEC
    QStringList lines;        // the lines that could not be marked, as "year/period account"
    Money depositAvailable;   // DepositShort: the taxpayer's deposit balance now available
    QString error;            // a database error's text
    QString reason;           // LinesNotOpen after another desk's row: the database layer's sentence
    bool saved() const { return outcome == SaveOutcome::Saved; }
};
// The message the screen shows for a result that is not Saved.
QString saveMessage(const SaveResult& result);

// The refusal of a save whose lines are no longer open, as the screen shows it: up to
// kNamedLines lines are named in the box, as they always were; more (a large holder's receipt
// picks thousands) are counted in the box and listed a line each in a window of their own
// (shell::showWarningWithRows) under kLinesNotOpenTitle, so the box stays whole on the screen.
// Any other result is its saveMessage, with no window.
struct SaveNote {
    QString text;
    QStringList rows;
};
inline constexpr int kNamedLines = 10;
inline const QString kLinesNotOpenTitle = QStringLiteral("Kaydedilemeyen Tahsilat Satırları");
SaveNote saveNote(const SaveResult& result);

// The voucher total of picked rows: the sum of their TUTAR + KDV + GEC.
Money voucherTotal(const QList<PickedRow>& picked);

// The audit record of a save: section "TAHSİLAT", "Y" new or "D" change, the voucher and the
// number, and "Mükellef No:… ThsFişno:… Mak No:… Ödeme Türü:… Tarih:… Tutar:…".
shell::AuditRecord saveAuditRecord(const CollectionDraft& draft, qint64 THSFISNO, qint64 number, Money total);

// Test seams: run inside the unit, right after it starts, right after the deposit balance is
// read under lock, and right after the lines are marked.
struct SaveHooks {
    std::function<void()> afterUnitStart;
    std::function<void()> afterDepositLock;
    std::function<void()> afterMarks;
};

// KAYITISLEMI: the save of the collection screen's draft in one unit of work. It checks the
// draft (total, date, number box, deposit), takes the voucher and the receipt or document number,
// inserts or changes the TAHSIL row (a change locks it first and reads its guards again: a
// voucher sent to accounting meanwhile is refused), reads the taxpayer's deposit balance again
// under lock when the voucher uses a deposit (a use above it is refused with the balance now
// available), frees the lines a change no longer picks, marks each picked line only while it is
// still open or already this voucher's and only at the amount and VAT that were picked (a line
// another desk is paying at this moment is refused by name like one already paid), stores as the
// voucher total exactly what its lines now carry, writes the deposit movements and the audit
// record, and commits. Any line that could not be marked or freed rolls everything back; so does
// a row another desk held or changed meanwhile, whichever statement met it, and either is the
// refusal naming the lines (those another voucher took, or all picked while the other desk is
// still at them). A drawn
// document number that another desk took at the same moment is drawn again, and so is the whole
// unit when another desk held the deposit rows. The writes on the voucher and its lines are the
// ledger's (ledger/payments.h).
SaveResult KAYITISLEMI(db::Connection& connection, const shell::GlobalSettings& settings, const CollectionDraft& draft,
                       const QDateTime& now, const SaveHooks& hooks = {});

// A receipt number drawn for a save that did not use it stays with the screen for its next save;
// when the screen closes without using it, the number goes to the audit log, so that every gap
// in the receipt numbers is explained: section "TAHSİLAT", action "S", the taxpayer and the
// number, "KULLANILMAYAN MAKBUZ NO <number> Mükellef No:<MUKNO>". Its own unit; written with the
// audit off too. A change that takes a receipt number off its voucher (another payment type,
// another number) writes the same record in its unit.
shell::AuditRecord unusedReceiptAuditRecord(qint64 MAKNO, qint64 MUKNO);
void logUnusedReceiptNumber(db::Connection& connection, const shell::GlobalSettings& settings, qint64 MAKNO,
                            qint64 MUKNO, const QDateTime& now);

} // namespace collections

// The screen's side of the save (F5 and F7 on TFRMTAHSIL, the receipt printer and its precheck)
// has long been reached through this header.
#include "collections/collection_save_screens.h"
