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

enum class SaveOutcome {
    Saved,
    NoLines,              // the voucher total is 0
    BadInput,             // no date, no usable number, an emptied number box on a change
    ReceiptNumberUsed,    // MAKDUR "E" and another voucher carries the receipt number
    DocumentNumberUsed,   // another voucher of the payment type carries the typed document number
    DepositTooSmall,      // the accepted deposit does not cover the voucher
    LinesNotOpen,         // a line was paid elsewhere, re-priced or picked twice: all rolled back
    VoucherGone,          // the voucher being changed is no longer one the screen may change
    Failed,               // a database error: all rolled back
};

struct SaveResult {
    SaveOutcome outcome = SaveOutcome::Failed;
    qint64 THSFISNO = 0;      // the saved voucher
    qint64 number = 0;        // the receipt or document number it carries
    bool numberDrawn = false; // a receipt number was drawn from GEN_MAKNO (it is not given back)
    Money total;              // the voucher total: its lines' TUTAR + KDV + GEC
    QStringList lines;        // the lines that could not be marked, as "year/period account"
    QString error;            // a database error's text
    bool saved() const { return outcome == SaveOutcome::Saved; }
};
// The message the screen shows for a result that is not Saved.
QString saveMessage(const SaveResult& result);

// The voucher total of picked rows: the sum of their TUTAR + KDV + GEC.
Money voucherTotal(const QList<PickedRow>& picked);

// The audit record of a save: section "TAHSİLAT", "Y" new or "D" change, the voucher and the
// number, and "Mükellef No:… ThsFişno:… Mak No:… Ödeme Türü:… Tarih:… Tutar:…".
shell::AuditRecord saveAuditRecord(const CollectionDraft& draft, qint64 THSFISNO, qint64 number, Money total);

// Test seams: run inside the unit, right after it starts and right after the lines are marked.
struct SaveHooks {
    std::function<void()> afterUnitStart;
    std::function<void()> afterMarks;
};

// KAYITISLEMI: the save of the collection screen's draft in one unit of work. It checks the
// draft (total, date, number box, deposit), takes the voucher and the receipt or document number,
// inserts or changes the TAHSIL row (a change locks it first and reads its guards again), frees
// the lines a change no longer picks, marks each picked line only while it is still open or
// already this voucher's and only at the amount and VAT that were picked, stores as the voucher
// total exactly what its lines now carry, writes the deposit movements and the audit record, and
// commits. Any line that could not be marked or freed rolls everything back. A drawn document
// number that another desk took at the same moment is drawn again. The writes on the voucher and
// its lines are the ledger's (ledger/payments.h).
SaveResult KAYITISLEMI(db::Connection& connection, const shell::GlobalSettings& settings, const CollectionDraft& draft,
                       const QDateTime& now, const SaveHooks& hooks = {});

} // namespace collections

// The screen's side of the save (F5 and F7 on TFRMTAHSIL, the receipt printer and its precheck)
// has long been reached through this header.
#include "collections/collection_save_screens.h"
