/*
 * Turns an audit filter into SQL, lists the values a filter can offer, and moves entries from
 * IZLEM to EIZLEM. auditCondition builds the WHERE clause with its named parameters, and both the
 * listing and the archiving start from it, so one filter picks entries by the same rule in both.
 * archiveAuditEntries names kAuditColumns in both tables, so EIZLEM must have those columns before
 * it runs; ensureAuditArchiveColumns adds some that may be absent.
 */
#include "shell/audit_log.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "shell/schema_upgrade.h"

namespace shell {

AuditQuery auditCondition(const AuditFilter& filter)
{
    AuditQuery q;
    // This condition is there even for an empty filter, so later parts can simply start with AND,
    // and archiving with an empty filter takes every entry that passes it.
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
        // TUR is compared with one letter, so a full action text works as well as its code:
        // "Silme" is cut to "S".
        q.params.append({"TU", filter.action.left(1)});
    }
    if (!filter.section.isEmpty()) {
        q.sql += " AND BOLUM=:BL";
        q.params.append({"BL", filter.section});
    }
    if (!filter.text.isEmpty()) {
        // The typed text is a value: its "%" and "_" are searched for as they stand.
        QString pattern = filter.text;
        // The backslash is doubled first; done last, it would also double those put before "%" and
        // "_". A typed 5%_a becomes 5\%\_a.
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
    // The columns go into the statement as plain SQL text, while the filter's values stay bound
    // parameters.
    q.sql = "SELECT " + columns + " FROM " + table + " " + q.sql + " " + order;
    return q;
}

QString auditActionText(const QString& TUR)
{
    if (TUR == QLatin1String("Y")) return QStringLiteral("Yeni Kayıt");
    if (TUR == QLatin1String("D")) return QStringLiteral("Değişiklik");
    if (TUR == QLatin1String("S")) return QStringLiteral("Silme");
    return {};
}

namespace {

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
    QList<QPair<QString, QString>> missing;
    for (const auto& column : wanted)
        if (!columnExists(connection, "EIZLEM", column.first)) missing << column;
    // With nothing to add, no transaction is opened, so calling this again is cheap.
    if (missing.isEmpty()) return;
    db::Transaction unit(connection);
    connection.exec(addColumnsStatement(connection.type(), "EIZLEM", missing));
    unit.commit();
}

int archiveAuditEntries(db::Connection& connection, const AuditFilter& filter,
                        const std::function<void()>& betweenCopyAndDelete)
{
    AuditFilter active = filter;
    active.source = AuditFilter::Source::Active;
    const AuditQuery where = auditCondition(active);
    db::Params params;
    for (const auto& p : where.params) params.append(p);

    // One unit, one snapshot: the copy and the delete see the same entries.
    db::Transaction unit(connection);
    const int copied = connection.exec("INSERT INTO EIZLEM(" + kAuditColumns + ") SELECT " + kAuditColumns +
                                           " FROM IZLEM " + where.sql,
                                       params);
    // Runs inside the open unit, so an exception from it leaves the copy uncommitted too.
    if (betweenCopyAndDelete) betweenCopyAndDelete();
    const int deleted = connection.exec("DELETE FROM IZLEM " + where.sql, params);
    // Different counts mean the two statements did not cover the same entries; throwing here skips
    // the commit.
    if (copied != deleted)
        throw db::DbError(QStringLiteral("Arşive %1 kayıt yazıldı, %2 kayıt silinecekti.").arg(copied).arg(deleted));
    unit.commit();
    return deleted;
}

} // namespace shell
