/*
 * Undoes an instalment plan or a restructuring in one of three database units: deletion,
 * conversion to an ordinary voucher, or cancellation against the payments made. Each unit turns
 * the selected row into a ledger key, reads the schedule's lines under lock, checks its guards,
 * and then writes the ledger changes and the audit row before one commit. A guard that says no
 * rolls back and returns a refusal, while an exception becomes a Failed run. For a cancellation,
 * chooseCancellation must run first, because its totals select the method and are compared again
 * inside the unit.
 */
#include "rescheduling/schedule_undo.h"

#include "rescheduling/restructuring_lists.h"
#include "rescheduling/schedule_undo_years.h"

#include "ledger/schedules.h"
#include "platform/db/connection.h"
#include "rescheduling/archive.h"
#include "rescheduling/undo_failures.h"
#include "shell/audit.h"
#include "shell/global_settings.h"

#include <QHash>
#include <QLoggingCategory>
#include <QList>
#include <QSet>
#include <stdexcept>

namespace rescheduling {

namespace {

Q_LOGGING_CATEGORY(undoLog, "zerpa.rescheduling.undo")

// What differs between the three screens.
struct Member {
    bool plan;                    // a plan (TAKFISNO), else a restructuring (YFISNO)
    bool archiveByRegistry;       // the archive filter names the registry number too
    bool lawFromDate;             // the law in use comes from the restructuring's date
    bool paidMustBeCovered;       // the choice also wants the archive to reach the paid total
    QString deleteQuestion;
    QString conversionQuestion;
    QString cancelQuestion;
    QString auditPrefix;          // of the delete's audit text
    QString cancelText;           // description of a converted or restored voucher
};

// The three rows are filled by position, so their values must follow the field order of Member.
// They are function statics, which makes the returned reference valid for the rest of the program.
// The return after the switch answers for a value outside the enumerators.
const Member& memberOf(ScheduleMember m)
{
    static const Member plan{true, true, false, false, kPlanDeleteQuestion, kPlanConversionQuestion,
                             kPlanCancelQuestion, QStringLiteral("Abone No:"), QStringLiteral("Taksit İptali")};
    // The last flag is false here because this screen decides it row by row:
    // cancelsAgainstPayments looks at accountTicked instead.
    static const Member byLaw{false, false, false, false, kRestructuringDeleteQuestion,
                              kRestructuringConversionQuestion, kRestructuringCancelQuestion,
                              QStringLiteral("Abone No:"), QStringLiteral("Yapılandırma İptali")};
    static const Member taxpayer{false, true, true, true, kRestructuringDeleteQuestion,
                                 kRestructuringConversionQuestion, kRestructuringCancelQuestion,
                                 QStringLiteral("Mükellef No:"), QStringLiteral("Yapılandırma İptali")};
    switch (m) {
    case ScheduleMember::PlanList: return plan;
    case ScheduleMember::RestructuringByLaw: return byLaw;
    case ScheduleMember::RestructuringTaxpayer: return taxpayer;
    }
    return plan;
}

// Finds the law number for the audit section and for the text of restored vouchers. A plan has
// none. The taxpayer screen tries the date first; otherwise the row's own number wins over the one
// in the settings.
QString lawNoOf(const UndoContext& ctx, const UndoRow& row)
{
    const Member& m = memberOf(row.member);
    if (m.plan) return {};
    if (m.lawFromDate) {
        const QString fromDate = lawOfRestructuringDate(row.TARIH);
        if (!fromDate.isEmpty()) return fromDate;
    }
    // No window holds the date: the law in use keeps what it held.
    return row.CurrentLawNo.isEmpty() ? ctx.settings.CurrentLawNo : row.CurrentLawNo;
}

// The audit row is filed under a fixed section for plans and under "YP:" plus the law number for
// restructurings, so lawNoOf has to be called before the audit is written.
QString sectionOf(const UndoRow& row, const QString& lawNo)
{
    return memberOf(row.member).plan ? QStringLiteral("TAKSİT") : QStringLiteral("YP:") + lawNo;
}

QString auditText(const QString& prefix, const UndoRow& row)
{
    return prefix + QString::number(row.MUKNO) + QStringLiteral("Abone Adı:") + row.name +
           QStringLiteral(" Fiş No:") + QString::number(row.scheduleNo) + QStringLiteral(" Tarih:") +
           row.TARIH.toString("dd.MM.yyyy") + QStringLiteral(" Tutar:") + row.amount.toPlain();
}

void writeAudit(const UndoContext& ctx, const UndoRow& row, const QString& prefix, const QString& lawNo)
{
    shell::IZLKAYIT(ctx.connection, ctx.now, ctx.settings,
                    shell::AuditRecord{auditText(prefix, row), sectionOf(row, lawNo), QStringLiteral("S"), row.MUKNO,
                                       row.scheduleNo});
}

// The units call this inside their try block, so a hook that throws takes the same way out as a
// database error.
void step(const UndoContext& ctx, UndoStep s)
{
    if (ctx.hook) ctx.hook(s);
}

// Every ledger call of a unit gets this one key, so reading, restoring and removing all address
// the same schedule. The number means a plan or a restructuring according to kind, and
// archiveByRegistry carries the screen's archive filter along.
ledger::ScheduleKey keyOf(const UndoRow& row)
{
    const Member& m = memberOf(row.member);
    ledger::ScheduleKey key;
    key.kind = m.plan ? ledger::ScheduleKind::Plan : ledger::ScheduleKind::Restructuring;
    key.TUR = row.TUR;
    key.TEKSICNO = row.TEKSICNO;
    key.MUKNO = row.MUKNO;
    key.number = row.scheduleNo;
    key.archiveByRegistry = m.archiveByRegistry;
    return key;
}

// Splits the lines by their paid flag. One paid line of 100 and two open ones of 100 give
// paidCount 1, paid 100, unpaidCount 2 and unpaid 200. The archive fields stay at zero until the
// caller fills them.
ScheduleTotals totalsOf(const QList<ledger::ScheduleLine>& lines)
{
    ScheduleTotals t;
    for (const ledger::ScheduleLine& l : lines) {
        if (l.paid) {
            ++t.paidCount;
            t.paid += l.total;
        } else {
            ++t.unpaidCount;
            t.unpaid += l.total;
        }
    }
    return t;
}

// The schedule's archive count and total T, read with the base columns only.
void readArchiveTotals(db::Connection& c, const ledger::ScheduleKey& key, ScheduleTotals& t)
{
    const ledger::ArchiveSum sum = ledger::scheduleArchiveSum(c, key);
    t.archiveCount = sum.count;
    t.archived = sum.total;
}

// Tax is included, as in the total that scheduleTotals takes from the ledger. The two must be
// measured alike, because runScheduleCancellation compares this sum with the earlier one and stops
// on a difference.
Money archiveTotal(const QList<ArchiveRow>& rows)
{
    Money sum;
    for (const ArchiveRow& r : rows) sum += r.TUTAR + r.KDV;
    return sum;
}

// Whether the schedule is still as the cancel command saw it when it chose its method.
bool sameTotals(const ScheduleTotals& a, const ScheduleTotals& b)
{
    // Counts are compared as well as sums: one open line of 100 replaced by two of 50 leaves the
    // sum alone but changes unpaidCount from 1 to 2.
    return a.paidCount == b.paidCount && a.unpaidCount == b.unpaidCount && a.paid == b.paid &&
           a.unpaid == b.unpaid && a.archiveCount == b.archiveCount && a.archived == b.archived;
}

// Puts archived lines back into the ledger (see ledger::restoreArchivedLines): the restorer's
// name and number on every header raised again.
void restoreArchive(const UndoContext& ctx, const UndoRow& row, const QList<ArchiveRow>& rows,
                    const std::function<QString(const ArchivedVoucher&)>& description)
{
    const ledger::ArchiveRestore restored =
        ledger::restoreArchivedLines(ctx.connection, keyOf(row), rows, ctx.settings.LoggedInUserName,
                                     ctx.settings.LoggedInUserNo, description);
    // Throwing, rather than returning the failure, takes the caller out of its unit before the
    // commit. The first argument is the text for the log, the second selects the reason shown to
    // the clerk.
    if (!restored.done()) throw UndoStopped(restored.failure, kUndoRestoreFailed);
}

// The unpaid lines of the schedule go; every one must be one that was locked as unpaid.
void deleteUnpaidLines(db::Connection& c, const ledger::ScheduleKey& key, int expected)
{
    // The number removed is checked against the number counted under lock. A line paid or added in
    // between would make them differ, and the amounts already worked out would no longer fit.
    if (ledger::removeOpenScheduleLines(c, key) != expected)
        throw UndoStopped("the schedule's unpaid lines changed meanwhile", kUndoLinesChanged);
}

// Both numbers default to 0 in UndoRow, so a row that was never filled in is turned away here.
bool validRow(const UndoRow& row)
{
    return row.scheduleNo > 0 && row.MUKNO > 0;
}

QString withError(const QString& message, const QString& error)
{
    return error.isEmpty() ? message : message + "\n" + error;
}

// Leaves offerConversion false; the deletion sets it afterwards on the run it gets back.
UndoRun ran(UndoResult result, UndoNotice notice = UndoNotice::None, const QString& text = {})
{
    UndoRun run;
    run.result = std::move(result);
    run.notice = notice;
    run.text = text;
    return run;
}

// Called from the catch blocks, when the Transaction declared inside the try has already been
// destroyed. The method is kept in the result so that the caller knows which unit failed, and
// requery is true because the rows on the screen may be out of date.
UndoRun failed(UndoMethod method, const std::exception& e, const QString& message)
{
    // The clerk reads the reason in Turkish; the engine's text and the database's error go to
    // the log (and stay in the result for the caller).
    const QString error = QString::fromStdString(e.what());
    qCWarning(undoLog).noquote() << "schedule undo failed:" << error;
    return ran({UndoOutcome::Failed, method, error, true}, UndoNotice::Warning,
               withError(message, undoFailureReason(e)));
}

} // namespace

// KANUNBIL starts from an empty LawInUse, so no earlier law can leak into the answer; lawNoOf
// relies on the empty result to fall back.
QString lawOfRestructuringDate(const QDate& date)
{
    // The law windows of the taxpayer-centred screen; outside every window no law.
    return KANUNBIL(date, LawInUse{}).CurrentLawNo;
}

// Reads without the lock that the units ask for, so the figures can be outdated by the time the
// clerk has answered a question. That is why the units read them again.
ScheduleTotals scheduleTotals(db::Connection& connection, const UndoRow& row)
{
    const ledger::ScheduleKey key = keyOf(row);
    ScheduleTotals t = totalsOf(ledger::scheduleLines(connection, key, false));
    readArchiveTotals(connection, key, t);
    return t;
}

// True selects the cancellation against payments, false the conversion. With 300 paid and 600
// unpaid, an archive of 900 passes both comparisons, while one of 500 fails the first. With 1000
// paid, 200 unpaid and an archive of 900, the result depends on paidToo: true without it, false
// with it.
bool cancelsAgainstPayments(const UndoRow& row, const ScheduleTotals& t)
{
    // The remaining amount is what the lines still owe; the list by law without "Hesap" and the
    // taxpayer-centred screen also want the archive to reach what was paid.
    const bool paidToo = memberOf(row.member).paidMustBeCovered ||
                         (row.member == ScheduleMember::RestructuringByLaw && !row.accountTicked);
    // Without this line a schedule whose open amount is zero could pass the next comparison with
    // nothing in the archive to restore.
    if (t.archiveCount == 0) return false;
    if (t.archived < t.unpaid) return false;
    return !paidToo || t.archived >= t.paid;
}

// An empty optional means the command may go on. The run functions below do not repeat this check,
// so it has to come before them. The revenue type is tested first, so a foreign row gets its
// warning even when its numbers are missing too.
std::optional<UndoRun> undoRefusal(const UndoRow& row)
{
    if (row.TUR != ledger::kRevenueType)
        return ran({UndoOutcome::Refused, UndoMethod::None, {}, false}, UndoNotice::Warning, kOtherRevenueType);
    if (!validRow(row)) return ran({UndoOutcome::Refused, UndoMethod::None, {}, false});
    return std::nullopt;
}

QString deleteQuestion(ScheduleMember member)
{
    return memberOf(member).deleteQuestion;
}

QString conversionQuestion(ScheduleMember member)
{
    return memberOf(member).conversionQuestion;
}

// Puts the archived lines back before the schedule and its archive rows are removed, all in one
// unit, so the debt is never committed twice or lost. Refusals come before the first write.
UndoRun runScheduleDeletion(const UndoContext& ctx, const UndoRow& row)
{
    const Member& m = memberOf(row.member);
    const QString lawNo = lawNoOf(ctx, row);
    const ledger::ScheduleKey key = keyOf(row);
    db::Connection& c = ctx.connection;
    try {
        db::Transaction unit(c);
        step(ctx, UndoStep::UnitStarted);
        // Passing true locks the lines, so the guards below and the deletion work on the same set.
        const ScheduleTotals totals = totalsOf(ledger::scheduleLines(c, key, true));
        // With no paid line left to consider, the open lines are the whole schedule, and its
        // voucher can be removed with them further down.
        if (totals.paidCount > 0) {
            unit.rollback();
            return ran({UndoOutcome::Refused, UndoMethod::None, {}, false}, UndoNotice::Warning, kSchedulePaid);
        }
        const QList<ArchiveRow> archive = ledger::scheduleArchiveRows(c, key);
        step(ctx, UndoStep::Guarded);
        if (archive.isEmpty()) {
            unit.rollback();
            UndoRun run = ran({UndoOutcome::Refused, UndoMethod::None, {}, false}, UndoNotice::Warning, kNoArchive);
            run.offerConversion = true;
            return run;
        }
        // Has to run before restoreArchive, while the unit has written nothing yet.
        if (auto refusal = carriedYearRefusal(c, archive)) {
            unit.rollback();
            return *refusal;
        }
        // Used just for archived vouchers whose own description is blank; the others get theirs
        // back unchanged, as trimmed() serves the test alone.
        const QString blankText = m.plan ? QString() : lawNo + QStringLiteral(" Yapılandırma İptali");
        restoreArchive(ctx, row, archive, [&blankText](const ArchivedVoucher& g) {
            return g.ACIK.trimmed().isEmpty() ? blankText : g.ACIK;
        });
        step(ctx, UndoStep::Restored);
        deleteUnpaidLines(c, key, totals.unpaidCount);
        ledger::removeScheduleVoucher(c, key);
        step(ctx, UndoStep::ScheduleRemoved);
        // The archive was restored from the list read earlier. A different count here means that
        // rows came or went since, so what was restored and what was removed would not match.
        if (ledger::removeScheduleArchive(c, key) != archive.size())
            throw UndoStopped("the archive changed meanwhile", kUndoArchiveChanged);
        step(ctx, UndoStep::ArchiveRemoved);
        // Written inside the unit, so the audit row stands or falls with the deletion it reports.
        writeAudit(ctx, row, m.auditPrefix, lawNo);
        step(ctx, UndoStep::Audited);
        unit.commit();
    } catch (const std::exception& e) {
        return failed(UndoMethod::Deletion, e, kDeleteFailed);
    }
    return ran({UndoOutcome::Done, UndoMethod::Deletion, {}, true});
}

// Moves the unpaid instalments to a new voucher. With seen set, the totals must still equal those
// the method was chosen on; with a null pointer that comparison and the archive read are skipped.
UndoRun runScheduleConversion(const UndoContext& ctx, const UndoRow& row, const ScheduleTotals* seen)
{
    const Member& m = memberOf(row.member);
    const QString lawNo = lawNoOf(ctx, row);
    const ledger::ScheduleKey key = keyOf(row);
    db::Connection& c = ctx.connection;
    try {
        db::Transaction unit(c);
        step(ctx, UndoStep::UnitStarted);
        ScheduleTotals totals = totalsOf(ledger::scheduleLines(c, key, true));
        if (seen) readArchiveTotals(c, key, totals);
        step(ctx, UndoStep::Guarded);
        // Tested before the comparison with seen, so a schedule that was paid off while the
        // question stood open is refused with its own message instead of ending as a failure.
        if (totals.unpaidCount == 0) {
            unit.rollback();
            return ran({UndoOutcome::Refused, UndoMethod::None, {}, false}, UndoNotice::Warning, kAllPaid);
        }
        // The cancel command chose this method on what it read before its question; a payment
        // or an archive change since then could make the other method the right one.
        if (seen && !sameTotals(totals, *seen)) throw UndoStopped("the schedule changed after its checks", kUndoScheduleChanged);
        // D: the date of the schedule's voucher (the row's date when the voucher is gone).
        QDate D = ledger::scheduleVoucherDate(c, key);
        if (!D.isValid()) D = row.TARIH;
        // The counts and sums go in as they were read under lock. Of five instalments of 100 with
        // two paid, three lines worth 300 move to the new voucher and the old one stays with 200;
        // with none paid the old voucher goes.
        const ledger::ScheduleConversion converted = ledger::convertScheduleToVoucher(
            c, key, D, totals.unpaidCount, totals.unpaid, totals.paidCount > 0, totals.paid,
            ctx.settings.LoggedInUserName, ctx.settings.LoggedInUserNo, m.cancelText);
        if (!converted.done()) throw UndoStopped("the schedule's unpaid lines changed meanwhile", kUndoLinesChanged);
        step(ctx, UndoStep::ScheduleRemoved);
        writeAudit(ctx, row, QStringLiteral("Mük No:"), lawNo);
        step(ctx, UndoStep::Audited);
        unit.commit();
    } catch (const std::exception& e) {
        return failed(UndoMethod::Conversion, e, kCancelFailed);
    }
    return ran({UndoOutcome::Done, UndoMethod::Conversion, {}, true}, UndoNotice::Information, kCancelDone);
}

// The order of the steps matters: covered archive rows are marked first, the rest is restored, the
// open instalments go, and the last archive removal picks its rows by the missing mark.
UndoRun runScheduleCancellation(const UndoContext& ctx, const UndoRow& row, const ScheduleTotals& seen)
{
    db::Connection& c = ctx.connection;
    const Member& m = memberOf(row.member);
    const QString lawNo = lawNoOf(ctx, row);
    const ledger::ScheduleKey key = keyOf(row);
    try {
        db::Transaction unit(c);
        step(ctx, UndoStep::UnitStarted);
        ScheduleTotals now = totalsOf(ledger::scheduleLines(c, key, true));
        const QList<ArchiveRow> archive = ledger::scheduleArchiveRows(c, key);
        // Taken from the rows themselves, since the unit needs them anyway to decide what is
        // covered.
        now.archiveCount = int(archive.size());
        now.archived = archiveTotal(archive);
        // The zero tests hold even if the caller passes totals that were already zero: without
        // open lines or an archive this method has nothing to work on.
        if (!sameTotals(now, seen) || now.unpaidCount == 0 || now.archiveCount == 0)
            throw UndoStopped("the schedule changed after its checks", kUndoScheduleChanged);
        step(ctx, UndoStep::Guarded);

        // The payments cover the archived vouchers (plan) or lines (restructuring) in order, as
        // long as they reach the running total; the first one they do not reach stops it.
        const Money P = now.paid;
        // Running total of what has been covered so far. With P 250 and three archived amounts of
        // 100, C goes to 100 and 200; the third would need 300, so it stays uncovered and is
        // restored whole.
        Money C;
        QSet<qint64> coveredLines;
        if (m.plan) {
            QList<qint64> order;
            // QHash keeps no order, so the list beside it remembers each voucher by its first
            // appearance in the archive. The lines of a voucher are summed before any comparison,
            // because a plan covers a voucher whole or not at all.
            QHash<qint64, Money> byVoucher;
            for (const ArchiveRow& r : archive) {
                if (!byVoucher.contains(r.THKFISNO)) order.append(r.THKFISNO);
                byVoucher[r.THKFISNO] += r.TUTAR + r.KDV;
            }
            QList<qint64> covered;
            for (qint64 voucher : order) {
                const Money total = byVoucher.value(voucher);
                // An exact match still counts as covered. The loop ends at the first voucher out
                // of reach: with P 200 and amounts of 100, 300 and 50, the 50 is not tried
                // although it would fit.
                if (P < C + total) break;
                C += total;
                covered.append(voucher);
                // A covered voucher takes all its lines with it, so none of them lands in the
                // uncovered list below.
                for (const ArchiveRow& r : archive)
                    if (r.THKFISNO == voucher) coveredLines.insert(r.HARNO);
            }
            ledger::markArchivedVouchersCovered(c, key, covered);
        } else {
            // A restructuring is covered line by line, so one archived voucher can be split: its
            // first lines stay marked in the archive and the others are restored.
            QList<QPair<qint64, qint64>> covered;
            for (const ArchiveRow& r : archive) {
                const Money total = r.TUTAR + r.KDV;
                if (P < C + total) break;
                C += total;
                covered.append({r.THKFISNO, r.HARNO});
                coveredLines.insert(r.HARNO);
            }
            if (!ledger::markArchivedLinesCovered(c, key, covered).isEmpty())
                throw UndoStopped("an archive row was marked twice", kUndoArchiveMarkedTwice);
        }
        step(ctx, UndoStep::Marked);

        QList<ArchiveRow> uncovered;
        for (const ArchiveRow& r : archive)
            if (!coveredLines.contains(r.HARNO)) uncovered.append(r);
        // Looks at the rows about to be restored, not at the covered ones. The marks are already
        // written by now, so a refusal needs the rollback to take them back.
        if (auto refusal = carriedYearRefusal(c, uncovered)) {
            unit.rollback();
            return *refusal;
        }
        // Every restored voucher gets the cancellation text, unlike the deletion, which keeps a
        // description that is there.
        restoreArchive(ctx, row, uncovered, [&m](const ArchivedVoucher&) { return m.cancelText; });
        step(ctx, UndoStep::Restored);

        deleteUnpaidLines(c, key, now.unpaidCount);
        // The schedule's voucher keeps its paid instalments and carries exactly their sum.
        if (ledger::setScheduleVoucherTotal(c, key, P) < 1) throw UndoStopped("the schedule's voucher is missing", kUndoVoucherMissing);
        step(ctx, UndoStep::ScheduleRemoved);

        // Depends on the marks set above: rows without one are deleted, and their number must
        // equal the number restored. The covered rows stay as the record of what the payments
        // settled.
        if (ledger::removeUncoveredScheduleArchive(c, key) != uncovered.size())
            throw UndoStopped("the archive changed meanwhile", kUndoArchiveChanged);
        step(ctx, UndoStep::ArchiveRemoved);

        writeAudit(ctx, row, QStringLiteral("Mük No:"), lawNo);
        step(ctx, UndoStep::Audited);
        unit.commit();
    } catch (const std::exception& e) {
        return failed(UndoMethod::AgainstPayments, e, kCancelFailed);
    }
    return ran({UndoOutcome::Done, UndoMethod::AgainstPayments, {}, true}, UndoNotice::Information, kCancelDone);
}

// Reads the totals outside any unit and changes nothing. When stop is set the command ends there;
// otherwise method, question and perhaps a warning are filled, and totals must be handed to the
// chosen unit as its seen value.
CancelChoice chooseCancellation(const UndoContext& ctx, const UndoRow& row)
{
    const Member& m = memberOf(row.member);
    CancelChoice choice;
    try {
        choice.totals = scheduleTotals(ctx.connection, row);
    } catch (const std::exception& e) {
        const QString error = QString::fromStdString(e.what());
        // Nothing was written, so requery is false, and the notice carries the raw error text
        // instead of a Turkish reason.
        choice.stop = ran({UndoOutcome::Failed, UndoMethod::None, error, false}, UndoNotice::UnexpectedError, error);
        return choice;
    }
    const ScheduleTotals& totals = choice.totals;
    // Without a payment there is nothing to cancel against; the message points the clerk to the
    // deletion.
    if (totals.paidCount == 0) {
        choice.stop = ran({UndoOutcome::Refused, UndoMethod::None, {}, false}, UndoNotice::Warning, kNothingPaid);
        return choice;
    }
    if (totals.unpaidCount == 0) {
        choice.stop = ran({UndoOutcome::Refused, UndoMethod::None, {}, false}, UndoNotice::Warning, kAllPaid);
        return choice;
    }
    // A warning and not a stop: with no archive rows cancelsAgainstPayments returns false, so the
    // conversion is offered, which needs none.
    if (totals.archiveCount == 0) choice.warning = kNoArchive;
    if (cancelsAgainstPayments(row, totals)) {
        choice.method = UndoMethod::AgainstPayments;
        choice.question = m.cancelQuestion;
    } else {
        choice.method = UndoMethod::Conversion;
        choice.question = m.conversionQuestion;
    }
    return choice;
}

} // namespace rescheduling
