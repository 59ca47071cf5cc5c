#pragma once

#include "platform/db/connection.h"
#include "platform/db/dialect.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace db {

// The pages of a list go on after the last row read by comparing the list's sort keys with that
// row's values: "the rows after it" must be exactly the rows the list's one statement sorts after
// it, or a page shows rows twice and leaves others out. The one place where such comparisons are
// written.
//
// Names are the delicate keys. The names' collation ZERPA_TR compares without case ("ali",
// "Ali", "ALİ" and "ALİ  " are equal), but a sort by it keeps the cases apart, before the next
// key is looked at: "ali"/"yılmaz" comes before "Ali"/"kaya". A comparison in ZERPA_TR cannot tell
// where in such a run a row stands, so a key that is a name is compared in the collation below,
// the same Turkish collation with the cases apart, which orders exactly as that sort does (and
// holds trailing blanks aside, as the sort does; a name of characters the collation ignores, equal
// to '' in it, is sorted after '' and is told apart by a rank). An index of the name column (which holds the
// names in ZERPA_TR) cannot serve such a comparison; each comes with a bound in the column's own
// collation that it implies (cases apart is a finer order of the same names), which the engine
// starts its index walk from.
inline const QString kNameOrderCollation = QStringLiteral("ZERPA_TR_CS");

// One key of a list's order, as ORDER BY names it.
struct OrderKey {
    QString expression;
    // A nullable column compared as the engine orders it ascending: null before every value.
    bool nullsFirst = false;
    // A name of the collation ZERPA_TR (see above).
    bool name = false;
};

// A condition over sort keys: always true, always false, or a text with bound values. Parts that
// are always true or false drop out, so a null bound of a key whose nulls come first needs no
// comparison with null.
struct KeyCondition {
    enum class Kind { True, False, Text } kind = Kind::True;
    QString text;

    static KeyCondition always(bool value) { return {value ? Kind::True : Kind::False, {}}; }
    static KeyCondition of(const QString& text) { return {Kind::Text, text}; }
    // The condition as a WHERE clause can take it ("1=0" for always false, empty for always true).
    QString sql() const;
};

KeyCondition both(const KeyCondition& a, const KeyCondition& b);
KeyCondition either(const KeyCondition& a, const KeyCondition& b);

enum class KeyOp { Greater, AtLeast, Equal, Less, AtMost };

// Writes comparisons of sort keys with values, each value bound under a name of its own
// ("<prefix>0", "<prefix>1", ...) appended to `params`.
class Keyset {
public:
    Keyset(Params& params, QString prefix, DbType type = DbType::Firebird)
        : params_(params), prefix_(std::move(prefix)), type_(type)
    {
    }

    // `key` <op> `value` exactly as the list's sort orders them (a name with its index bound).
    KeyCondition compare(const OrderKey& key, KeyOp op, const QVariant& value);
    // A condition implied by compare(key, op, value) that an index of the key's column can serve:
    // for a name, the comparison in the column's own collation (Greater as AtLeast, Less as
    // AtMost); for any other key the comparison itself.
    KeyCondition bound(const OrderKey& key, KeyOp op, const QVariant& value);
    // The row of keys against the row of values, in the keys' order: (k0, k1, ...) <op> (v0,
    // v1, ...), written out key by key; `op` is Greater, AtLeast, Less or AtMost. The first key's
    // bound stands alone as well, so the engine starts reading from it in the index.
    KeyCondition row(const QList<OrderKey>& keys, KeyOp op, const QVariantList& values);

private:
    // A name compared in the order collation, with its bound.
    KeyCondition nameOrder(const OrderKey& key, KeyOp op, const QVariant& value);
    KeyCondition rowFrom(const QList<OrderKey>& keys, KeyOp op, const QVariantList& values, int i, int n);
    KeyCondition plain(const QString& expression, bool nullsFirst, KeyOp op, const QVariant& value,
                       bool unindexedBound);

    Params& params_;
    QString prefix_;
    DbType type_;
    int next_ = 0;
};

// Whether a name counts as empty: '' or made only of blanks and characters that show nothing
// (spaces, tabs, non-breaking and zero-width spaces), as the office reads such a name. The
// collation holds some of these equal to '' (trailing spaces, zero-width characters), so their
// index lookups are the empty name's; the one rule for every list and every check of a name.
bool emptyName(const QVariant& value);

// A condition written so that the engine chooses no index for it. The engine's lookup of an empty
// name through an index of two name columns cannot be trusted next to a missing name in the
// index's other column (`ADI IS NULL AND SOYADI=''` finds no person through the index where an
// unindexed form finds every one): a comparison of a name with an empty one is written this way.
QString unindexed(const QString& condition);

} // namespace db
