/*
 * Builds the SQL text and the bound values of a property list, its count and its pages. setBase
 * starts the WHERE line, addClause and addCondition extend the line and its values together, and
 * body puts the same FROM and WHERE behind all three statements. pageAfter reads on from a known
 * row by comparing sort keys, and windowProbes makes the statements that read the owners its
 * window ends at. Making a statement changes nothing in the object, so the filters and the sort
 * have to be set first.
 */
#include "property/property_list_statement.h"

#include "common/money.h"
#include "platform/db/keyset.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace property {

namespace {

using db::both;
using db::KeyOp;
using Condition = db::KeyCondition;

// Oracle numbers rows before it sorts them, so the ordered statement is wrapped and cut outside.
// For SQL Server the first seven characters, "SELECT ", are replaced, so the text must begin with
// exactly those. A row count of zero or less becomes one.
QString limited(const QString& sql, int rows, db::DbType type)
{
    const QString limit = QString::number(std::max(1, rows));
    switch (type) {
    case db::DbType::Oracle: return QStringLiteral("SELECT * FROM (%1) WHERE ROWNUM<=%2").arg(sql, limit);
    case db::DbType::SqlServer: return QStringLiteral("SELECT TOP %1 ").arg(limit) + sql.mid(7);
    default: return sql + QStringLiteral(" ROWS ") + limit;
    }
}

} // namespace

// Drops the clauses and values gathered so far, so it comes before any addClause or addCondition.
void ListStatement::setBase(const QString& condition, const db::Params& values)
{
    where_.clear();
    params_.clear();
    const QString base = condition.trimmed();
    if (!base.isEmpty()) where_ = QStringLiteral("WHERE ") + base;
    params_ += values;
}

// The parameter name goes in without its colon. A null value matches no row, since SQL's "=" is
// not true for null; such a filter needs addCondition with IS NULL.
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
    // The text is joined by a bare AND: a condition with OR at its top level must bring its own
    // parentheses, or it would loosen the other filters.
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

db::OrderKey ListStatement::orderKey(const SortKey& key, db::DbType type) const
{
    return {sortExpression(key, type), key.nullsFirst, key.name};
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
    return pageAfter(after, rows, type, QVariantList());
}

ListStatement::Page ListStatement::pageAfter(const QVariantList& after, int rows, db::DbType type,
                                             const QVariantList& windowEnd) const
{
    // The window holds only when windowEnd has one value per leading key, and the page resumes
    // only when after has one value per sort key. With any other number of values the bound is
    // left out, so a short after reads from the first row.
    const int width = window ? int(std::min<qsizetype>(window->keys.size(), sort.size())) : 0;
    const bool windowed = width > 0 && windowEnd.size() == width;
    const bool resumed = !after.isEmpty() && after.size() == sort.size();
    Page page;
    page.params = params_;
    QString select = QStringLiteral("SELECT ") + columns;
    QList<db::OrderKey> keys;
    for (int i = 0; i < sort.size(); ++i) {
        keys << orderKey(sort[i], type);
        // The key columns use the same expressions as ORDER BY and the comparisons, so the values
        // read from a page's last row can be handed back as the next after.
        select += QStringLiteral(",%1 K%2").arg(keys[i].expression).arg(i);
    }
    QStringList pageJoins = joins;
    // Within a window the owner leads: the property's rows are found by its own owner column.
    if (window)
        for (QString& j : pageJoins) j.replace(QStringLiteral("E.MUKNO+0"), QStringLiteral("E.MUKNO"));
    QString sql = select + body(pageJoins);

    db::Keyset compare(page.params, QStringLiteral("PGK"), type);
    Condition condition = Condition::always(true);
    if (windowed) {
        // The owners up to the window's last one; the first key's bound stands alone as well,
        // so the engine reads the owners' range from their index.
        const QList<db::OrderKey> leading = keys.mid(0, width);
        // Row comparison over several keys is a chain of ORs, which gives an index little to hold
        // on to; this plain bound on the first key is implied by it and changes no result.
        condition = compare.compare(keys[0], KeyOp::AtMost, windowEnd[0]);
        if (width > 1) condition = both(condition, compare.row(leading, KeyOp::AtMost, windowEnd));
        // And from the page's first owner on: implied by the rows after the last one, but said
        // of the owner's columns alone it keeps the other owners of the range out of the join.
        if (resumed && width > 1)
            condition = both(condition, compare.row(leading, KeyOp::AtLeast, after.mid(0, width)));
        // Where the window's first and last owner share leading keys, the range says so key by
        // key, with plain bounds on the next one, so the engine reads just the window's owners
        // from the index.
        if (resumed) {
            // Counts the leading keys on which both ends agree, stopping at width - 1 so that
            // keys[same] stays a window key. Nulls are checked apart because a null variant can
            // equal a zero or an empty text. With after (5,'B',17) and windowEnd (5,'F'), same is
            // 1, which adds k0=5, k1>='B' and k1<='F'.
            int same = 0;
            while (same < width - 1 && after[same] == windowEnd[same] && after[same].isNull() == windowEnd[same].isNull())
                ++same;
            for (int i = 0; i < same; ++i) condition = both(condition, compare.compare(keys[i], KeyOp::Equal, after[i]));
            if (same > 0) {
                condition = both(condition, compare.compare(keys[same], KeyOp::AtLeast, after[same]));
                condition = both(condition, compare.compare(keys[same], KeyOp::AtMost, windowEnd[same]));
            }
        }
    }
    // (k0, k1, ...) > (v0, v1, ...), written out key by key, the first key's bound alone as well.
    if (resumed) condition = both(condition, compare.row(keys, KeyOp::Greater, after));
    // The parentheses keep ORs inside the range from escaping the list's filters. A first page
    // without a window leaves the condition true and gets no clause.
    if (condition.kind != Condition::Kind::True)
        sql += (where_.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + QLatin1Char('(') +
               condition.sql() + QLatin1Char(')');
    const QString order = orderBy(type);
    if (!order.isEmpty()) sql += QLatin1Char(' ') + order;
    // Limiting comes last, as the row limit must apply to the finished, ordered text.
    page.sql = limited(sql, rows, type);
    return page;
}

QList<ListStatement::Page> ListStatement::windowProbes(const QVariantList& from, int owners, db::DbType type) const
{
    QList<Page> probes;
    if (!window || window->keys.isEmpty()) return probes;
    const int width = int(std::min<qsizetype>(window->keys.size(), sort.size()));
    QList<db::OrderKey> keys;
    QStringList expressions;
    for (int i = 0; i < width; ++i) {
        // The key keeps the null and collation flags of the list's sort and changes only its
        // column name, so the probe orders owners as the list does.
        SortKey k = sort[i];
        k.expression = window->keys[i];
        keys << orderKey(k, type);
        expressions << keys[i].expression;
    }
    const QString order = QStringLiteral(" ORDER BY ") + expressions.join(QLatin1Char(','));
    // Too few values to start from: one probe from the first owner serves. Values beyond the
    // window's width are ignored, so a whole after row may be passed.
    if (from.size() < width) {
        probes.append({limited(window->probe + order, owners, type), {}});
        return probes;
    }
    // Goes from the longest equal prefix to none, so the probes read in turn give the owners in
    // sort order without overlap. From (5,'B') the first asks k0=5 and k1>='B', the second k0>5.
    // Only the first includes the starting owner.
    for (int level = width - 1; level >= 0; --level) {
        Page page;
        db::Keyset compare(page.params, QStringLiteral("WLO"), type);
        Condition condition = Condition::always(true);
        for (int i = 0; i < level; ++i) condition = both(condition, compare.compare(keys[i], KeyOp::Equal, from[i]));
        condition = both(condition,
                         compare.compare(keys[level], level == width - 1 ? KeyOp::AtLeast : KeyOp::Greater, from[level]));
        // A bound no row can meet needs no statement, so there may be fewer probes than keys.
        if (condition.kind == Condition::Kind::False) continue;
        QString sql = window->probe;
        // The probe must have no WHERE of its own, as one is appended here. The list's filters are
        // not added.
        if (condition.kind == Condition::Kind::Text) sql += QStringLiteral(" WHERE ") + condition.text;
        page.sql = limited(sql + order, owners, type);
        probes.append(page);
    }
    return probes;
}

qint64 ListStatement::count(db::Connection& connection) const
{
    return connection.scalar(countSql(), params_).toLongLong();
}

QString countText(qint64 value)
{
    QString digits = QString::number(value < 0 ? -value : value);
    // Working from the right keeps the positions still to come valid: 1234567 gets a dot at 4,
    // then at 1, giving 1.234.567. Stopping at 0 avoids a leading dot on 123.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QLatin1Char('.'));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

// Null gives an empty text. A value that is no finite number, or that Money refuses by throwing,
// is shown as its plain text, so one odd value cannot break a list.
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
