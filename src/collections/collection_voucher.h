#pragma once

#include "ledger/ledger.h"
#include "collections/collection_picking.h"
#include "common/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace db { class Connection; }

namespace collections {

// A stored collection voucher (TAHSIL row of revenue type "2").
struct CollectionVoucher {
    qint64 THSFISNO = 0;
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    QDate TARIH;
    QString ODTUR;
    QString DUZ;
    QString ACIK;
    int VEZNO = 0;
    QString SERI;
    int USRNO = 0;
    Money TUTAR;
    qint64 MAKNO = 0;
    qint64 BELGENO = 0;
    QString THSTUR;
    QString VEZ;
    qint64 IRSNO = 0;
};

// The voucher of the registry number and voucher number; nothing when there is none.
std::optional<CollectionVoucher> loadCollectionVoucher(db::Connection& connection, qint64 TEKSICNO, qint64 THSFISNO);

// A voucher transferred to accounting (IRSNO above 0) is frozen: it opens read-only and no save
// changes it; its cancellation is reversed in the next transfer instead.
inline const QString kTransferredChangeMessage = QStringLiteral("DİKKAT! Bu fiş Muhasebeye Aktarılmıştır. Değiştiremezsiniz..");
inline bool transferred(const CollectionVoucher& voucher) { return voucher.IRSNO > 0; }

// The voucher the collection screen may open as a change: one of this system's normal vouchers
// (changeableOnCollectionScreen), transferred or not (a transferred one opens read-only); any
// other, like a missing one, gives nothing.
std::optional<CollectionVoucher> voucherForChange(db::Connection& connection, qint64 TEKSICNO, qint64 THSFISNO);

// The ledger lines the voucher paid (TUR "2", the taxpayer's registry and taxpayer number), by
// line number, with the charges collected.
QList<ledger::LedgerLine> collectedLines(db::Connection& connection, qint64 TEKSICNO, qint64 MUKNO,
                                           qint64 THSFISNO);

// What the screen hands to its save ("F5-Kayıt", "F7-Fiş Yazdır"): the mode, the numbers it works
// on, the header as typed and the picked lines with their totals.
struct CollectionDraft {
    bool isNew = true;
    qint64 MUKNO = 0;
    qint64 TEKSICNO = 0;
    qint64 THSFISNO = 0;          // the voucher being changed; 0 for a new one
    qint64 scratchNo = 0;
    QString dateText;             // " Fiş Tarihi" as typed
    QDate TARIH;                  // the date it reads as; invalid when it reads as none
    QString ACIK;
    QString DUZ;
    int VEZNO = 0;
    QString SERI;
    int paymentIndex = 0;         // " Ödeme Türü"
    QString ODTUR;
    QString numberText;           // the number box as typed
    Money deposit;                // the deposit amount ("Emanet"): DepositTotal of the dialog
    Money depositSent;            // what the dialog put on deposit now (" Gönderilen Tutar")
    QString depositText;          // the dialog's " Açıklama"
    QList<PickedRow> picked;
    PickedTotals totals;
};

} // namespace collections
