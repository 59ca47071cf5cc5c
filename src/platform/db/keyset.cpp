#include "platform/db/keyset.h"

#include <algorithm>
#include <optional>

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
    if (value.isNull()) return false;
    const QString name = value.toString();
    return std::all_of(name.begin(), name.end(), [](QChar ch) {
        // Blanks of every kind (the space, the tab, the non-breaking space) and the characters
        // that show nothing (zero-width spaces and joiners, the byte-order mark, the soft hyphen).
        return ch.isSpace() || ch.category() == QChar::Other_Format;
    });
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

namespace {

// A name the collation holds equal to '': nothing but characters it ignores (those that show
// nothing) before its trailing blanks, which are never compared. Returns it without the blanks.
std::optional<QString> collatedEmpty(const QVariant& value)
{
    if (value.isNull()) return std::nullopt;
    QString name = value.toString();
    while (name.endsWith(QLatin1Char(' '))) name.chop(1);
    if (!std::all_of(name.begin(), name.end(), [](QChar ch) { return ch.category() == QChar::Other_Format; }))
        return std::nullopt;
    return name;
}

} // namespace

KeyCondition Keyset::nameOrder(const OrderKey& key, KeyOp op, const QVariant& value)
{
    const KeyCondition exact =
        plain(key.expression + QStringLiteral(" COLLATE ") + kNameOrderCollation, key.nullsFirst, op, value, false);
    return both(bound(key, op, value), exact);
}

KeyCondition Keyset::compare(const OrderKey& key, KeyOp op, const QVariant& value)
{
    if (key.nullsFirst && value.isNull()) return plain(key.expression, true, op, value, false);
    if (!key.name || type_ != DbType::Firebird) return bound(key, op, value);
    const std::optional<QString> empty = collatedEmpty(value);
    if (!empty) return nameOrder(key, op, value);
    // The collation holds '' (and blanks only) equal to a name of characters it ignores (a
    // zero-width space), but the sort puts the first before the second, apart, before it looks at
    // the next key: inside that tie a rank orders them as the sort does, 0 for nothing left once
    // the trailing blanks are gone.
    const QString rank = QStringLiteral("IIF(CHAR_LENGTH(TRIM(TRAILING FROM %1))=0, 0, 1)").arg(key.expression);
    const int valueRank = empty->isEmpty() ? 0 : 1;
    if (op == KeyOp::Equal)
        return both(nameOrder(key, KeyOp::Equal, value), plain(rank, false, KeyOp::Equal, valueRank, false));
    const KeyOp strict = op == KeyOp::AtLeast ? KeyOp::Greater : op == KeyOp::AtMost ? KeyOp::Less : op;
    KeyCondition tie = both(nameOrder(key, KeyOp::Equal, value), plain(rank, false, op, valueRank, false));
    if (tie.kind == KeyCondition::Kind::Text) tie.text = QLatin1Char('(') + tie.text + QLatin1Char(')');
    return either(nameOrder(key, strict, value), tie);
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
