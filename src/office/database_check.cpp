/*
 * Carries the counting, reporting and batching that the repairs share. runBatched walks a table's
 * key in half-open ranges and hands each to runRange, which commits it or halves it until the
 * failing keys stand alone. The results gather in one RepairCount, which logCount can word for the
 * log. Log lines, progress and questions leave through the hooks given at construction.
 */
#include "office/database_check.h"

#include "ledger/ledger.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/held_snapshot.h"
#include "office/database_check_internal.h"

#include <QDate>
#include <algorithm>
#include <limits>
#include <stdexcept>

namespace shell {

RepairCount& RepairCount::operator+=(const RepairCount& other)
{
    changed += other.changed;
    failed += other.failed;
    // The error already held wins, so the text kept is that of the first failure in adding order.
    if (firstError.isEmpty()) firstError = other.firstError;
    return *this;
}

QString checkText(const QVariant& value)
{
    if (value.isNull()) return {};
    switch (value.typeId()) {
    case QMetaType::QDate: return value.toDate().toString("dd.MM.yyyy");
    // The time of day is dropped, so a timestamp reads like a plain date.
    case QMetaType::QDateTime: return value.toDateTime().date().toString("dd.MM.yyyy");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return QString::number(value.toLongLong());
    default: return value.toString().trimmed();
    }
}

DatabaseCheck::DatabaseCheck(db::Connection& connection, CheckHooks hooks)
    : connection_(connection), hooks_(std::move(hooks))
{
}

void DatabaseCheck::setBatchSpan(qint64 keys)
{
    // A span of 0 would make high equal low in runBatched: the range would hold no key and the
    // loop would find the same key again forever.
    batchSpan_ = std::max<qint64>(1, keys);
}

void DatabaseCheck::log(const QString& line) const
{
    if (hooks_.log) hooks_.log(line);
}

void DatabaseCheck::progress(qint64 done, qint64 total) const
{
    if (hooks_.progress) hooks_.progress(done, total);
}

bool DatabaseCheck::ask(const QString& question) const
{
    return hooks_.ask ? hooks_.ask(question) : askCheckQuestion(question);
}

void DatabaseCheck::logCount(const RepairCount& count, const QString& noun) const
{
    const QString what = noun.isEmpty() ? QStringLiteral("kayıt") : noun + QStringLiteral(" kaydı");
    log(QStringLiteral("       %1 %2 düzeltildi.").arg(count.changed).arg(what));
    if (count.failed > 0)
        log(QStringLiteral("       %1 %2 düzeltilemedi: %3").arg(count.failed).arg(what, count.firstError));
}

// Batches follow key values, not row counts. With a span of 50000 and keys 7 to 120000, the first
// range runs from 7 up to but not including 50007; if the next key in use is 60000, the second
// ends before 110000.
RepairCount DatabaseCheck::runBatched(const BatchedUpdate& update)
{
    RepairCount count;
    const QString range = "SELECT MIN(" + update.key + ") FROM " + update.table;
    const QVariant first = connection_.scalar(range);
    // MIN is null when the table holds no key; 1 of 1 reports the work as finished.
    if (first.isNull()) {
        progress(1, 1);
        return count;
    }
    const qint64 low0 = first.toLongLong();
    const qint64 last = connection_.scalar("SELECT MAX(" + update.key + ") FROM " + update.table).toLongLong();
    const qint64 total = last - low0 + 1;
    progress(0, total);
    qint64 low = low0;
    for (;;) {
        const qint64 high = low > std::numeric_limits<qint64>::max() - batchSpan_ ? std::numeric_limits<qint64>::max()
                                                                               : low + batchSpan_;
        runRange(update, low, high, count);
        progress(std::min(high - low0, total), total);
        if (high > last) break;
        // Keys may leave wide gaps (numbers of other revenue types, deleted vouchers): the next
        // batch starts at the next key in use instead of walking through empty ranges.
        const QVariant next = connection_.scalar(range + " WHERE " + update.key + " >= :LO", {{"LO", high}});
        // The last key lies at or above high here, so null means those rows went away after MAX
        // was read.
        if (next.isNull()) break;
        low = next.toLongLong();
    }
    progress(total, total);
    return count;
}

void DatabaseCheck::runRange(const BatchedUpdate& update, qint64 low, qint64 high, RepairCount& count)
{
    // The ledger is written by the ledger library only: the check's own statements are for the
    // property figures.
    if (!update.ledgerRepair && ledger::isLedgerTable(update.table))
        throw std::logic_error("the database check writes no ledger table itself");
    // The parentheses keep an OR inside the condition from reaching rows outside the range.
    const QString where =
        "(" + update.condition + ") AND " + update.key + " >= :LO AND " + update.key + " < :HI";
    const db::Params params = {{"LO", low}, {"HI", high}};
    try {
        db::Transaction unit(connection_);
        const int changed =
            update.ledgerRepair
                ? ledger::repairBatch(connection_, *update.ledgerRepair, low, high)
                : connection_.exec("UPDATE " + update.table + " SET " + update.set + " WHERE " + where, params);
        unit.commit();
        // Added only after the commit, so a batch that fails there counts nothing before its
        // halves are tried.
        count.changed += changed;
    } catch (const db::DbError& e) {
        // A closed connection would fail every half too, so the error ends the repair instead of
        // being counted.
        if (!connection_.isOpen()) throw;
        // A failing range 100 to 104 is tried again as 100 to 102 and 102 to 104, upper ends
        // excluded, down to a single key.
        if (high - low > 1) {
            // Somewhere in the range is a row that cannot be changed (locked by another desk, a
            // value out of range): the halves that can be changed still are.
            const qint64 middle = low + (high - low) / 2;
            runRange(update, low, middle, count);
            runRange(update, middle, high, count);
            return;
        }
        // One key can match several rows, such as lines sharing a voucher number, so they are
        // counted; 1 stands if that fails.
        qint64 rows = 1;
        try {
            rows = update.ledgerRepair
                       ? ledger::rowsNeedingRepair(connection_, *update.ledgerRepair, low, high)
                       : connection_.scalar("SELECT COUNT(*) FROM " + update.table + " WHERE " + where, params)
                             .toLongLong();
        } catch (const db::DbError&) {
            // The row is counted as one that could not be changed whatever made the count fail.
        }
        count.failed += rows;
        if (count.firstError.isEmpty()) count.firstError = firstLine(e.message());
    }
}

// resyncGenerators sets GECNO back to 0 only on a result of 0, so the SQL Server and Oracle counts
// leave out the asking session.
int DatabaseCheck::otherAttachments()
{
    switch (connection_.type()) {
    case db::DbType::Firebird:
        return db::otherFirebirdDesks(connection_);
    case db::DbType::SqlServer:
        return connection_
            .scalar("SELECT COUNT(*) FROM sys.dm_exec_sessions"
                    " WHERE database_id = DB_ID() AND session_id <> @@SPID AND is_user_process = 1")
            .toInt();
    case db::DbType::Oracle:
        return connection_
            .scalar("SELECT COUNT(*) FROM V$SESSION"
                    " WHERE USERNAME = USER AND AUDSID <> SYS_CONTEXT('USERENV', 'SESSIONID')")
            .toInt();
    default:
        // An engine we cannot ask: assume the worst.
        return 1;
    }
}

} // namespace shell
