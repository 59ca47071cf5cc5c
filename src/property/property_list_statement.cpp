#include "property/property_list_statement.h"

#include "common/money.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace property {

namespace {

// A condition over sort keys as the page statements write it: always true, always false, or a
// text with bound values. Parts that are always true or false drop out, so a null bound of a
// key whose nulls come first needs no comparison with null.
struct Condition {
    enum class Kind { True, False, Text } kind = Kind::True;
    QString text;

    static Condition always(bool value) { return {value ? Kind::True : Kind::False, {}}; }
    static Condition of(const QString& text) { return {Kind::Text, text}; }
};

Condition both(const Condition& a, const Condition& b)
{
    if (a.kind == Condition::Kind::False || b.kind == Condition::Kind::False) return Condition::always(false);
    if (a.kind == Condition::Kind::True) return b;
    if (b.kind == Condition::Kind::True) return a;
    return Condition::of(a.text + QStringLiteral(" AND ") + b.text);
}

Condition either(const Condition& a, const Condition& b)
{
    if (a.kind == Condition::Kind::True || b.kind == Condition::Kind::True) return Condition::always(true);
    if (a.kind == Condition::Kind::False) return b;
    if (b.kind == Condition::Kind::False) return a;
    return Condition::of(QLatin1Char('(') + a.text + QStringLiteral(" OR ") + b.text + QLatin1Char(')'));
}

enum class Op { Greater, AtLeast, Equal, Less, AtMost };

// Writes the comparisons of key expressions with values, each value bound under a name of its
// own ("<prefix>0", "<prefix>1", ...).
class Comparisons {
public:
    Comparisons(db::Params& params, QString prefix) : params_(params), prefix_(std::move(prefix)) {}

    // `expression` <op> `value`, for a key whose nulls come first when `nullsFirst`.
    Condition compare(const QString& expression, bool nullsFirst, Op op, const QVariant& value)
    {
        if (nullsFirst && value.isNull()) {
            switch (op) {
            case Op::Greater: return Condition::of(expression + QStringLiteral(" IS NOT NULL"));
            case Op::AtLeast: return Condition::always(true);
            case Op::Less: return Condition::always(false);
            case Op::Equal:
            case Op::AtMost: return Condition::of(expression + QStringLiteral(" IS NULL"));
            }
        }
        static const char* const kOps[] = {">", ">=", "=", "<", "<="};
        const QString name = prefix_ + QString::number(next_++);
        params_.append({name, value});
        const QString text = expression + QLatin1String(kOps[int(op)]) + QLatin1Char(':') + name;
        // Below a value lie the nulls too.
        if (nullsFirst && (op == Op::Less || op == Op::AtMost))
            return Condition::of(QLatin1Char('(') + text + QStringLiteral(" OR ") + expression + QStringLiteral(" IS NULL)"));
        return Condition::of(text);
    }

    // The row of keys against the row of values, in the keys' order: (k0, k1, ...) <op> (v0, v1,
    // ...), written out key by key; `op` is Greater, AtLeast, Less or AtMost.
    Condition row(const QStringList& expressions, const QList<bool>& nullsFirst, Op op, const QVariantList& values)
    {
        const Op strict = op == Op::AtLeast ? Op::Greater : op == Op::AtMost ? Op::Less : op;
        const int n = int(expressions.size());
        Condition tail = compare(expressions[n - 1], nullsFirst[n - 1], op, values[n - 1]);
        for (int i = n - 2; i >= 0; --i)
            tail = either(compare(expressions[i], nullsFirst[i], strict, values[i]),
                          both(compare(expressions[i], nullsFirst[i], Op::Equal, values[i]), tail));
        return tail;
    }

private:
    db::Params& params_;
    QString prefix_;
    int next_ = 0;
};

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
    return pageAfter(after, rows, type, QVariantList());
}

ListStatement::Page ListStatement::pageAfter(const QVariantList& after, int rows, db::DbType type,
                                             const QVariantList& windowEnd) const
{
    const int width = window ? int(std::min<qsizetype>(window->keys.size(), sort.size())) : 0;
    const bool windowed = width > 0 && windowEnd.size() == width;
    const bool resumed = !after.isEmpty() && after.size() == sort.size();
    Page page;
    page.params = params_;
    QString select = QStringLiteral("SELECT ") + columns;
    QStringList expressions;
    QList<bool> nullsFirst;
    for (int i = 0; i < sort.size(); ++i) {
        expressions << sortExpression(sort[i], type);
        nullsFirst << sort[i].nullsFirst;
        select += QStringLiteral(",%1 K%2").arg(expressions[i]).arg(i);
    }
    QStringList pageJoins = joins;
    // Within a window the owner leads: the property's rows are found by its own owner column.
    if (window)
        for (QString& j : pageJoins) j.replace(QStringLiteral("E.MUKNO+0"), QStringLiteral("E.MUKNO"));
    QString sql = select + body(pageJoins);

    Comparisons compare(page.params, QStringLiteral("PGK"));
    Condition condition = Condition::always(true);
    if (windowed) {
        // The owners up to the window's last one; the first key's bound stands alone as well,
        // so the engine reads the owners' range from their index.
        const QStringList leading = expressions.mid(0, width);
        const QList<bool> leadingNulls = nullsFirst.mid(0, width);
        condition = compare.compare(expressions[0], nullsFirst[0], Op::AtMost, windowEnd[0]);
        if (width > 1) condition = both(condition, compare.row(leading, leadingNulls, Op::AtMost, windowEnd));
        // And from the page's first owner on: implied by the rows after the last one, but said
        // of the owner's columns alone it keeps the other owners of the range out of the join.
        if (resumed && width > 1)
            condition = both(condition, compare.row(leading, leadingNulls, Op::AtLeast, after.mid(0, width)));
        // Where the window's first and last owner share leading keys, the range says so key by
        // key, with plain bounds on the next one, so the engine reads just the window's owners
        // from the index.
        if (resumed) {
            int same = 0;
            while (same < width - 1 && after[same] == windowEnd[same] && after[same].isNull() == windowEnd[same].isNull())
                ++same;
            for (int i = 0; i < same; ++i)
                condition = both(condition, compare.compare(expressions[i], nullsFirst[i], Op::Equal, after[i]));
            if (same > 0) {
                condition = both(condition, compare.compare(expressions[same], nullsFirst[same], Op::AtLeast, after[same]));
                condition = both(condition, compare.compare(expressions[same], nullsFirst[same], Op::AtMost, windowEnd[same]));
            }
        }
    }
    if (resumed) {
        // (k0, k1, ...) > (v0, v1, ...), written out key by key; the first key's lower bound
        // stands alone as well, so the engine can start reading from it in the index.
        if (sort.size() > 1)
            condition = both(condition, compare.compare(expressions[0], nullsFirst[0], Op::AtLeast, after[0]));
        condition = both(condition, compare.row(expressions, nullsFirst, Op::Greater, after));
    }
    if (condition.kind != Condition::Kind::True) {
        const QString text = condition.kind == Condition::Kind::False ? QStringLiteral("1=0") : condition.text;
        sql += (where_.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + QLatin1Char('(') + text +
               QLatin1Char(')');
    }
    const QString order = orderBy(type);
    if (!order.isEmpty()) sql += QLatin1Char(' ') + order;
    page.sql = limited(sql, rows, type);
    return page;
}

QList<ListStatement::Page> ListStatement::windowProbes(const QVariantList& from, int owners, db::DbType type) const
{
    QList<Page> probes;
    if (!window || window->keys.isEmpty()) return probes;
    const int width = int(std::min<qsizetype>(window->keys.size(), sort.size()));
    QStringList keys;
    QList<bool> nullsFirst;
    for (int i = 0; i < width; ++i) {
        SortKey k = sort[i];
        k.expression = window->keys[i];
        keys << sortExpression(k, type);
        nullsFirst << k.nullsFirst;
    }
    const QString order = QStringLiteral(" ORDER BY ") + keys.join(QLatin1Char(','));
    if (from.size() < width) {
        probes.append({limited(window->probe + order, owners, type), {}});
        return probes;
    }
    for (int level = width - 1; level >= 0; --level) {
        Page page;
        Comparisons compare(page.params, QStringLiteral("WLO"));
        Condition condition = Condition::always(true);
        for (int i = 0; i < level; ++i)
            condition = both(condition, compare.compare(keys[i], nullsFirst[i], Op::Equal, from[i]));
        condition = both(condition, compare.compare(keys[level], nullsFirst[level],
                                                    level == width - 1 ? Op::AtLeast : Op::Greater, from[level]));
        if (condition.kind == Condition::Kind::False) continue;
        QString sql = window->probe;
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
