#pragma once

#include "common/money.h"
#include "shell/right_codes.h"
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
    // The user was told that the voucher went to accounting and that its cancellation will be
    // reversed in the next transfer, and went on.
    bool transferredAcknowledged = false;
};

// The request for a listed voucher row (THSFISNO, MAKNO, TARIH, TUTAR, VEZ, THSTUR) of the
// taxpayer and registry numbers given, from the screen named by `place`.
template <class Row>
UndoRequest undoRequestOf(const Row& r, qint64 TEKSICNO, qint64 MUKNO, UndoPlace place)
{
    UndoRequest u;
    u.TEKSICNO = TEKSICNO;
    u.MUKNO = MUKNO;
    u.THSFISNO = r.THSFISNO;
    u.MAKNO = r.MAKNO;
    u.TARIH = r.TARIH;
    u.TUTAR = r.TUTAR;
    u.VEZ = r.VEZ;
    u.THSTUR = r.THSTUR;
    u.place = place;
    return u;
}

enum class UndoOutcome {
    Nothing,          // no row selected, or a kind that cannot be cancelled
    NoRight,          // "Dikkat! İşlem Yetkiniz Yoktur.."
    DeskVoucher,      // the desk's messages
    Transferred,      // "DİKKAT! Bu fiş Muhasebeye Aktarılmıştır. Silemezsiniz.."
    AlreadyCancelled, // "İptal İşlemini Tekrar Yapamazsınız.."
    NotConfirmed,     // No to the question
    Done,
    Failed,           // "DİKKAT! Bilinmeyen bir hatadan dolayı silme işlemi gerçkleşmedi..." and, on
                      // a line of its own, why (the database layer's sentence, or the voucher gone)
    TransferredMeanwhile, // sent to accounting after the question was asked: asked again next time
    DepositSpent,     // what the voucher left on deposit was spent by a later voucher
};

inline const QString& kCollectionRightCode = shell::right_code::kCollections;
inline const QString kDeskDeleteMessage = QStringLiteral("DİKKAT! Vezneden Yapılan Tahsilatı Silemezsiniz.");
inline const QString kDeskCancelMessage = QStringLiteral("DİKKAT! Vezneden Yapılan Tahsilat İptal Edilemez.");
inline const QString kTransferredDeleteMessage = QStringLiteral("DİKKAT! Bu fiş Muhasebeye Aktarılmıştır. Silemezsiniz..");
inline const QString kCancelAgainMessage = QStringLiteral("İptal İşlemini Tekrar Yapamazsınız..");
inline const QString kNoUndoRightMessage = QStringLiteral("Dikkat! İşlem Yetkiniz Yoktur..");
inline const QString kDeleteCollectionQuestion = QStringLiteral("DİKKAT!  Bu Tahsilat Fişi Silinecektir. Onaylıyormusunuz");
inline const QString kCancelCollectionQuestion =
    QStringLiteral("DİKKAT!  Bu Tahsilat Fişi İptal Edilecektir. Onaylıyormusunuz");
inline const QString kCancelTransferredQuestion = QStringLiteral(
    "Bu fiş Muhasebeye Aktarılmıştır. İptal edilirse bir sonraki aktarımda ters kayıt yapılacaktır. Devam edilsin mi?");
// Our own text: the voucher went to accounting between the question and the cancellation.
inline const QString kTransferredMeanwhileMessage = QStringLiteral(
    "DİKKAT! Bu fiş bu arada Muhasebeye Aktarıldı. İptal etmek için işlemi tekrarlayınız.");
// Our own text: taking the voucher's deposit back would leave the taxpayer's deposit below zero.
inline const QString kDepositSpentMessage = QStringLiteral(
    "DİKKAT! Bu fişle bırakılan emanet sonraki bir tahsilatta kullanılmıştır. Önce o tahsilat silinmeli veya iptal edilmeli..");
inline const QString kUndoFailedMessage = QStringLiteral("DİKKAT! Bilinmeyen bir hatadan dolayı silme işlemi gerçkleşmedi...");
inline const QString kRewindFailedMessage = QStringLiteral("DİKKAT! Makbuz numarası geri alınamadı..");
// Our own text, the line under kUndoFailedMessage when the voucher was gone by the time the unit
// reached it (another desk deleted it).
inline const QString kVoucherGoneReason =
    QStringLiteral("Bu fiş başka bir kullanıcı tarafından silinmiş. Listeyi yenileyip kontrol edin.");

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

// Before a command asks: nothing to do (no row selected), a refusal with its warning, or a
// command that may go on once the user says Yes to `question`.
struct UndoCheck {
    UndoOutcome outcome = UndoOutcome::Nothing;  // the refusal; Nothing when no row is selected
    QString message;                              // the refusal's warning
    QString question;                             // set when the command may go on
    bool mayGoOn() const { return !question.isEmpty(); }
};

// The result of an undo once confirmed, with the warning its command shows (empty: none).
struct UndoResult {
    UndoOutcome outcome = UndoOutcome::Nothing;
    QString message;
};

// The result of a deletion besides its outcome: whether GEN_MAKNO was stepped back, and the
// warning of a refusal or failure inside the unit or of a failed rewind (empty: none).
struct DeletionResult {
    UndoOutcome outcome = UndoOutcome::Nothing;
    bool rewound = false;
    bool rewindFailed = false;
    QString message;
};

// The deletion's checks before its question: the right (S of 121 with logins on), the desk and
// the transfer guard (read from the stored row).
UndoCheck checkDeletion(db::Connection& connection, const shell::GlobalSettings& settings, const UndoRequest& request);
// The deletion once confirmed, in one unit on the locked voucher row: its guards again, the lines
// freed, the TAKSIT rows of a "T" voucher cleared, the deposit movements removed (refused with
// DepositSpent when a later voucher spent what this one left on deposit), the row deleted, the audit record; after the commit the receipt rewind (rewindReceiptNumber). It shows
// nothing: the result carries the warning.
DeletionResult runDeletion(db::Connection& connection, const shell::GlobalSettings& settings, const UndoRequest& request,
                           const QDateTime& now, const UndoHooks& hooks = {});

// The cancellation's checks before its question: already cancelled, the right (S of 121 "E" with
// logins on), the desk guard.
UndoCheck checkCancellation(const shell::GlobalSettings& settings, const UndoRequest& request);
// The same, and for a voucher sent to accounting (read from the stored row) the question is
// kCancelTransferredQuestion (No by default): its cancellation is reversed in the next transfer.
// `transferred` receives whether it was.
UndoCheck checkCancellation(db::Connection& connection, const shell::GlobalSettings& settings,
                            const UndoRequest& request, bool* transferred = nullptr);
// The cancellation once confirmed, in one unit on the locked row: for a voucher sent to accounting
// what it posted is kept for the next transfer to reverse (ledger::recordCancelledPosting; such a
// voucher is cancelled only when the request acknowledges it, else TransferredMeanwhile), an
// IPTAL row per freed line (per TAKSIT row of a "T" voucher), the lines and TAKSIT rows freed,
// the deposit movements removed (refused with DepositSpent as for a deletion), the voucher kept as
// "İ" / "İPTAL" / 0, the audit record.
// GEN_MAKNO stays. A voucher of any other kind than "N" or "T" changes nothing (Nothing, no
// warning).
UndoResult runCancellation(db::Connection& connection, const shell::GlobalSettings& settings, const UndoRequest& request,
                           const QDateTime& now, const UndoHooks& hooks = {});

// The receipt rewind after a deletion: GEN_MAKNO steps back by one only when the deleted receipt
// number is its current value, cashier desks are not in use and no other connection is attached
// to the database (any of them could have drawn a number meanwhile). True when it stepped back.
bool rewindReceiptNumber(db::Connection& connection, const shell::GlobalSettings& settings, qint64 deletedMAKNO);

} // namespace collections

// The commands that ask and show (deleteCollection, cancelReceipt) have long been reached
// through this header.
#include "collections/collection_deletion_commands.h"
