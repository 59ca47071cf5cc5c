#include "platform/db/keyset.h"

#include "platform/db/ignored_characters.h"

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

namespace {

// The code points the names' collations hold equal to nothing, as the engine's collation library
// has them (read off the engine by KeysetIgnoredCharacters.*, which fails when a new library
// changes them): control characters, the soft hyphen, combining marks that carry no letter of
// their own (the grapheme joiner, Hebrew and Arabic points, variation selectors), the format
// characters (zero-width spaces and joiners, the marks of direction, the byte-order mark) and
// the tags. The blank is not among them: the engine ignores it only at the end of a name.
struct CodeRange {
    char32_t first, last;
};
constexpr CodeRange kIgnoredByCollation[] = {
    {0x1, 0x8},         {0xe, 0x1f},        {0x7f, 0x84},       {0x86, 0x9f},       {0xad, 0xad},
    {0x34f, 0x34f},     {0x488, 0x489},     {0x591, 0x5af},     {0x5bd, 0x5bd},     {0x5c4, 0x5c5},
    {0x600, 0x605},     {0x610, 0x61a},     {0x61c, 0x61c},     {0x640, 0x640},     {0x6d6, 0x6dd},
    {0x6df, 0x6e4},     {0x6e7, 0x6e8},     {0x6ea, 0x6ed},     {0x70f, 0x70f},     {0x740, 0x740},
    {0x743, 0x744},     {0x747, 0x74a},     {0x7fa, 0x7fa},     {0x890, 0x891},     {0x898, 0x89d},
    {0x8ca, 0x8e2},     {0x8ea, 0x8ef},     {0x8f3, 0x8f3},     {0x951, 0x952},     {0xf18, 0xf19},
    {0xf35, 0xf35},     {0xf37, 0xf37},     {0xf3e, 0xf3f},     {0xf86, 0xf87},     {0xfc6, 0xfc6},
    {0x17b4, 0x17b5},   {0x17d3, 0x17d3},   {0x180a, 0x180f},   {0x1a7f, 0x1a7f},   {0x1b6b, 0x1b73},
    {0x1cd0, 0x1ce8},   {0x1cf4, 0x1cf4},   {0x1cf7, 0x1cf9},   {0x200b, 0x200f},   {0x202a, 0x202e},
    {0x2060, 0x2064},   {0x2066, 0x206f},   {0x2d7f, 0x2d7f},   {0xa670, 0xa672},   {0xa8e0, 0xa8f1},
    {0xfe00, 0xfe0f},   {0xfe21, 0xfe21},   {0xfe23, 0xfe26},   {0xfe28, 0xfe28},   {0xfe2a, 0xfe2d},
    {0xfe2f, 0xfe2f},   {0xfe73, 0xfe73},   {0xfeff, 0xfeff},   {0xfff9, 0xfffb},   {0x102e0, 0x102e0},
    {0x10efd, 0x10eff}, {0x110bd, 0x110bd}, {0x110cd, 0x110cd}, {0x11366, 0x1136c}, {0x11370, 0x11374},
    {0x13430, 0x13440}, {0x13447, 0x13455}, {0x16fe4, 0x16fe4}, {0x1bca0, 0x1bca3}, {0x1cf00, 0x1cf2d},
    {0x1cf30, 0x1cf46}, {0x1d165, 0x1d169}, {0x1d16d, 0x1d182}, {0x1d185, 0x1d18b}, {0x1d1aa, 0x1d1ad},
    {0x1d242, 0x1d244}, {0x1da00, 0x1da36}, {0x1da3b, 0x1da6c}, {0x1da75, 0x1da75}, {0x1da84, 0x1da84},
    {0x1da9b, 0x1da9f}, {0x1daa1, 0x1daaf}, {0x1e8d0, 0x1e8d6}, {0xe0001, 0xe0001}, {0xe0020, 0xe007f},
    {0xe0100, 0xe01ef},
};

template <typename Pred>
bool allCodePoints(const QString& text, Pred pred)
{
    const QList<uint> points = text.toUcs4();
    return std::all_of(points.begin(), points.end(), [&](uint u) { return pred(char32_t(u)); });
}

} // namespace

bool collationIgnores(char32_t codePoint)
{
    const auto* end = std::end(kIgnoredByCollation);
    const auto* at = std::lower_bound(std::begin(kIgnoredByCollation), end, codePoint,
                                      [](const CodeRange& r, char32_t u) { return r.last < u; });
    return at != end && at->first <= codePoint;
}

bool emptyName(const QVariant& value)
{
    if (value.isNull()) return false;
    return allCodePoints(value.toString(), [](char32_t u) {
        // Blanks of every kind (the space, the tab, the non-breaking space), the characters that
        // show nothing (Unicode's format characters) and those the collation ignores.
        return QChar::isSpace(u) || QChar::category(u) == QChar::Other_Format || collationIgnores(u);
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

// A name the collation holds equal to '': nothing but characters it ignores before its trailing
// blanks, which are never compared. Returns it without the blanks.
std::optional<QString> collatedEmpty(const QVariant& value)
{
    if (value.isNull()) return std::nullopt;
    QString name = value.toString();
    while (name.endsWith(QLatin1Char(' '))) name.chop(1);
    if (!allCodePoints(name, collationIgnores)) return std::nullopt;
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
