/*
 * Builds a literal prefix search as a condition and a bound value, which must be made for the same
 * engine to match.
 */
#include "platform/db/starts_with.h"

namespace db {

QString startsWithCondition(DbType type, const QString& column, const QString& parameter)
{
    if (type == DbType::Firebird) return column + " STARTING WITH :" + parameter;
    return column + " LIKE :" + parameter + " ESCAPE '\\'";
}

QString startsWithValue(DbType type, const QString& text)
{
    if (type == DbType::Firebird) return text;
    QString escaped;
    for (const QChar c : text) {
        // The text 5%_a becomes 5\%\_a%; an open bracket is a wildcard on SQL Server.
        if (c == '\\' || c == '%' || c == '_' || (type == DbType::SqlServer && c == '[')) escaped += '\\';
        escaped += c;
    }
    return escaped + '%';
}

} // namespace db
