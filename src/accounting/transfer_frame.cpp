#include "accounting/transfer_frame.h"

#include "accounting/accounting_connection.h"
#include "accounting/pending_record.h"

#include "accruals/accrual_dispatch.h"
#include "collections/collection_codes.h"
#include "collections/collection_dispatch.h"
#include "ledger/sql_money.h"
#include "ledger/transfer_stamps.h"
#include "platform/db/db_error.h"
#include "shell/date_field.h"
#include "office/schema_upgrade.h"

#include <QMap>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <cstdlib>
#include <cxxabi.h>
#include <optional>
#include <typeinfo>

namespace accounting {

namespace {

// The transfers this process is running, by dispatch-list number: a pending record of our own
// attachment is left to its transfer while it runs.
QMutex runningMutex;
QSet<qint64>& runningTransfers()
{
    static QSet<qint64> set;
    return set;
}

class RunningMark {
public:
    explicit RunningMark(qint64 IRSNO) : IRSNO_(IRSNO)
    {
        QMutexLocker lock(&runningMutex);
        runningTransfers().insert(IRSNO_);
    }
    ~RunningMark()
    {
        QMutexLocker lock(&runningMutex);
        runningTransfers().remove(IRSNO_);
    }
    RunningMark(const RunningMark&) = delete;
    RunningMark& operator=(const RunningMark&) = delete;

private:
    qint64 IRSNO_;
};

bool runsHere(qint64 IRSNO)
{
    QMutexLocker lock(&runningMutex);
    return runningTransfers().contains(IRSNO);
}

qint64 wholeNumber(const QString& text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok || n < 0) throw collections::DispatchInputError(collections::kBadNumberMessage.toStdString());
    return n;
}

QDate typedDate(const QString& text, bool required)
{
    const std::optional<QDate> d = shell::dateOfBox(text);
    if (!d || (required && !d->isValid()))
        throw collections::DispatchInputError(collections::kBadDateMessage.toStdString());
    return *d;
}

QVariant dateOrNull(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

// The failure's text as the screens may show it: its first line (a statement's text follows on
// the next ones), with the places of both databases and their passwords taken out.
QString safeDetail(const std::exception& e, db::Connection& main, db::Connection& accountingDb)
{
    QString text = QString::fromUtf8(e.what()).section(QLatin1Char('\n'), 0, 0).trimmed();
    for (db::Connection* c : {&main, &accountingDb}) {
        for (const QString& secret : {c->params().password, c->describe(), c->params().database}) {
            if (secret.size() > 1) text.replace(secret, QStringLiteral("…"));
        }
    }
    return text;
}

// Another transfer holds or has just changed the same vouchers.
bool isConcurrencyConflict(const std::exception& e)
{
    const auto* failure = dynamic_cast<const db::DbError*>(&e);
    return failure && (failure->failure() == db::Failure::UpdateConflict ||
                       failure->failure() == db::Failure::LockConflict);
}

void insertDispatchRow(db::Connection& main, const DispatchListRow& r)
{
    main.exec(QStringLiteral(
                  "INSERT INTO IRSALIYE(IRSNO,YIL,TUR,IRTUR,AKPAR,TAR1,TAR2,NO1,NO2,TUTAR,YEVKAYNO,USRNO,DUZ,KAYTAR)"
                  " VALUES (:X0,:X1,:X2,:X3,:X4,:X5,:X6,:X7,:X8,:X9,:X10,:X11,:X12,CURRENT_TIMESTAMP)"),
              {{"X0", r.IRSNO},
               {"X1", r.YIL},
               {"X2", r.TUR},
               {"X3", QString::number(static_cast<int>(r.IRTUR))},
               {"X4", r.AKPAR},
               {"X5", dateOrNull(r.TAR1)},
               {"X6", dateOrNull(r.TAR2)},
               {"X7", r.NO1},
               {"X8", r.NO2},
               {"X9", r.TUTAR.toVariant()},
               {"X10", r.YEVKAYNO},
               {"X11", r.USRNO},
               {"X12", r.DUZ.left(30)}});
}

ledger::StampedVouchers stampedVouchers(const QString& IRTUR)
{
    return IRTUR == QLatin1String("1") ? ledger::StampedVouchers::Accrual : ledger::StampedVouchers::Collection;
}

// What step (1) wrote for reversals, undone: the reversal stamps of the dispatch lists taken off
// (their reversals are still due), and the postings kept for vouchers that those lists posted
// forgotten (a voucher cancelled while its own transfer was pending: nothing reached accounting).
void undoReversals(db::Connection& main, const QList<qint64>& IRSNOs)
{
    ledger::removeReversalStamps(main, IRSNOs);
    ledger::forgetCancelledPostings(main, IRSNOs);
}

// Undoes step (1) inside the caller's unit: the stamps reopened, the row and the record gone.
void undoFirstStep(db::Connection& main, qint64 IRSNO, const QString& IRTUR)
{
    undoReversals(main, {IRSNO});
    ledger::removeStamps(main, stampedVouchers(IRTUR), {IRSNO});
    main.exec(QStringLiteral("DELETE FROM IRSALIYE WHERE IRSNO=:I"), {{"I", IRSNO}});
    main.exec(QStringLiteral("DELETE FROM IRSBEKLE WHERE IRSNO=:I"), {{"I", IRSNO}});
}

// Whether the voucher's header is in the accounting database; nothing when it cannot be asked.
std::optional<bool> voucherPresent(db::Connection& accountingDb, const VoucherKey& key)
{
    try {
        const QVariant n =
            accountingDb.scalar("SELECT COUNT(*) FROM " + key.headerTable() + " WHERE KAYNO=:K", {{"K", key.KAYNO}});
        return n.toLongLong() > 0;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

QString errorClassName(const std::exception& e)
{
    const char* mangled = typeid(e).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    const QString name = QString::fromLatin1(status == 0 && demangled ? demangled : mangled);
    std::free(demangled);
    return name;
}

// --- the dispatch-list row ---

DispatchListRow collectionDispatchRow(const collections::CollectionDispatch& dispatch, int userNo,
                                      const QString& userName)
{
    const collections::DispatchSelection& sel = dispatch.selection;
    // Every range value is checked as the stamp will read it.
    collections::dispatchConditions(sel, collections::DispatchStatement::List);
    DispatchListRow r;
    r.YIL = sel.workYear.trimmed();
    const QString tur = sel.CollectionListRevenueType().trimmed();
    r.TUR = tur.isEmpty() ? QStringLiteral("0") : tur;
    r.IRTUR = DispatchKind::Collection;
    switch (sel.mode) {
    case collections::DispatchMode::Daily:
        r.AKPAR = QStringLiteral("1");
        r.TAR1 = typedDate(sel.startText, true);
        break;
    case collections::DispatchMode::DateRange:
        r.AKPAR = QStringLiteral("2");
        r.TAR1 = typedDate(sel.startText, true);
        r.TAR2 = typedDate(sel.endText, false);
        break;
    case collections::DispatchMode::ReceiptRange:
    case collections::DispatchMode::VoucherRange: {
        r.AKPAR = sel.mode == collections::DispatchMode::ReceiptRange ? QStringLiteral("3") : QStringLiteral("4");
        r.NO1 = wholeNumber(sel.startText);
        const QString end = sel.endText.trimmed();
        r.NO2 = end.isEmpty() ? 0 : wholeNumber(end);
        break;
    }
    }
    r.TUTAR = dispatch.CollectionGrandTotal();
    r.USRNO = userNo;
    r.DUZ = userName;
    return r;
}

DispatchListRow accrualDispatchRow(const accruals::DispatchFilter& filter, Money total, const QString& year,
                                   int userNo, const QString& userName)
{
    DispatchListRow r;
    r.YIL = year.trimmed();
    r.TUR = filter.revenueType.trimmed().isEmpty() ? QStringLiteral("0") : filter.revenueType.trimmed();
    r.IRTUR = DispatchKind::Accrual;
    switch (filter.reportType) {
    case accruals::DispatchReportType::Daily:
        r.AKPAR = QStringLiteral("1");
        r.TAR1 = filter.firstDate;
        break;
    case accruals::DispatchReportType::DateRange:
        r.AKPAR = QStringLiteral("2");
        r.TAR1 = filter.firstDate;
        r.TAR2 = filter.lastDate;
        break;
    case accruals::DispatchReportType::VoucherRange:
        r.AKPAR = QStringLiteral("4");
        r.NO1 = filter.firstVoucher;
        r.NO2 = filter.lastVoucher;
        break;
    }
    r.TUTAR = total;
    r.USRNO = userNo;
    r.DUZ = userName;
    return r;
}

// --- the stamps ---

int TAHSILYAZ(db::Connection& main, const collections::CollectionDispatch& dispatch, qint64 IRSNO)
{
    if (dispatch.mismatch()) throw StampMismatch();
    collections::DispatchSelection sel = dispatch.selection;
    sel.openOnly = true;
    const collections::SqlConditions c = dispatchConditions(sel, collections::DispatchStatement::List);
    const ledger::VoucherSelection selection{QStringLiteral("TH"), c.text, c.params};
    const QString where = " WHERE " + ledger::unstampedVoucherSql(selection.alias) + c.text;

    // The vouchers about to be stamped, read in the unit's snapshot: the UPDATE below meets the
    // same rows or fails on the one another transfer changed meanwhile.
    // Their amounts summed exactly, as the summary added the lines up.
    auto q = main.prepare("SELECT TH.THSTUR, COUNT(*), " + ledger::sql::moneySumOf({"TH.TUTAR"}) + " FROM TAHSIL TH" +
                          where + " GROUP BY TH.THSTUR");
    q.bind(c.params);
    q.exec();
    qint64 vouchers = 0;
    Money normal;
    Money instalment;
    while (q.next()) {
        const QString kind = q.value(0).toString().trimmed();
        vouchers += q.value(1).toLongLong();
        if (kind == QLatin1String("N")) normal += Money::fromVariant(q.value(2));
        if (kind == QLatin1String("T")) instalment += Money::fromVariant(q.value(2));
    }
    // A summary of vouchers finds them; one of none stamps none (its reversals may still go).
    // Finding none of them open, another transfer has just sent them.
    const bool handedVouchers = !dispatch.rows.isEmpty() || !dispatch.listTotal.isZero() ||
                                !dispatch.CollectionInstalmentTotal().isZero();
    if (handedVouchers && vouchers == 0) {
        collections::DispatchSelection any = sel;
        any.openOnly = false;
        const collections::SqlConditions all = dispatchConditions(any, collections::DispatchStatement::List);
        auto sent = main.prepare(QStringLiteral("SELECT COUNT(*) FROM TAHSIL TH WHERE COALESCE(TH.IRSNO,0)>0") + all.text);
        sent.bind(all.params);
        sent.exec();
        throw StampMismatch(sent.next() && sent.value(0).toLongLong() > 0);
    }
    if (normal != dispatch.linesStored || instalment != dispatch.instalmentStored) throw StampMismatch();

    // The reversals waiting are the ones the summary showed: the paper signed is what is posted.
    const QList<collections::ReversalRow> waiting = collections::dispatchReversals(main, sel);
    // Fewer reversals waiting than the summary showed: another transfer has just sent them.
    if (waiting.size() != dispatch.reversals.size()) throw StampMismatch(waiting.size() < dispatch.reversals.size());
    for (qsizetype i = 0; i < waiting.size(); ++i)
        if (waiting[i].TUR != dispatch.reversals[i].TUR || waiting[i].THSFISNO != dispatch.reversals[i].THSFISNO ||
            waiting[i].TOPTHS != dispatch.reversals[i].TOPTHS)
            throw StampMismatch();

    if (vouchers == 0) return 0;
    const int stamped = ledger::stampVouchers(main, ledger::StampedVouchers::Collection, selection, IRSNO);
    if (stamped != vouchers) throw StampMismatch(true);
    return stamped;
}

AccrualHandOver handOverOf(const accruals::DispatchSummary& summary)
{
    return {summary.rows, summary.ThkSummaryTotal, summary.stampedVouchers, summary.lastDispatchList};
}

namespace {

// The summary read in the stamp's unit is the one handed over: the same accounts, each with the
// same amount and VAT, and the same total.
bool asHandedOver(const accruals::DispatchSummary& now, const AccrualHandOver& handed)
{
    if (now.ThkSummaryTotal != handed.total || now.rows.size() != handed.rows.size()) return false;
    QMap<std::pair<QString, QString>, std::pair<Money, Money>> read;
    for (const accruals::DispatchSummaryRow& r : now.rows) read.insert({r.TUR, r.YHKOD}, {r.TUTAR, r.KDV});
    for (const accruals::DispatchSummaryRow& r : handed.rows) {
        const auto it = read.constFind({r.TUR, r.YHKOD});
        if (it == read.constEnd() || it->first != r.TUTAR || it->second != r.KDV) return false;
    }
    return true;
}

} // namespace

int TAHAKYAZ(db::Connection& main, const accruals::DispatchFilter& filter, const AccrualHandOver& handed, qint64 IRSNO)
{
    accruals::DispatchFilter f = filter;
    f.openOnly = true;
    const accruals::DispatchSummary summary = accruals::dispatchSummary(main, f);
    const Money total = handed.total;
    if (!asHandedOver(summary, handed)) {
        // Another transfer has just sent some of them when more of the filter's vouchers are on a
        // dispatch list than when the summary was read, or one carries a list numbered after the
        // highest they carried then (a transfer taken back and another sent leave the count as
        // it was). (Vouchers sent before the summary, and
        // vouchers a plan took meanwhile, are no sign of it: a desk told "sent" there would not
        // look for the plan.) Not knowing how many were, the vouchers must be all gone from the
        // open ones while some of the filter's carry a list.
        bool sentElsewhere = false;
        if (handed.stampedVouchers >= 0) {
            sentElsewhere = summary.stampedVouchers > handed.stampedVouchers ||
                            summary.lastDispatchList > handed.lastDispatchList;
        } else if (summary.rows.isEmpty() && !total.isZero()) {
            sentElsewhere = summary.stampedVouchers > 0;
        }
        throw StampMismatch(sentElsewhere);
    }
    const int stamped = accruals::stampDispatch(main, f, IRSNO);
    if (stamped == 0 && (!summary.rows.isEmpty() || !total.isZero())) throw StampMismatch();
    return stamped;
}

// --- the frame ---

void ensurePendingTable(db::Connection& main)
{
    // Asked in each database type's own catalogue: a current file of any type changes nothing.
    if (shell::tableExists(main, QStringLiteral("IRSBEKLE"))) return;
    main.exec(QStringLiteral("CREATE TABLE IRSBEKLE (IRSNO INTEGER NOT NULL, IRTUR VARCHAR(1) NOT NULL, "
                             "KAYNO INTEGER NOT NULL, FISTAB VARCHAR(1) NOT NULL, BAGNO BIGINT, KAYTAR TIMESTAMP, "
                             "CONSTRAINT PK_IRSBEKLE PRIMARY KEY (IRSNO))"));
}

namespace {

// What a transfer that met another desk's row (held, or changed since its unit began) is told,
// read once its unit has rolled back: that another desk sent these records only when the
// hand-over's stamp, tried again in a unit that is always rolled back, finds them stamped by
// another dispatch list; otherwise (they are open as handed over, they changed, or the other
// desk still holds them) that another desk is at work on them.
QString conflictMessage(db::Connection& main, const TransferPlan& plan, const DispatchListRow& row)
{
    try {
        db::Transaction probe(main);
        plan.stamp(main, row.IRSNO);
    } catch (const StampMismatch& e) {
        if (e.sentElsewhere()) return kSentElsewhereMessage;
    } catch (const std::exception&) {
        // Held again, or unreadable: nobody is known to have sent them.
    }
    return kBusyElsewhereMessage;
}

// The first step of a transfer, one unit of the main database: the vouchers' stamps, the
// dispatch-list row and the pending record. False, with `out` saying why, when it did not commit
// (stamps that no longer match the list, nothing to transfer, another desk's conflict, a failure).
bool recordTransfer(db::Connection& main, db::Connection& accountingDb, const TransferPlan& plan, VoucherWriter& writer,
                    const DispatchListRow& row, const VoucherKey& key, TransferOutcome& out)
{
    try {
        db::Transaction unit(main);
        out.stamped = plan.stamp(main, row.IRSNO);
        writer.holdAccounts(main);
        const int reversals = writer.stampReversals(main, row);
        // Vouchers that all came to nothing are no hand-over: nothing is stamped or numbered.
        if ((out.stamped == 0 || !writer.carriesValue()) && reversals == 0) throw NothingToTransfer();
        insertDispatchRow(main, row);
        main.exec(QStringLiteral("INSERT INTO IRSBEKLE(IRSNO,IRTUR,KAYNO,FISTAB,BAGNO,KAYTAR)"
                                 " VALUES (:I,:T,:K,:F,CURRENT_CONNECTION,CURRENT_TIMESTAMP)"),
                  {{"I", row.IRSNO},
                   {"T", QString::number(static_cast<int>(row.IRTUR))},
                   {"K", key.KAYNO},
                   {"F", key.journal ? "Y" : "H"}});
        unit.commit();
        return true;
    } catch (const StampMismatch& e) {
        out.status = TransferStatus::Refused;
        out.message = e.sentElsewhere() ? kSentElsewhereMessage : kTransferMismatchMessage;
    } catch (const NothingToTransfer&) {
        out.status = TransferStatus::Refused;
        out.message = kNothingToTransferMessage;
    } catch (const TransferRefused& e) {
        out.status = TransferStatus::Refused;
        out.message = e.message();
    } catch (const std::exception& e) {
        out.status = isConcurrencyConflict(e) ? TransferStatus::Refused : TransferStatus::Failed;
        out.message = out.status == TransferStatus::Refused ? conflictMessage(main, plan, row) : kTransferFailedMessage;
        if (out.status == TransferStatus::Failed) {
            out.detail = safeDetail(e, main, accountingDb);
            out.errorClass = errorClassName(e);
        }
    }
    out.stamped = 0;
    return false;
}

} // namespace

TransferOutcome runTransfer(db::Connection& main, db::Connection& accountingDb, const TransferPlan& plan,
                            VoucherWriter& writer, const TransferHook& hook)
{
    const auto step = [&hook](TransferStep s) {
        if (hook) hook(s);
    };
    TransferOutcome out;
    VoucherKey key;
    key.journal = plan.journal;
    DispatchListRow row = plan.row;
    const QString IRTUR = QString::number(static_cast<int>(row.IRTUR));

    // Numbers first: a number drawn and not used is only a gap.
    try {
        row.IRSNO = main.nextGeneratorValue(QStringLiteral("IRSNO"));
        key.KAYNO = accountingDb.nextGeneratorValue(key.journal ? QStringLiteral("YEVKAYNO") : QStringLiteral("HYEVKAYNO"));
        step(TransferStep::NumbersDrawn);
    } catch (const std::exception& e) {
        out.status = TransferStatus::Failed;
        out.message = kTransferFailedMessage;
        out.detail = safeDetail(e, main, accountingDb);
        out.errorClass = errorClassName(e);
        return out;
    }
    out.IRSNO = row.IRSNO;
    out.KAYNO = key.KAYNO;
    row.YEVKAYNO = key.journal ? key.KAYNO : 0;
    RunningMark running(row.IRSNO);

    // (1) stamps, dispatch-list row and pending record.
    if (!recordTransfer(main, accountingDb, plan, writer, row, key, out)) return out;

    // (2) the voucher, with the record locked so that no recovery settles it meanwhile.
    std::optional<db::Transaction> hold;
    enum class Fate { Written, Absent, Unknown } fate = Fate::Unknown;
    bool commitStarted = false;
    QString failure;
    QString failureClass;
    bool recordLost = false;
    try {
        step(TransferStep::PendingWritten);
        hold.emplace(main);
        if (!lockPendingRecord(main, row.IRSNO)) {
            recordLost = true;
            throw PendingRecordLost(row.IRSNO);
        }
        step(TransferStep::PendingCommitted);
        {
            db::Transaction voucher(accountingDb);
            writer.writeVoucher(accountingDb, key);
            step(TransferStep::VoucherWritten);
            commitStarted = true;
            voucher.commit();
        }
        fate = Fate::Written;
        step(TransferStep::AccountingCommitted);
    } catch (const std::exception& e) {
        failure = safeDetail(e, main, accountingDb);
        failureClass = errorClassName(e);
        if (fate != Fate::Written) {
            if (!commitStarted) {
                fate = Fate::Absent;
            } else {
                const std::optional<bool> present = voucherPresent(accountingDb, key);
                fate = !present ? Fate::Unknown : (*present ? Fate::Written : Fate::Absent);
            }
        }
    }

    try {
        if (!hold) hold.emplace(main);
        if (fate == Fate::Written) {
            main.exec(QStringLiteral("DELETE FROM IRSBEKLE WHERE IRSNO=:I"), {{"I", row.IRSNO}});
            hold->commit();
            out.status = TransferStatus::Posted;
            return out;
        }
        if (fate == Fate::Absent) {
            undoFirstStep(main, row.IRSNO, IRTUR);
            hold->commit();
            out.status = TransferStatus::Failed;
            out.message = recordLost ? kPendingRecordLostMessage : kTransferFailedMessage;
            out.detail = recordLost ? QString() : failure;
            out.errorClass = recordLost ? QString() : failureClass;
            out.stamped = 0;
            return out;
        }
    } catch (const std::exception&) {
        // The main database did not take the settlement: the record stays for the recovery.
        if (fate == Fate::Written) {
            out.status = TransferStatus::Posted;
            return out;
        }
    }
    hold.reset();
    out.status = TransferStatus::Unresolved;
    out.message = kTransferUnresolvedMessage;
    return out;
}

RecoveryResult recoverTransfers(db::Connection& main, db::Connection& accountingDb)
{
    RecoveryResult result;
    struct Pending {
        qint64 IRSNO;
        QString IRTUR;
        VoucherKey key;
        qint64 BAGNO;
    };
    QList<Pending> pending;
    {
        auto q = main.prepare(QStringLiteral("SELECT IRSNO,IRTUR,KAYNO,FISTAB,BAGNO FROM IRSBEKLE ORDER BY IRSNO"));
        q.exec();
        while (q.next()) {
            Pending p;
            p.IRSNO = q.value(0).toLongLong();
            p.IRTUR = q.value(1).toString().trimmed();
            p.key.KAYNO = q.value(2).toLongLong();
            p.key.journal = q.value(3).toString().trimmed() != QLatin1String("H");
            p.BAGNO = q.value(4).isNull() ? -1 : q.value(4).toLongLong();
            pending.append(p);
        }
    }
    if (pending.isEmpty()) return result;

    // The attachments alive now; a record of one of them (other than ours) is a transfer that
    // still runs.
    QSet<qint64> alive;
    {
        auto q = main.prepare(QStringLiteral("SELECT MON$ATTACHMENT_ID FROM MON$ATTACHMENTS"));
        q.exec();
        while (q.next()) alive.insert(q.value(0).toLongLong());
    }
    const qint64 own = main.scalar(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toLongLong();

    // Which way each dead transfer went, asked before any lock: a voucher that cannot be looked
    // up leaves everything as it is.
    QList<Pending> complete;
    QList<Pending> undo;
    for (const Pending& p : pending) {
        if ((p.BAGNO != own && alive.contains(p.BAGNO)) || runsHere(p.IRSNO)) {
            ++result.running;
            continue;
        }
        const std::optional<bool> present = voucherPresent(accountingDb, p.key);
        if (!present) throw AccountingOpenError(kOpenFailedMessage);
        (*present ? complete : undo).append(p);
    }
    if (complete.isEmpty() && undo.isEmpty()) return result;

    // One unit settles them all; the stamps of the undone ones are reopened by one statement per
    // voucher table and batch, so the vouchers are read once rather than once per record.
    db::Transaction unit(main);
    const auto lockRecord = [&](const Pending& p) {
        try {
            return !main.scalar("SELECT IRSNO FROM IRSBEKLE WHERE IRSNO=:I" + main.dialect().lockSuffix(), {{"I", p.IRSNO}})
                        .isNull();
        } catch (const std::exception& e) {
            if (!isConcurrencyConflict(e)) throw;
            ++result.running;
            return false;
        }
    };
    for (const Pending& p : complete) {
        if (!lockRecord(p)) continue;
        main.exec(QStringLiteral("DELETE FROM IRSBEKLE WHERE IRSNO=:I"), {{"I", p.IRSNO}});
        ++result.completed;
    }
    QHash<ledger::StampedVouchers, QList<qint64>> reopen;
    for (const Pending& p : undo) {
        if (!lockRecord(p)) continue;
        main.exec(QStringLiteral("DELETE FROM IRSALIYE WHERE IRSNO=:I"), {{"I", p.IRSNO}});
        main.exec(QStringLiteral("DELETE FROM IRSBEKLE WHERE IRSNO=:I"), {{"I", p.IRSNO}});
        reopen[stampedVouchers(p.IRTUR)].append(p.IRSNO);
        ++result.undone;
    }
    for (auto it = reopen.cbegin(); it != reopen.cend(); ++it) {
        undoReversals(main, it.value());
        ledger::removeStamps(main, it.key(), it.value());
    }
    unit.commit();
    return result;
}

} // namespace accounting

namespace accounting {

namespace {
QHash<int, VoucherWriterFactory>& writerFactories()
{
    static QHash<int, VoucherWriterFactory> factories;
    return factories;
}
} // namespace

void setVoucherWriterFactory(DispatchKind kind, VoucherWriterFactory factory)
{
    writerFactories().insert(static_cast<int>(kind), std::move(factory));
}

std::unique_ptr<VoucherWriter> makeVoucherWriter(const VoucherRequest& request)
{
    const VoucherWriterFactory factory = writerFactories().value(static_cast<int>(request.kind));
    return factory ? factory(request) : nullptr;
}

} // namespace accounting
