#include "collections/collection_deletion.h"
#include "collections/collection_numbers.h"
#include "common/codes.h"

#include "collections/collection_codes.h"
#include "collections/collection_deposits.h"
#include "ledger/payments.h"
#include "ledger/transfer_stamps.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/held_snapshot.h"
#include "shell/global_settings.h"
#include "shell/rights.h"

namespace collections {

namespace {

// Ends a unit early with an outcome and its message; the unit's scope rolls it back.
struct Stop {
    UndoOutcome outcome;
    QString message;
};

db::Params selection(const UndoRequest& r)
{
    return {{"S", r.TEKSICNO}, {"M", r.MUKNO}, {"F", r.THSFISNO}};
}

ledger::CollectionKey voucherOf(const UndoRequest& r)
{
    return {r.TEKSICNO, r.MUKNO, r.THSFISNO};
}

const QString kWhere = QStringLiteral(" WHERE TUR=" ZERPA_OWN_TUR " AND TEKSICNO=:S AND MUKNO=:M AND THSFISNO=:F");

ledger::LockedCollectionVoucher lockVoucher(db::Connection& c, const UndoRequest& r)
{
    auto v = ledger::lockCollectionVoucher(c, voucherOf(r));
    // A voucher deleted meanwhile at another desk: nothing to undo, and that is a failure here.
    if (!v) throw Stop{UndoOutcome::Failed, kUndoFailedMessage + QLatin1Char('\n') + kVoucherGoneReason};
    return *v;
}

void freeInstalments(db::Connection& c, const UndoRequest& r)
{
    c.exec("UPDATE TAKSIT SET THSFISNO=0, MAKNO=0, BELGENO=0" + kWhere, selection(r));
}

QString undoDescription(const QString& prefix, qint64 MUKNO, qint64 THSFISNO, qint64 MAKNO, const QDate& TARIH,
                        Money TUTAR)
{
    return (prefix + QString::number(MUKNO) + " Fiş No:" + QString::number(THSFISNO) + " MakNo:" +
            QString::number(MAKNO) + " Tarih:" + TARIH.toString(QStringLiteral("dd.MM.yyyy")) + " Tutar:" +
            TUTAR.toPlain(2))
        .left(shell::kAuditDescriptionWidth);
}

bool mayUndo(const shell::GlobalSettings& settings)
{
    return shell::isAllowed(settings, kCollectionRightCode, shell::Right::Delete);
}

UndoCheck refused(UndoOutcome outcome, const QString& message)
{
    return {outcome, message, {}};
}

// Takes the voucher's deposit movements back. What it left on deposit may have been spent by a
// later voucher meanwhile: the balance of the others is read under the row locks the save takes,
// and a removal that would leave the taxpayer's deposit below zero is refused.
void takeDepositsBack(db::Connection& c, const UndoRequest& request)
{
    const DepositBalance b = lockDepositBalance(c, request.TEKSICNO, request.MUKNO, request.THSFISNO);
    if (b.spentElsewhere()) throw Stop{UndoOutcome::DepositSpent, kDepositSpentMessage};
    removeDeposits(c, request.TEKSICNO, request.MUKNO, request.THSFISNO);
}

} // namespace

shell::AuditRecord deletionAuditRecord(UndoPlace place, qint64 MUKNO, qint64 THSFISNO, qint64 MAKNO, const QDate& TARIH,
                                       Money TUTAR)
{
    const QString prefix = place == UndoPlace::List1 ? QStringLiteral("Mük.No:") : QStringLiteral("MUK No:");
    return {undoDescription(prefix, MUKNO, THSFISNO, MAKNO, TARIH, TUTAR), QStringLiteral("TAHSİLAT"),
            QStringLiteral("S"), MUKNO, THSFISNO};
}

shell::AuditRecord cancellationAuditRecord(qint64 MUKNO, qint64 THSFISNO, qint64 MAKNO, const QDate& TARIH, Money TUTAR)
{
    return {undoDescription(QStringLiteral("Mükellef No:"), MUKNO, THSFISNO, MAKNO, TARIH, TUTAR),
            QStringLiteral("İPTAL"), QStringLiteral("S"), MUKNO, THSFISNO};
}

UndoCheck checkDeletion(db::Connection& c, const shell::GlobalSettings& settings, const UndoRequest& request)
{
    if (!request.selected || request.THSFISNO <= 0) return {};
    if (!mayUndo(settings)) return refused(UndoOutcome::NoRight, kNoUndoRightMessage);
    if (request.VEZ.trimmed() == kDeskVoucher) return refused(UndoOutcome::DeskVoucher, kDeskDeleteMessage);
    if (c.scalar("SELECT IRSNO FROM TAHSIL" + kWhere, selection(request)).toLongLong() > 0)
        return refused(UndoOutcome::Transferred, kTransferredDeleteMessage);
    return {UndoOutcome::Nothing, {}, kDeleteCollectionQuestion};
}

DeletionResult runDeletion(db::Connection& c, const shell::GlobalSettings& settings, const UndoRequest& request,
                           const QDateTime& now, const UndoHooks& hooks)
{
    DeletionResult result;
    if (!request.selected || request.THSFISNO <= 0) return result;
    qint64 MAKNO = 0;
    try {
        db::Transaction unit(c);
        if (hooks.afterUnitStart) hooks.afterUnitStart();
        const ledger::LockedCollectionVoucher v = lockVoucher(c, request);
        if (v.VEZ == kDeskVoucher) throw Stop{UndoOutcome::DeskVoucher, kDeskDeleteMessage};
        if (v.IRSNO > 0) throw Stop{UndoOutcome::Transferred, kTransferredDeleteMessage};
        ledger::freeCollectionLines(c, voucherOf(request));
        if (v.THSTUR == kInstalmentVoucher) freeInstalments(c, request);
        takeDepositsBack(c, request);
        if (!ledger::deleteCollectionVoucher(c, voucherOf(request)))
            throw Stop{UndoOutcome::Failed, kUndoFailedMessage + QLatin1Char('\n') + kVoucherGoneReason};
        shell::IZLKAYIT(c, now, settings,
                        deletionAuditRecord(request.place, request.MUKNO, request.THSFISNO, v.MAKNO, v.TARIH, v.TUTAR));
        // The receipt number is on no voucher now: recorded as unused, whatever the audit
        // setting, until a rewind below gives it to the next receipt.
        recordUnusedReceipt(c, {v.MAKNO, request.MUKNO, 0, settings.LoggedInUserNo, kUnusedVoucherDeleted}, now);
        unit.commit();
        MAKNO = v.MAKNO;
    } catch (const Stop& s) {
        result.outcome = s.outcome;
        result.message = s.message;
        return result;
    } catch (const db::DbError& e) {
        result.outcome = UndoOutcome::Failed;
        result.message = db::withReason(kUndoFailedMessage, e);
        return result;
    }
    result.outcome = UndoOutcome::Done;

    // The deletion stands whatever the rewind does; a rewind that fails is only said.
    if (MAKNO > 0) {
        try {
            if (hooks.beforeRewind) hooks.beforeRewind();
            result.rewound = rewindReceiptNumber(c, settings, MAKNO);
        } catch (const std::exception& e) {
            result.rewindFailed = true;
            result.message = db::withReason(kRewindFailedMessage, e);
        }
    }
    return result;
}

UndoCheck checkCancellation(const shell::GlobalSettings& settings, const UndoRequest& request)
{
    if (!request.selected || request.THSFISNO <= 0) return {};
    if (request.THSTUR.trimmed() == kCancelledVoucher) return refused(UndoOutcome::AlreadyCancelled, kCancelAgainMessage);
    if (!mayUndo(settings)) return refused(UndoOutcome::NoRight, kNoUndoRightMessage);
    if (request.VEZ.trimmed() == kDeskVoucher) return refused(UndoOutcome::DeskVoucher, kDeskCancelMessage);
    return {UndoOutcome::Nothing, {}, kCancelCollectionQuestion};
}

UndoCheck checkCancellation(db::Connection& c, const shell::GlobalSettings& settings, const UndoRequest& request,
                            bool* transferred)
{
    if (transferred) *transferred = false;
    UndoCheck check = checkCancellation(settings, request);
    if (!check.mayGoOn()) return check;
    if (c.scalar("SELECT IRSNO FROM TAHSIL" + kWhere, selection(request)).toLongLong() > 0) {
        check.question = kCancelTransferredQuestion;
        if (transferred) *transferred = true;
    }
    return check;
}

UndoResult runCancellation(db::Connection& c, const shell::GlobalSettings& settings, const UndoRequest& request,
                           const QDateTime& now, const UndoHooks& hooks)
{
    if (!request.selected || request.THSFISNO <= 0) return {};
    try {
        db::Transaction unit(c);
        if (hooks.afterUnitStart) hooks.afterUnitStart();
        const ledger::LockedCollectionVoucher v = lockVoucher(c, request);
        if (v.THSTUR == kCancelledVoucher) throw Stop{UndoOutcome::AlreadyCancelled, kCancelAgainMessage};
        if (v.VEZ == kDeskVoucher) throw Stop{UndoOutcome::DeskVoucher, kDeskCancelMessage};
        // Only the two kinds that pay something can be cancelled; any other changes nothing.
        if (v.THSTUR != kNormalVoucher && v.THSTUR != kInstalmentVoucher) return {};
        // A voucher sent to accounting stands there: what it posted is kept, before its lines
        // are freed, for the next transfer to reverse. The user must have been told so.
        if (v.IRSNO > 0) {
            if (!request.transferredAcknowledged)
                throw Stop{UndoOutcome::TransferredMeanwhile, kTransferredMeanwhileMessage};
            ledger::recordCancelledPosting(c, voucherOf(request));
        }

        // The log keeps what each freed row carried before it is cleared.
        const bool instalments = v.THSTUR == kInstalmentVoucher;
        auto read = c.prepare(instalments ? "SELECT TAKFISNO, TAKNO, THSFISNO, MAKNO FROM TAKSIT" + kWhere
                                          : "SELECT THKFISNO, HARNO, THSFISNO, MAKNO FROM THKTHS" + kWhere);
        read.bind(selection(request)).exec();
        auto log = c.prepare("INSERT INTO IPTAL (TUR, THKFISNO, TEKSICNO, HARNO, MUKNO, THSFISNO, MAKNO) VALUES "
                             "('2', :TFN, :TSN, :THN, :ABNO, :THSF, :MK)");
        while (read.next()) {
            log.bind("TFN", read.value(0).toLongLong()).bind("TSN", request.TEKSICNO);
            log.bind("THN", read.value(1).toLongLong()).bind("ABNO", request.MUKNO);
            log.bind("THSF", read.value(2).toLongLong()).bind("MK", read.value(3).toLongLong());
            log.exec();
        }
        if (instalments) freeInstalments(c, request);
        ledger::freeCollectionLines(c, voucherOf(request));
        takeDepositsBack(c, request);
        if (!ledger::cancelCollectionVoucher(c, voucherOf(request)))
            throw Stop{UndoOutcome::Failed, kUndoFailedMessage + QLatin1Char('\n') + kVoucherGoneReason};
        shell::IZLKAYIT(c, now, settings,
                        cancellationAuditRecord(request.MUKNO, request.THSFISNO, v.MAKNO, v.TARIH, v.TUTAR));
        unit.commit();
    } catch (const Stop& s) {
        return {s.outcome, s.message};
    } catch (const db::DbError& e) {
        return {UndoOutcome::Failed, db::withReason(kUndoFailedMessage, e)};
    }
    return {UndoOutcome::Done, {}};
}

bool rewindReceiptNumber(db::Connection& c, const shell::GlobalSettings& settings, qint64 deletedMAKNO)
{
    if (deletedMAKNO <= 0 || settings.ETANIM.VEZNE.trimmed() == QLatin1String("E")) return false;
    // Only the engine of the working-year files tells who else is attached.
    if (c.type() != db::DbType::Firebird) return false;
    db::Transaction unit(c);
    const qint64 others = db::otherFirebirdDesks(c);
    const qint64 current = c.scalar(c.dialect().currentGeneratorValueQuery(kReceiptNumbers)).toLongLong();
    if (others > 0 || current != deletedMAKNO) {
        unit.commit();
        return false;
    }
    c.exec(c.dialect().setGeneratorStatement(kReceiptNumbers, deletedMAKNO - 1));
    // Wound back, the number is the next receipt's: no longer a gap.
    dropUnusedReceipt(c, deletedMAKNO);
    unit.commit();
    return true;
}

} // namespace collections
