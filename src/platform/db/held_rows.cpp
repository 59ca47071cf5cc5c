/*
 * Builds and runs a locking SELECT inside the caller's unit of work. Names are checked before they
 * are pasted into the statement, while key values travel as bound parameters. The existence test
 * is the same read, reduced to one column.
 */
#include "platform/db/held_rows.h"

#include <stdexcept>

namespace db {

namespace {

QString checkedName(const QString& name)
{
    if (!isValidGeneratorName(name)) throw std::invalid_argument(("invalid table or column name: " + name).toStdString());
    return name;
}

} // namespace

QList<QVariantList> holdRows(Connection& connection, const QString& table, const Params& key,
                             const QStringList& columns)
{
    if (!connection.inTransaction())
        throw std::logic_error(("a row held outside a unit of work: " + table).toStdString());
    if (columns.isEmpty()) throw std::invalid_argument(("a held row needs a column: " + table).toStdString());
    QStringList selected;
    for (const QString& c : columns) selected << checkedName(c);
    // Placeholders are numbered by position, so a key of A and B becomes A=:K0 AND B=:K1, with K0
    // and K1 bound in the same order. A null key value matches no row, since the comparison is a
    // plain equals sign.
    QStringList where;
    Params bound;
    for (int i = 0; i < key.size(); ++i) {
        where << QStringLiteral("%1=:K%2").arg(checkedName(key[i].first)).arg(i);
        bound.append({QStringLiteral("K%1").arg(i), key[i].second});
    }
    const Dialect& dialect = connection.dialect();
    // SQL Server takes its row locks as a table hint, the others after the statement.
    const QString hint = dialect.type() == DbType::SqlServer ? QStringLiteral(" WITH (UPDLOCK, ROWLOCK)") : QString();
    const QString condition = where.isEmpty() ? QString() : " WHERE " + where.join(QStringLiteral(" AND "));
    auto q = connection.prepare("SELECT " + selected.join(',') + " FROM " + checkedName(table) + hint + condition +
                                dialect.lockSuffix());
    q.bind(bound).exec();
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        for (int c = 0; c < selected.size(); ++c) row << q.value(c);
        rows << row;
    }
    return rows;
}

bool holdRow(Connection& connection, const QString& table, const Params& key)
{
    // An empty key would drop the WHERE clause and hold the whole table.
    if (key.isEmpty()) throw std::invalid_argument(("a held row needs a key: " + table).toStdString());
    // holdRows needs at least one column, and the first key column serves because only the
    // presence of a row matters.
    return !holdRows(connection, table, key, {key.first().first}).isEmpty();
}

} // namespace db
