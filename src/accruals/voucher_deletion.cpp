/*
 * Decides whether a whole voucher may be deleted, and deletes it. checkDeletion runs the guards
 * ahead of time and tells the caller to refuse, to ask about declarations, or to go on.
 * executeDeletion trusts none of that: it locks the rows, reads them again, repeats the guards and
 * only then removes the voucher and writes the audit record, all in one transaction. Throughout,
 * DeletionOutcome::Deleted coming from a guard means that nothing stands in the way, not that
 * something was removed.
 */
#include "accruals/voucher_deletion.h"
#include "common/codes.h"

#include "ledger/accrual_postings.h"
#include "ledger/voucher_guards.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "shell/global_settings.h"
#include "shell/rights.h"


namespace accruals {

namespace {

// The names must match the :TSN, :MUK and :TFN placeholders of the statements in executeDeletion,
// where both locking selects bind this list.
db::Params keyParams(const VoucherKey& key)
{
    return {{"TSN", key.TEKSICNO}, {"MUK", key.MUKNO}, {"TFN", key.THKFISNO}};
}

// The guards of the lines and header read, without the declarations: the ledger's rule of a
// whole voucher, which the year delete of the declaration screens asks too.
DeletionOutcome lineGuards(const VoucherHeader& header, const QList<LedgerLine>& lines)
{
    switch (ledger::voucherGuard(header, lines)) {
    case ledger::VoucherGuard::None: return DeletionOutcome::Deleted;
    case ledger::VoucherGuard::Collected: return DeletionOutcome::Collected;
    case ledger::VoucherGuard::Transferred: return DeletionOutcome::Transferred;
    case ledger::VoucherGuard::Instalment: return DeletionOutcome::Instalment;
    case ledger::VoucherGuard::Restructured: return DeletionOutcome::Restructured;
    case ledger::VoucherGuard::Enforcement: return DeletionOutcome::Enforcement;
    }
    return DeletionOutcome::Deleted;
}

// Thrown inside executeDeletion to leave the transaction before its commit, so that the work is
// rolled back, while carrying the outcome to return.
struct Stop {
    DeletionOutcome outcome;
};

} // namespace

// Outcomes with nothing to complain of, a deletion done or a question answered No, give an empty
// text. The ledger's guards use the ledger's own wording, and a missing voucher reads the same as
// an unknown failure.
QString deletionMessage(DeletionOutcome outcome)
{
    switch (outcome) {
    case DeletionOutcome::Deleted:
    case DeletionOutcome::NotConfirmed:
    case DeletionOutcome::DeclaredNotConfirmed: return {};
    case DeletionOutcome::Collected: return ledger::voucherGuardMessage(ledger::VoucherGuard::Collected);
    case DeletionOutcome::Transferred: return ledger::voucherGuardMessage(ledger::VoucherGuard::Transferred);
    case DeletionOutcome::Instalment: return ledger::voucherGuardMessage(ledger::VoucherGuard::Instalment);
    case DeletionOutcome::Restructured: return ledger::voucherGuardMessage(ledger::VoucherGuard::Restructured);
    case DeletionOutcome::Enforcement: return ledger::voucherGuardMessage(ledger::VoucherGuard::Enforcement);
    case DeletionOutcome::Declared: return QStringLiteral("DİKKAT! Beyan İşlemi Yapılmıştır. Silemezsiniz..");
    case DeletionOutcome::Missing:
    case DeletionOutcome::Failed: return kDeleteFailedMessage;
    }
    return kDeleteFailedMessage;
}

DeletionOutcome deletionGuard(db::Connection& connection, const VoucherKey& key)
{
    // The order decides which message the user sees. A voucher with both collected lines and
    // declarations gives Collected, so the question about declarations does not come up for one
    // that is blocked anyway.
    const auto header = loadVoucher(connection, key);
    if (!header) return DeletionOutcome::Missing;
    const DeletionOutcome lines = lineGuards(*header, loadLines(connection, key));
    if (lines != DeletionOutcome::Deleted) return lines;
    if (declarationCount(connection, key.MUKNO, key.THKFISNO) > 0) return DeletionOutcome::Declared;
    return DeletionOutcome::Deleted;
}

bool mayDeleteDeclared(const shell::GlobalSettings& settings, DeletionPlace place)
{
    // The detail is turned away before any right is looked up, and so is a program running without
    // logins.
    if (place == DeletionPlace::Detail || !settings.loginsOn()) return false;
    const shell::RightLetterSet letters = settings.rights.HAKBUL(kDeclaredDeleteRight);
    return letters.K == QLatin1String("E") && letters.D == QLatin1String("E");
}

// The two kinds of place write different records. The detail describes the taxpayer from the panel
// and ends with TEKSICNO; the lists give only the voucher's data and end with THKFISNO. Both texts
// are cut at the audit width, which costs the end first, where the date and amount stand.
shell::AuditRecord deletionAuditRecord(const DeletionRequest& request, const VoucherHeader& header)
{
    const VoucherKey& key = request.key;
    const QString date = header.TARIH.toString("dd.MM.yyyy");
    if (request.place == DeletionPlace::Detail) {
        const TaxpayerPanel& p = request.panel;
        return {("Ad:" + p.name + " Mesleği" + p.MESLEK + " Cins:" + p.sex + " Adres:" + p.address + " Fiş No:" +
                 QString::number(key.THKFISNO) + " Tar:" + date + " Tut:" + header.TUTAR.toDisplay())
                    .left(shell::kAuditDescriptionWidth),
                QStringLiteral("BORC GİR"), QStringLiteral("S"), key.MUKNO, key.TEKSICNO};
    }
    // List1 and List3 keep this prefix; the other two lists each have their own spelling.
    QString prefix = QStringLiteral("Mük.No:");
    if (request.place == DeletionPlace::List0) prefix = QStringLiteral("Mük No:");
    if (request.place == DeletionPlace::List2) prefix = QStringLiteral("MUK No:");
    return {(prefix + QString::number(key.MUKNO) + " Fiş No:" + QString::number(key.THKFISNO) + " Tarih:" + date +
             " Tutar:" + header.TUTAR.toPlain(2))
                .left(shell::kAuditDescriptionWidth),
            QStringLiteral("TAHAKKUK"), QStringLiteral("S"), key.MUKNO, key.THKFISNO};
}

DeletionOutcome executeDeletion(db::Connection& c, const shell::GlobalSettings& settings,
                                const DeletionRequest& request, bool declaredConfirmed, const QDateTime& now,
                                const std::function<void()>& afterUnitStart, QString* reason)
{
    const VoucherKey& key = request.key;
    try {
        // Every way out of the block other than the commit at its end undoes the whole unit.
        db::Transaction unit(c);
        if (afterUnitStart) afterUnitStart();
        const QString where = QStringLiteral(" WHERE TUR=" ZERPA_OWN_TUR " AND TEKSICNO=:TSN AND MUKNO=:MUK AND THKFISNO=:TFN");
        // Locking the rows first: another desk cannot collect, stamp or plan them until the unit
        // ends, and one that did so meanwhile makes the lock fail.
        auto lockHeader = c.prepare("SELECT IRSNO FROM TAHAK" + where + c.dialect().lockSuffix());
        lockHeader.bind(keyParams(key)).exec();
        // No header row to lock means the voucher is already gone, so its lines are not looked at.
        if (!lockHeader.next()) throw Stop{DeletionOutcome::Missing};
        auto lockLines = c.prepare("SELECT HARNO FROM THKTHS" + where + c.dialect().lockSuffix());
        lockLines.bind(keyParams(key)).exec();
        // Runs through all rows although it uses none: where a locking select locks each row as it
        // is fetched, as in Firebird, stopping early would leave later lines unlocked.
        while (lockLines.next()) {
        }
        // Read only after both locks, so the guards judge rows that another desk can no longer
        // change.
        const auto header = loadVoucher(c, key);
        if (!header) throw Stop{DeletionOutcome::Missing};
        const QList<LedgerLine> lines = loadLines(c, key);
        const DeletionOutcome guard = lineGuards(*header, lines);
        if (guard != DeletionOutcome::Deleted) throw Stop{guard};
        // Counted again here because a declaration may have been made since checkDeletion. Without
        // the user's consent that ends in Declared, with nothing deleted.
        if (declarationCount(c, key.MUKNO, key.THKFISNO) > 0 && !declaredConfirmed) throw Stop{DeletionOutcome::Declared};
        // Exactly the lines read, each still unfrozen; declarations were judged above.
        QList<qint64> HARNOs;
        for (const LedgerLine& l : lines) HARNOs.append(l.HARNO);
        if (ledger::removeAccrualVoucher(c, key, HARNOs) != ledger::VoucherRemoval::Removed)
            throw Stop{DeletionOutcome::Failed};
        // Uses the header read earlier, as the row itself has been removed by now. Being written
        // before the commit, the record and the deletion stand or fall together.
        shell::IZLKAYIT(c, now, settings, deletionAuditRecord(request, *header));
        unit.commit();
        return DeletionOutcome::Deleted;
    } catch (const Stop& stop) {
        return stop.outcome;
    } catch (const db::DbError& e) {
        // Filled only when the database raised an error. A Failed that comes from
        // removeAccrualVoucher leaves `reason` as the caller passed it.
        if (reason) *reason = db::withReason(QString(), e);
        return DeletionOutcome::Failed;
    }
}

DeletionCheck checkDeletion(db::Connection& connection, const shell::GlobalSettings& settings,
                            const DeletionRequest& request)
{
    const auto refuse = [](DeletionOutcome outcome) {
        return DeletionCheck{DeletionStep::Refuse, outcome, deletionMessage(outcome)};
    };
    DeletionOutcome guard;
    try {
        // Reads without locks, so the answer holds for this moment only; executeDeletion judges
        // the voucher anew.
        guard = deletionGuard(connection, request.key);
    } catch (const db::DbError& e) {
        DeletionCheck check = refuse(DeletionOutcome::Failed);
        // Puts the database's own reason with the general failure message, so the user sees both.
        check.text = db::withReason(check.text, e);
        return check;
    }
    // The one guard that a user can be asked to overrule. From the detail it is always a refusal;
    // from List1, with logins on and both letters "E", it becomes AskDeclared, and a Yes should
    // reach executeDeletion as `declaredConfirmed`.
    if (guard == DeletionOutcome::Declared) {
        if (!mayDeleteDeclared(settings, request.place)) return refuse(DeletionOutcome::Declared);
        return {DeletionStep::AskDeclared, DeletionOutcome::Declared, kDeclaredDeleteQuestion};
    }
    if (guard != DeletionOutcome::Deleted) return refuse(guard);
    return {DeletionStep::Delete, DeletionOutcome::Deleted, {}};
}

} // namespace accruals
