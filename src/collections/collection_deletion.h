#pragma once

#include "common/money.h"
#include "shell/audit.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

namespace db { class Connection; }
namespace shell { class GlobalSettings; }

namespace collections {

// Undoing a collection voucher from the list views: "Sil (F10)" / "F10-Sil" deletes it, the
// grid item "Makbuz İptal" cancels its receipt. Both free every line the voucher paid wholly
// (THSFISNO, MAKNO, BELGENO and the charge GEC to 0), clear the TAKSIT rows of an instalment
// collection, remove its deposit movements, and write their audit record in the same unit.

// The screen a command comes from; it decides the audit prefix of a deletion.
enum class UndoPlace {
    List,         // TFRMTHSLST
    List1,        // TFRMTHSLST1
    List2,        // TFRMTHSLST2
    SmallScreen,  // TFRMTAHS
};

// The voucher row selected in the calling screen. `selected` false: no row is selected.
struct UndoRequest {
    bool selected = true;
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    qint64 THSFISNO = 0;
    qint64 MAKNO = 0;
    QDate TARIH;
    Money TUTAR;
    QString VEZ;
    QString THSTUR;
    UndoPlace place = UndoPlace::List;
};

enum class UndoOutcome {
    Nothing,          // no row selected, or a kind that cannot be cancelled
    NoRight,          // "Dikkat! İşlem Yetkiniz Yoktur.."
    DeskVoucher,      // the desk's messages
    Transferred,      // "DİKKAT! Bu fiş Muhasebeye Aktarılmıştır. Silemezsiniz.."
    AlreadyCancelled, // "İptal İşlemini Tekrar Yapamazsınız.."
    NotConfirmed,     // No to the question
    Done,
    Failed,           // "DİKKAT! Bilinmeyen bir hatadan dolayı silme işlemi gerçkleşmedi..."
};

inline const QString kCollectionRightCode = QStringLiteral("121");
inline const QString kDeskDeleteMessage = QStringLiteral("DİKKAT! Vezneden Yapılan Tahsilatı Silemezsiniz.");
inline const QString kDeskCancelMessage = QStringLiteral("DİKKAT! Vezneden Yapılan Tahsilat İptal Edilemez.");
inline const QString kTransferredDeleteMessage = QStringLiteral("DİKKAT! Bu fiş Muhasebeye Aktarılmıştır. Silemezsiniz..");
inline const QString kCancelAgainMessage = QStringLiteral("İptal İşlemini Tekrar Yapamazsınız..");
inline const QString kNoUndoRightMessage = QStringLiteral("Dikkat! İşlem Yetkiniz Yoktur..");
inline const QString kDeleteCollectionQuestion = QStringLiteral("DİKKAT!  Bu Tahsilat Fişi Silinecektir. Onaylıyormusunuz");
inline const QString kCancelCollectionQuestion =
    QStringLiteral("DİKKAT!  Bu Tahsilat Fişi İptal Edilecektir. Onaylıyormusunuz");
inline const QString kUndoFailedMessage = QStringLiteral("DİKKAT! Bilinmeyen bir hatadan dolayı silme işlemi gerçkleşmedi...");
inline const QString kRewindFailedMessage = QStringLiteral("DİKKAT! Makbuz numarası geri alınamadı..");

// The audit records, from the voucher as it was read in the unit.
shell::AuditRecord deletionAuditRecord(UndoPlace place, qint64 MUKNO, qint64 THSFISNO, qint64 MAKNO, const QDate& TARIH,
                                       Money TUTAR);
shell::AuditRecord cancellationAuditRecord(qint64 MUKNO, qint64 THSFISNO, qint64 MAKNO, const QDate& TARIH, Money TUTAR);

// Test seams: `afterUnitStart` runs inside the unit once it has begun; `beforeRewind` runs after
// the deletion committed, just before the receipt generator is stepped back (a throw there is a
// failed rewind).
struct UndoHooks {
    std::function<void()> afterUnitStart;
    std::function<void()> beforeRewind;
};

// The result of a deletion besides its outcome: whether GEN_MAKNO was stepped back.
struct DeletionResult {
    UndoOutcome outcome = UndoOutcome::Nothing;
    bool rewound = false;
    bool rewindFailed = false;
};

// The delete command: the right (S of 121 with logins on), the desk and transfer guards, the
// question, then in one unit on the locked voucher row its guards again, the lines freed, the
// TAKSIT rows of a "T" voucher cleared, the deposit movements removed, the row deleted, the audit
// record; after the commit the receipt rewind (rewindReceiptNumber). Messages through the shell.
DeletionResult deleteCollection(db::Connection& connection, const shell::GlobalSettings& settings,
                                const UndoRequest& request, const QDateTime& now, const UndoHooks& hooks = {});

// "Makbuz İptal": already cancelled, the right (S of 121 "E" with logins on), the desk guard,
// the question, then in one unit on the locked row: an IPTAL row per freed line (per TAKSIT row
// of a "T" voucher), the lines and TAKSIT rows freed, the deposit movements removed, the voucher
// kept as "İ" / "İPTAL" / 0, the audit record. GEN_MAKNO stays.
UndoOutcome cancelReceipt(db::Connection& connection, const shell::GlobalSettings& settings, const UndoRequest& request,
                          const QDateTime& now, const UndoHooks& hooks = {});

// The receipt rewind after a deletion: GEN_MAKNO steps back by one only when the deleted receipt
// number is its current value, cashier desks are not in use and no other connection is attached
// to the database (any of them could have drawn a number meanwhile). True when it stepped back.
bool rewindReceiptNumber(db::Connection& connection, const shell::GlobalSettings& settings, qint64 deletedMAKNO);

} // namespace collections
