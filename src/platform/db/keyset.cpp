#include "platform/db/keyset.h"

namespace db {

QString KeyCondition::sql() const
{
    switch (kind) {
    case Kind::True: return {};
    case Kind::False: return QStringLiteral("1=0");
    case Kind::Text: break;
    }
    return text;
}

KeyCondition both(const KeyCondition& a, const KeyCondition& b)
{
    using Kind = KeyCondition::Kind;
    if (a.kind == Kind::False || b.kind == Kind::False) return KeyCondition::always(false);
    if (a.kind == Kind::True) return b;
    if (b.kind == Kind::True) return a;
    return KeyCondition::of(a.text + QStringLiteral(" AND ") + b.text);
}

KeyCondition either(const KeyCondition& a, const KeyCondition& b)
{
    using Kind = KeyCondition::Kind;
    if (a.kind == Kind::True || b.kind == Kind::True) return KeyCondition::always(true);
    if (a.kind == Kind::False) return b;
    if (b.kind == Kind::False) return a;
    return KeyCondition::of(QLatin1Char('(') + a.text + QStringLiteral(" OR ") + b.text + QLatin1Char(')'));
}

bool emptyName(const QVariant& value)
{
    return !value.isNull() && value.toString().trimmed().isEmpty();
}

QString unindexed(const QString& condition)
{
    return QStringLiteral("(CASE WHEN ") + condition + QStringLiteral(" THEN 1 ELSE 0 END)=1");
}

KeyCondition Keyset::plain(const QString& expression, bool nullsFirst, KeyOp op, const QVariant& value,
                           bool unindexedBound)
{
    if (nullsFirst && value.isNull()) {
        switch (op) {
        case KeyOp::Greater: return KeyCondition::of(expression + QStringLiteral(" IS NOT NULL"));
        case KeyOp::AtLeast: return KeyCondition::always(true);
        case KeyOp::Less: return KeyCondition::always(false);
        case KeyOp::Equal:
        case KeyOp::AtMost: return KeyCondition::of(expression + QStringLiteral(" IS NULL"));
        }
    }
    static const char* const kOps[] = {">", ">=", "=", "<", "<="};
    const QString name = prefix_ + QString::number(next_++);
    params_.append({name, value});
    QString text = expression + QLatin1String(kOps[int(op)]) + QLatin1Char(':') + name;
    if (unindexedBound) text = unindexed(text);
    // Below a value lie the nulls too.
    if (nullsFirst && (op == KeyOp::Less || op == KeyOp::AtMost))
        return KeyCondition::of(QLatin1Char('(') + text + QStringLiteral(" OR ") + expression + QStringLiteral(" IS NULL)"));
    return KeyCondition::of(text);
}

KeyCondition Keyset::bound(const OrderKey& key, KeyOp op, const QVariant& value)
{
    if (!key.name) return plain(key.expression, key.nullsFirst, op, value, false);
    const KeyOp wide = op == KeyOp::Greater ? KeyOp::AtLeast : op == KeyOp::Less ? KeyOp::AtMost : op;
    return plain(key.expression, key.nullsFirst, type_ == DbType::Firebird ? wide : op, value, emptyName(value));
}

KeyCondition Keyset::compare(const OrderKey& key, KeyOp op, const QVariant& value)
{
    if (key.nullsFirst && value.isNull()) return plain(key.expression, true, op, value, false);
    if (!key.name || type_ != DbType::Firebird) return bound(key, op, value);
    const KeyCondition exact =
        plain(key.expression + QStringLiteral(" COLLATE ") + kNameOrderCollation, key.nullsFirst, op, value, false);
    return both(bound(key, op, value), exact);
}

KeyCondition Keyset::row(const QList<OrderKey>& keys, KeyOp op, const QVariantList& values)
{
    const int n = int(std::min(keys.size(), values.size()));
    if (n == 0) return KeyCondition::always(true);
    const KeyOp lead = op == KeyOp::Greater || op == KeyOp::AtLeast ? KeyOp::AtLeast : KeyOp::AtMost;
    const KeyCondition bounded = n > 1 ? bound(keys[0], lead, values[0]) : KeyCondition::always(true);
    return both(bounded, rowFrom(keys, op, values, 0, n));
}

// (k_i, ..., k_n-1) <op> (v_i, ..., v_n-1), its values bound in the order the text reads.
KeyCondition Keyset::rowFrom(const QList<OrderKey>& keys, KeyOp op, const QVariantList& values, int i, int n)
{
    if (i == n - 1) return compare(keys[i], op, values[i]);
    const KeyOp strict = op == KeyOp::AtLeast ? KeyOp::Greater : op == KeyOp::AtMost ? KeyOp::Less : op;
    const KeyCondition beyond = compare(keys[i], strict, values[i]);
    const KeyCondition same = compare(keys[i], KeyOp::Equal, values[i]);
    KeyCondition within = both(same, rowFrom(keys, op, values, i + 1, n));
    if (within.kind == KeyCondition::Kind::Text) within.text = QLatin1Char('(') + within.text + QLatin1Char(')');
    return either(beyond, within);
}

} // namespace db
