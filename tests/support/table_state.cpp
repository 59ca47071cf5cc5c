/*
 * Writes each row as one line of column names and values, so that two states of a database can be
 * compared as plain text, line by line.
 */
#include "support/table_state.h"

#include "platform/db/connection.h"

#include <QSqlRecord>

#include <algorithm>

namespace testing_support {

QString tablesState(db::Connection& c, const QStringList& tables)
{
    QStringList out;
    for (const QString& table : tables) {
        db::Query q = c.prepare(QStringLiteral("SELECT * FROM %1").arg(table));
        q.exec();
        QStringList rows;
        while (q.next()) {
            const QSqlRecord r = q.raw().record();
            QStringList cells;
            for (int i = 0; i < r.count(); ++i) {
                const QVariant v = r.value(i);
                // The marker keeps NULL distinct from an empty string.
                cells << r.fieldName(i) + "=" + (v.isNull() ? QStringLiteral("<null>") : v.toString());
            }
            rows << table + ": " + cells.join('|');
        }
        // The query has no ORDER BY, so the server promises no row order; sorting gives equal
        // contents equal text.
        std::sort(rows.begin(), rows.end());
        out << rows;
    }
    return out.join('\n');
}

QStringList tablesStateDifferences(const QString& before, const QString& after, int limit)
{
    const QStringList a = before.split('\n'), b = after.split('\n');
    QStringList out;
    // A changed row shows up twice, gone with its old cells and new with its current ones. Gone
    // rows use up the limit first.
    for (const QString& row : a)
        if (!b.contains(row) && out.size() < limit) out << "gone: " + row;
    for (const QString& row : b)
        if (!a.contains(row) && out.size() < limit) out << "new: " + row;
    return out;
}

} // namespace testing_support
