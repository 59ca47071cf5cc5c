#include "property/property_list_statement.h"

#include "common/money.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace property {

namespace {

QString keyParam(int key, char use)
{
    return QStringLiteral("PGK%1%2").arg(key).arg(QLatin1Char(use));
}

} // namespace

void ListStatement::setBase(const QString& condition, const db::Params& values)
{
    where_.clear();
    params_.clear();
    const QString base = condition.trimmed();
    if (!base.isEmpty()) where_ = QStringLiteral("WHERE ") + base;
    params_ += values;
}

void ListStatement::addClause(const QString& column, const QString& param, const QVariant& value)
{
    where_ += (where_.isEmpty() ? QStringLiteral("WHERE ") : QStringLiteral(" AND ")) + column + QStringLiteral("=:") +
              param;
    params_.append({param, value});
}

void ListStatement::addCondition(const QString& condition)
{
    addCondition(condition, {});
}

void ListStatement::addCondition(const QString& condition, const db::Params& values)
{
    where_ += (where_.isEmpty() ? QStringLiteral("WHERE ") : QStringLiteral(" AND ")) + condition.trimmed();
    params_ += values;
}

QString ListStatement::sortExpression(const SortKey& key, db::DbType type) const
{
    if (!key.nullableText) return key.expression;
    // Oracle keeps the empty text as null: a blank stands in for it there.
    return QStringLiteral("COALESCE(%1,%2)").arg(key.expression,
                                                 type == db::DbType::Oracle ? QStringLiteral("' '") : QStringLiteral("''"));
}

QString ListStatement::orderBy(db::DbType type) const
{
    QStringList keys;
    for (const SortKey& k : sort) keys << sortExpression(k, type);
    return keys.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + keys.join(QLatin1Char(','));
}

QString ListStatement::body(const QStringList& joinLines) const
{
    QString sql = QStringLiteral(" FROM ") + from;
    for (const QString& j : joinLines) sql += QLatin1Char(' ') + j;
    if (!where_.isEmpty()) sql += QLatin1Char(' ') + where_;
    return sql;
}

QString ListStatement::listSql(db::DbType type) const
{
    QString sql = QStringLiteral("SELECT ") + columns + body(joins);
    const QString order = orderBy(type);
    if (!order.isEmpty()) sql += QLatin1Char(' ') + order;
    return sql;
}

QString ListStatement::countSql() const
{
    return QStringLiteral("SELECT COUNT(*) SAY") + body(countJoins.isEmpty() ? joins : countJoins);
}

ListStatement::Page ListStatement::pageAfter(const QVariantList& after, int rows, db::DbType type) const
{
    return pageAfter(after, rows, type, QVariant());
}

ListStatement::Page ListStatement::pageAfter(const QVariantList& after, int rows, db::DbType type,
                                             const QVariant& windowEnd) const
{
    const bool windowed = window && windowEnd.isValid() && !windowEnd.isNull();
    Page page;
    page.params = params_;
    QString select = QStringLiteral("SELECT ") + columns;
    for (int i = 0; i < sort.size(); ++i) select += QStringLiteral(",%1 K%2").arg(sortExpression(sort[i], type)).arg(i);
    QStringList pageJoins = joins;
    // Within a window the owner leads: the property's rows are found by its own owner column.
    if (window)
        for (QString& j : pageJoins) j.replace(QStringLiteral("E.MUKNO+0"), QStringLiteral("E.MUKNO"));
    QString sql = select + body(pageJoins);
    if (windowed) {
        sql += (where_.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + window->column +
               QStringLiteral("<=:WEND");
        page.params.append({QStringLiteral("WEND"), windowEnd});
    }

    if (!after.isEmpty() && after.size() == sort.size()) {
        // (k0, k1, ...) > (v0, v1, ...), written out key by key; the first key's lower bound
        // stands alone as well, so the engine can start reading from it in the index.
        const int n = int(sort.size());
        QString tail = QStringLiteral("%1>:%2").arg(sortExpression(sort[n - 1], type), keyParam(n - 1, 'a'));
        page.params.append({keyParam(n - 1, 'a'), after[n - 1]});
        for (int i = n - 2; i >= 0; --i) {
            const QString e = sortExpression(sort[i], type);
            tail = QStringLiteral("(%1>:%2 OR (%1=:%3 AND %4))").arg(e, keyParam(i, 'a'), keyParam(i, 'b'), tail);
            page.params.append({keyParam(i, 'a'), after[i]});
            page.params.append({keyParam(i, 'b'), after[i]});
        }
        const QString first = sortExpression(sort[0], type);
        QString condition = QStringLiteral("%1>=:%2").arg(first, keyParam(0, 'c'));
        page.params.append({keyParam(0, 'c'), after[0]});
        if (n > 1) condition += QStringLiteral(" AND ") + tail;
        else condition = tail;
        sql += (where_.isEmpty() && !windowed ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + QLatin1Char('(') +
               condition + QLatin1Char(')');
    }
    const QString order = orderBy(type);
    if (!order.isEmpty()) sql += QLatin1Char(' ') + order;

    const QString limit = QString::number(std::max(1, rows));
    switch (type) {
    case db::DbType::Oracle: page.sql = QStringLiteral("SELECT * FROM (%1) WHERE ROWNUM<=%2").arg(sql, limit); break;
    case db::DbType::SqlServer: page.sql = QStringLiteral("SELECT TOP %1 ").arg(limit) + sql.mid(7); break;
    default: page.sql = sql + QStringLiteral(" ROWS ") + limit; break;
    }
    return page;
}

ListStatement::Page ListStatement::windowProbe(const QVariant& from, int owners, db::DbType type) const
{
    Page page;
    if (!window) return page;
    QString sql = window->probe;
    if (from.isValid() && !from.isNull()) {
        sql += QStringLiteral(" WHERE ") + window->key + QStringLiteral(">=:WLO");
        page.params.append({QStringLiteral("WLO"), from});
    }
    sql += QStringLiteral(" ORDER BY ") + window->key;
    const QString limit = QString::number(std::max(1, owners));
    switch (type) {
    case db::DbType::Oracle: page.sql = QStringLiteral("SELECT * FROM (%1) WHERE ROWNUM<=%2").arg(sql, limit); break;
    case db::DbType::SqlServer: page.sql = QStringLiteral("SELECT TOP %1 ").arg(limit) + sql.mid(7); break;
    default: page.sql = sql + QStringLiteral(" ROWS ") + limit; break;
    }
    return page;
}

qint64 ListStatement::count(db::Connection& connection) const
{
    return connection.scalar(countSql(), params_).toLongLong();
}

QString countText(qint64 value)
{
    QString digits = QString::number(value < 0 ? -value : value);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QLatin1Char('.'));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

QString areaText(const QVariant& value)
{
    if (value.isNull()) return {};
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok || !std::isfinite(d)) return value.toString();
    try {
        return Money::fromDouble(d).toDisplay();
    } catch (const std::exception&) {
        return value.toString();
    }
}

} // namespace property
