/*
 * Lists the audit log and its archive through a filter, and moves entries from the one to the
 * other. The list, its pages and the archiving all build their WHERE clause in auditCondition, so
 * the same filter picks entries by the same terms in each. Pages on Firebird continue from the
 * last entry read instead of counting rows. The archive's columns must be complete before entries
 * are moved, since the copy names them.
 */
#include "office/audit_log.h"
#include "platform/db/keyset.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "office/schema_upgrade.h"

namespace shell {

AuditQuery auditCondition(const AuditFilter& filter)
{
    AuditQuery q;
    // This fixed first term lets each later one start with AND, and its brackets keep the OR from
    // reaching past the program test.
    q.sql = "WHERE (PRG='2' OR PRG IS NULL)";
    if (filter.date.isValid()) {
        q.sql += filter.onward ? " AND TARIH>=:TT" : " AND TARIH=:TT";
        q.params.append({"TT", filter.date});
    }
    if (!filter.user.isEmpty()) {
        q.sql += " AND USR=:UU";
        q.params.append({"UU", filter.user});
    }
    if (!filter.action.isEmpty()) {
        q.sql += " AND TUR=:TU";
        // Only the first letter is compared, so "Silme" filters as "S".
        q.params.append({"TU", filter.action.left(1)});
    }
    if (!filter.section.isEmpty()) {
        q.sql += " AND BOLUM=:BL";
        q.params.append({"BL", filter.section});
    }
    if (!filter.text.isEmpty()) {
        // The typed text is a value: its "%" and "_" are searched for as they stand.
        QString pattern = filter.text;
        // The backslash is doubled first; done last, it would double the ones put before "%" and
        // "_". Typed "5%_a" becomes "5\%\_a".
        pattern.replace('\\', "\\\\").replace('%', "\\%").replace('_', "\\_");
        q.sql += " AND ACIK LIKE :AC ESCAPE '\\'";
        q.params.append({"AC", "%" + pattern + "%"});
    }
    return q;
}

AuditQuery auditListQuery(const AuditFilter& filter)
{
    return auditListQuery(filter, kAuditColumns);
}

AuditQuery auditListQuery(const AuditFilter& filter, const QString& columns)
{
    AuditQuery q = auditCondition(filter);
    const QString table = filter.source == AuditFilter::Source::Archive ? "EIZLEM" : "IZLEM";
    QString order;
    switch (filter.order) {
    case AuditFilter::Order::Date: order = "ORDER BY TARIH,SAAT"; break;
    case AuditFilter::Order::User: order = "ORDER BY USR,TARIH,SAAT"; break;
    case AuditFilter::Order::RecordNo: order = "ORDER BY KAYNO1"; break;
    }
    q.sql = "SELECT " + columns + " FROM " + table + " " + q.sql + " " + order;
    return q;
}

namespace {

// An entry's own place in its table as a text: the client reads the engine's binary row key
// only as text, which loses bytes, so the key goes both ways as the hexadecimal form the engine
// makes of sixteen bytes (the eight of the key twice). Any text that tells the rows apart serves,
// as the order and the condition use the same one.
const QString kRowKey = QStringLiteral("UUID_TO_CHAR(CAST(RDB$DB_KEY || RDB$DB_KEY AS CHAR(16) CHARACTER SET OCTETS))");

// The columns an order sorts by, before the entry's own place breaks the ties.
QStringList orderColumns(AuditFilter::Order order)
{
    // The same columns as the ORDER BY of auditListQuery: a change to one belongs in the other, or
    // the paged and the whole list sort differently.
    switch (order) {
    case AuditFilter::Order::Date: return {"TARIH", "SAAT"};
    case AuditFilter::Order::User: return {"USR", "TARIH", "SAAT"};
    case AuditFilter::Order::RecordNo: return {"KAYNO1"};
    }
    return {};
}

// The condition "after this position" in the order (empties first, as the order puts them), the
// entry's own place last, by the pages' keyset (platform/db/keyset.h).
QString afterCondition(const QStringList& columns, const AuditPosition& at, db::Params& params)
{
    QList<db::OrderKey> keys;
    QVariantList values;
    for (int i = 0; i < columns.size(); ++i) {
        keys << db::OrderKey{columns[i], true};
        values << at.values.value(i);
    }
    // Many entries can share a date and time. Without this last key, a page that ends between two
    // of them would skip the rest of the group on the next read.
    keys << db::OrderKey{kRowKey};
    values << at.rowKey;
    db::Keyset keyset(params, QStringLiteral("ZP"));
    return QLatin1Char('(') + keyset.row(keys, db::KeyOp::Greater, values).sql() + QLatin1Char(')');
}

} // namespace

AuditPage readAuditPage(db::Connection& connection, const AuditFilter& filter, const QString& columns,
                        const std::optional<AuditPosition>& after, int pageRows)
{
    AuditPage page;
    // The width is the number of commas plus one, so `columns` must hold plain names: a comma
    // inside a function call would count as another column.
    const int width = int(columns.count(',')) + 1;
    // This branch uses neither `after` nor `pageRows`. It leaves `last` unset and `complete` true,
    // which tells the caller to stop after one read.
    if (connection.type() != db::DbType::Firebird) {
        const AuditQuery q = auditListQuery(filter, columns);
        db::Query read(connection, q.sql);
        for (const auto& [name, value] : q.params) read.bind(name, value);
        read.exec();
        while (read.next()) {
            QVariantList row;
            for (int c = 0; c < width; ++c) row << read.value(c);
            page.rows << row;
        }
        return page;
    }
    const QStringList order = orderColumns(filter.order);
    const AuditQuery where = auditCondition(filter);
    // A copy, because afterCondition adds the position's values to the filter's own.
    db::Params params = where.params;
    QStringList keys;
    // The order's values are read behind the requested columns, so a position can be kept even
    // when the grid shows none of them. With 13 columns ordered by date, TARIH and SAAT are at 13
    // and 14 and the row key at 15.
    for (int c = 0; c < order.size(); ++c) keys << order[c] + QString(" AS ZK%1").arg(c);
    QString sql = "SELECT " + columns + "," + keys.join(',') + "," + kRowKey + " AS ZKEY FROM " +
                  (filter.source == AuditFilter::Source::Archive ? "EIZLEM" : "IZLEM") + " " + where.sql;
    if (after) sql += " AND " + afterCondition(order, *after, params);
    QStringList sortedBy;
    // The sort has to put empty values where afterCondition expects them, or a page boundary among
    // them would lose or repeat entries.
    for (const QString& c : order) sortedBy << c + " NULLS FIRST";
    sql += " ORDER BY " + sortedBy.join(',') + "," + kRowKey + " ROWS :ZROWS";
    params.append({"ZROWS", pageRows});
    db::Query read(connection, sql);
    read.bind(params);
    read.exec();
    while (read.next()) {
        QVariantList row;
        for (int c = 0; c < width; ++c) row << read.value(c);
        page.rows << row;
        AuditPosition at;
        for (int c = 0; c < order.size(); ++c) at.values << read.value(width + c);
        at.rowKey = read.value(width + int(order.size()));
        // Each row overwrites the position, so it ends on the page's last entry; a page without
        // rows leaves it unset.
        page.last = at;
    }
    // Only a short page proves the end. If exactly 200 entries remain for a page of 200, this
    // stays false and the next read returns no rows and true.
    page.complete = page.rows.size() < pageRows;
    return page;
}

QString auditActionText(const QString& TUR)
{
    if (TUR == QLatin1String("Y")) return QStringLiteral("Yeni Kayıt");
    if (TUR == QLatin1String("D")) return QStringLiteral("Değişiklik");
    if (TUR == QLatin1String("S")) return QStringLiteral("Silme");
    return {};
}

namespace {

// Entries without a value are left out, so the filter's choices hold no item for them.
QStringList distinct(db::Connection& connection, const QString& sql)
{
    QStringList values;
    auto q = connection.prepare(sql);
    q.exec();
    while (q.next())
        if (!q.value(0).isNull()) values << q.value(0).toString();
    return values;
}

} // namespace

QStringList auditUsers(db::Connection& connection)
{
    return distinct(connection, "SELECT DISTINCT USR FROM IZLEM ORDER BY USR");
}

QStringList auditSections(db::Connection& connection)
{
    return distinct(connection, "SELECT DISTINCT BOLUM FROM IZLEM ORDER BY BOLUM");
}

void ensureAuditArchiveColumns(db::Connection& connection)
{
    const QList<QPair<QString, QString>> wanted = {
        {"PRG", "VARCHAR(1)"}, {"ILGILI", "VARCHAR(30)"}, {"DEG", "DOUBLE PRECISION"}, {"ILGNO", "INTEGER"},
        {"TAR", "DATE"}};
    // Only the lacking columns are added, so a second run finds none and returns before it opens a
    // transaction.
    QList<QPair<QString, QString>> missing;
    for (const auto& column : wanted)
        if (!columnExists(connection, "EIZLEM", column.first)) missing << column;
    if (missing.isEmpty()) return;
    db::Transaction unit(connection);
    connection.exec(addColumnsStatement(connection.type(), "EIZLEM", missing));
    unit.commit();
}

int archiveAuditEntries(db::Connection& connection, const AuditFilter& filter,
                        const std::function<void()>& betweenCopyAndDelete)
{
    AuditFilter active = filter;
    // Entries leave the active log whatever source the caller's filter names. An empty filter
    // moves all that pass the program test.
    active.source = AuditFilter::Source::Active;
    const AuditQuery where = auditCondition(active);
    db::Params params;
    for (const auto& p : where.params) params.append(p);

    // One unit, one snapshot: the copy and the delete see the same entries.
    db::Transaction unit(connection);
    // One column list serves both the INSERT and the SELECT, so each value lands in the column of
    // its own name.
    const int copied = connection.exec("INSERT INTO EIZLEM(" + kAuditColumns + ") SELECT " + kAuditColumns +
                                           " FROM IZLEM " + where.sql,
                                       params);
    if (betweenCopyAndDelete) betweenCopyAndDelete();
    const int deleted = connection.exec("DELETE FROM IZLEM " + where.sql, params);
    // Unequal counts mean the two statements did not meet the same entries. With 120 copied and
    // 119 deleted, the throw comes before the commit, so neither statement is committed.
    if (copied != deleted)
        throw db::DbError(QStringLiteral("Arşive %1 kayıt yazıldı, %2 kayıt silinecekti.").arg(copied).arg(deleted));
    unit.commit();
    return deleted;
}

} // namespace shell
