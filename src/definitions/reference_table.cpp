/*
 * Holds the rows of a reference table in memory while they are edited, and writes the collected
 * changes in one pass. reload() fills rows_ from the database or from stash_, setValue() and
 * append() open an edit, and post() checks it and marks the scope changed. saveChanges() then
 * moves the shown scope into stash_ and runs saveScope() over every entry. The caller must commit
 * before calling changesSaved(), which makes the written values the new baseline. The free
 * functions turn field values into grid text and typed text back into values.
 */
#include "definitions/reference_table.h"

#include "common/figure_limits.h"
#include "common/typed_amount.h"

#include "shell/code_numbers.h"
#include "platform/db/db_error.h"
#include "platform/db/held_rows.h"

#include <QDate>
#include <algorithm>
#include <QRegularExpression>

namespace definitions {

ReferenceField makeField(const QString& column, const QString& title, FieldKind kind, int width)
{
    ReferenceField f;
    f.column = column;
    f.title = title;
    f.kind = kind;
    f.width = width;
    return f;
}

// The empty title keeps the field out of the grid and editable=false makes setValue() refuse it,
// so its value comes from the database, the scope or the row hooks.
ReferenceField hiddenField(const QString& column, FieldKind kind)
{
    ReferenceField f = makeField(column, QString(), kind);
    f.editable = false;
    return f;
}

ReferenceField choiceField(const QString& column, const QString& title, const QList<Choice>& choices)
{
    ReferenceField f = makeField(column, title, FieldKind::Choice);
    f.choices = choices;
    return f;
}

// ChoiceText fields are skipped because their column names another field; without the test, a
// lookup by column could land on the text twin, which holds no value.
int ReferenceTable::indexOf(const QString& column) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].stored() && fields[i].column == column) return i;
    return -1;
}

// --- values ---------------------------------------------------------------------------------

QVariant ReferenceRows::fromDatabase(FieldKind kind, const QVariant& value)
{
    if (value.isNull() || !value.isValid()) return {};
    switch (kind) {
    case FieldKind::Text: return value.toString();
    case FieldKind::Integer: return value.toLongLong();
    case FieldKind::Amount: return QVariant::fromValue(Money::fromVariant(value));
    case FieldKind::Rate: return value.toDouble();
    case FieldKind::Date: return value.toDate();
    case FieldKind::Choice: return value;
    case FieldKind::ChoiceText: return {};
    }
    return value;
}

// The counterpart of fromDatabase(): a null stays null whatever the kind, so an empty amount is
// bound as NULL and not as 0.
QVariant ReferenceRows::toDatabase(FieldKind kind, const QVariant& value)
{
    if (value.isNull() || !value.isValid()) return {};
    switch (kind) {
    case FieldKind::Text: return value.toString();
    case FieldKind::Integer: return value.toLongLong();
    case FieldKind::Amount: return value.value<Money>().toVariant();
    case FieldKind::Rate: return value.toDouble();
    case FieldKind::Date: return value.toDate();
    case FieldKind::Choice: return value;
    case FieldKind::ChoiceText: return {};
    }
    return value;
}

namespace {

QString rateText(double rate)
{
    // Fifteen significant digits hide the binary tail of a double: 0.1 shows as "0,1" and 12.5 as
    // "12,5".
    return QString::number(rate, 'g', 15).replace(u'.', u',');
}

// Values are compared as text, so a stored number 3 finds a choice whose value is the string "3".
// The pointer leads into field.choices and lives only as long as that list.
const Choice* choiceOf(const ReferenceField& field, const QVariant& value)
{
    if (value.isNull()) return nullptr;
    const QString wanted = value.toString();
    for (const Choice& c : field.choices)
        if (c.value.toString() == wanted) return &c;
    return nullptr;
}

} // namespace

QString displayText(const ReferenceField& field, const QVariant& value)
{
    if (value.isNull() || !value.isValid()) return {};
    switch (field.kind) {
    case FieldKind::Text: return value.toString();
    case FieldKind::Integer: return QString::number(value.toLongLong());
    case FieldKind::Amount: return value.value<Money>().toDisplay();
    case FieldKind::Rate: return rateText(value.toDouble());
    case FieldKind::Date: return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case FieldKind::Choice:
    case FieldKind::ChoiceText: {
        const Choice* c = choiceOf(field, value);
        // A stored code without an entry in the list stays visible as the raw code, while a text
        // shown beside a code is left blank.
        return c ? c->text : (field.kind == FieldKind::Choice ? value.toString() : QString());
    }
    }
    return value.toString();
}

QString editText(const ReferenceField& field, const QVariant& value)
{
    // Only amounts have an edit form of their own; the other kinds are edited in the text the grid
    // shows.
    if (field.kind == FieldKind::Amount && !value.isNull() && value.isValid())
        return typedAmountText(value.value<Money>());
    return displayText(field, value);
}

// There are three outcomes to tell apart: nullopt refuses the text, an optional holding a null
// QVariant empties the field, and anything else is the new value.
std::optional<QVariant> parseFieldText(const ReferenceField& field, const QString& typed, QString* why)
{
    const QString text = typed.trimmed();
    if (text.isEmpty()) return QVariant();
    switch (field.kind) {
    case FieldKind::Text:
        // A text that is too long is cut to the width, whereas a number that is too long is
        // refused below, since cutting digits would change its value.
        return field.width > 0 ? text.left(field.width) : text;
    case FieldKind::Integer: {
        // The pattern admits no sign, so "-5" is refused before any conversion.
        static const QRegularExpression digits(QStringLiteral("^\\d+$"));
        if (!digits.match(text).hasMatch()) return std::nullopt;
        // The width counts typed characters, leading zeros included: "007" does not fit a width of
        // 2.
        if (field.width > 0 && text.size() > field.width) return std::nullopt;
        bool ok = false;
        const qlonglong v = text.toLongLong(&ok);
        // A field of up to five digits is a SMALLINT column, a wider one an INTEGER column.
        const qlonglong highest = field.width > 5 ? 2147483647LL : 32767LL;
        // The digit count alone is not enough: "40000" fits a width of 5 but exceeds 32767. A text
        // too large even for qlonglong leaves ok false.
        if (!ok || v > highest) return std::nullopt;
        return v;
    }
    case FieldKind::Amount: {
        // Kuruş, and a credit where a table has one.
        const TypedAmount m = readTypedAmount(text, TypedAmountRule{2, true, kLargestTypedAmount});
        if (!m) {
            if (why) *why = m.refusal;
            return std::nullopt;
        }
        // The unit value limit applies only to fields flagged unitValue; for others the refusal is
        // an empty string and the amount passes.
        if (const QString refusal = field.unitValue ? unitValueRefusal(*m.value) : QString(); !refusal.isEmpty()) {
            if (why) *why = refusal;
            return std::nullopt;
        }
        return QVariant::fromValue(*m.value);
    }
    case FieldKind::Rate: {
        const TypedAmount m = readTypedAmount(text, typedRateRule(kLargestFigure));
        if (!m) {
            if (why) *why = m.refusal;
            return std::nullopt;
        }
        return m.value->toDouble();
    }
    case FieldKind::Date: {
        const QDate d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
        // Impossible days such as "31.02.2024" give an invalid date and are refused.
        if (!d.isValid()) return std::nullopt;
        return d;
    }
    case FieldKind::Choice:
        // Either the shown text or the stored value may be typed. The first entry that matches in
        // list order wins, so one entry's text hides an equal value further down.
        for (const Choice& c : field.choices)
            if (c.text == text || c.value.toString() == text) return c.value;
        return std::nullopt;
    case FieldKind::ChoiceText:
        return std::nullopt;
    }
    return std::nullopt;
}

// --- rows -----------------------------------------------------------------------------------

ReferenceRows::ReferenceRows(db::Connection& connection, ReferenceTable table)
    : connection_(&connection), table_(std::move(table))
{
}

// Leaves connection_ null; until setConnection() is called, whatever needs the database ends in
// the exception thrown by connection().
ReferenceRows::ReferenceRows(ReferenceTable table) : table_(std::move(table))
{
}

db::Connection& ReferenceRows::connection() const
{
    if (!connection_) throw db::DbError("Veritabanı bağlantısı yok.");
    return *connection_;
}

// A bad index, an unknown column and an empty field all give a null value, so a caller cannot tell
// them apart from the result.
QVariant ReferenceRows::value(int index, const QString& column) const
{
    const int f = table_.indexOf(column);
    if (index < 0 || index >= rows_.size() || f < 0) return {};
    return rows_[index].values[f];
}

bool ReferenceRows::sameValue(FieldKind kind, const QVariant& a, const QVariant& b)
{
    const bool aNull = a.isNull() || !a.isValid();
    const bool bNull = b.isNull() || !b.isValid();
    // Null equals only null: an empty amount and an amount of 0 count as different, and replacing
    // one with the other is a change to save.
    if (aNull || bNull) return aNull == bNull;
    switch (kind) {
    case FieldKind::Amount: return a.value<Money>() == b.value<Money>();
    case FieldKind::Integer: return a.toLongLong() == b.toLongLong();
    // An exact comparison, with no tolerance: a rate counts as unchanged only when it is the very
    // same double.
    case FieldKind::Rate: return a.toDouble() == b.toDouble();
    case FieldKind::Date: return a.toDate() == b.toDate();
    case FieldKind::ChoiceText: return true;
    case FieldKind::Text:
    case FieldKind::Choice: return a.toString() == b.toString();
    }
    return a == b;
}

bool ReferenceRows::sameRow(const RowValues& a, const RowValues& b) const
{
    for (int i = 0; i < table_.fields.size(); ++i) {
        const ReferenceField& f = table_.fields[i];
        // ChoiceText fields take no part, as they have no column of their own. value(i) gives a
        // null for an index beyond the end, so a shorter row compares as if padded with nulls.
        if (f.stored() && !sameValue(f.kind, a.value(i), b.value(i))) return false;
    }
    return true;
}

// Both lists come by value because matched rows are removed from b. Row order does not matter, but
// counts do: x,x,y against x,y,y fails, as the second x finds no partner left.
bool ReferenceRows::sameRows(QList<RowValues> a, QList<RowValues> b) const
{
    if (a.size() != b.size()) return false;
    // As a set with repeats: each row of one finds its own row in the other.
    for (const RowValues& row : a) {
        const auto it = std::find_if(b.begin(), b.end(), [&](const RowValues& other) { return sameRow(row, other); });
        if (it == b.end()) return false;
        b.erase(it);
    }
    return true;
}

// Builds the key of stash_, for example "ITURKOD=3". Column order is part of the key, so a scope
// must be given in the same order each time to find its held changes. The <null> mark keeps a null
// apart from an empty text.
QString ReferenceRows::scopeKey(const db::Params& scope)
{
    QStringList parts;
    for (const auto& [column, value] : scope)
        parts << column + QLatin1Char('=') + (value.isNull() ? QStringLiteral("<null>") : value.toString());
    return parts.join(QLatin1Char('|'));
}

QString ReferenceRows::scopeWhere(const db::Params& scope) const
{
    QStringList parts;
    // The names S0, S1 and so on follow the position in the scope; bindScope() must number them
    // the same way and be given the same scope.
    for (int i = 0; i < scope.size(); ++i) parts << QStringLiteral("%1=:S%2").arg(scope[i].first).arg(i);
    return parts.isEmpty() ? QString() : " WHERE " + parts.join(" AND ");
}

void ReferenceRows::bindScope(db::Query& query, const db::Params& scope) const
{
    for (int i = 0; i < scope.size(); ++i) query.bind(QStringLiteral("S%1").arg(i), scope[i].second);
}

// Reads the stored columns only and puts each value at its field's index, leaving ChoiceText
// positions null. The locking read takes its rows from holdRows() and does not apply orderBy, so
// callers must not rely on its order.
QList<RowValues> ReferenceRows::readScope(const db::Params& scope, bool lock) const
{
    QStringList columns;
    QList<int> stored;
    for (int i = 0; i < table_.fields.size(); ++i) {
        if (!table_.fields[i].stored()) continue;
        columns << table_.fields[i].column;
        // Maps a result column to its field: with fields A, a ChoiceText and B, stored is 0,2, so
        // result column 1 goes to row[2].
        stored << i;
    }
    QList<RowValues> rows;
    if (lock) {
        // The rows F5 overwrites or deletes, held until its unit ends: a delete is asked again
        // after this, and a property saved meanwhile with the code holds the row too.
        for (const QVariantList& values : db::holdRows(connection(), table_.table, scope, columns)) {
            RowValues row(table_.fields.size());
            for (int c = 0; c < stored.size(); ++c) row[stored[c]] = fromDatabase(table_.fields[stored[c]].kind, values[c]);
            rows << row;
        }
        return rows;
    }
    QString sql = "SELECT " + columns.join(',') + " FROM " + table_.table + scopeWhere(scope);
    if (!table_.orderBy.isEmpty()) sql += " ORDER BY " + table_.orderBy;
    auto q = connection().prepare(sql);
    bindScope(q, scope);
    q.exec();
    while (q.next()) {
        RowValues row(table_.fields.size());
        for (int c = 0; c < stored.size(); ++c)
            row[stored[c]] = fromDatabase(table_.fields[stored[c]].kind, q.value(c));
        rows << row;
    }
    return rows;
}

// Also moves shownScope_ to scope_. Changes of the shown scope are lost here unless stashCurrent()
// ran first; stash_ itself is left alone.
void ReferenceRows::clear()
{
    rows_.clear();
    deleted_.clear();
    read_.clear();
    changed_ = false;
    shownScope_ = scope_;
    current_ = -1;
    state_ = State::Browse;
    original_.clear();
    touched_ = false;
}

void ReferenceRows::discardChanges()
{
    stash_.clear();
    clear();
}

// Counts posted changes and deletes only: an edit still being typed does not show up here until
// post() has taken it.
bool ReferenceRows::hasChanges() const
{
    if (changed_) return true;
    for (const ScopeRows& s : stash_)
        if (s.changed) return true;
    return false;
}

ReferenceRows::ScopeRows ReferenceRows::currentScopeRows() const
{
    return ScopeRows{shownScope_, rows_, deleted_, read_, changed_};
}

void ReferenceRows::stashCurrent()
{
    // Filed under shownScope_ and not scope_, because setScope() may already have named the next
    // scope while rows_ still holds the previous one. An unchanged scope has any older copy
    // removed, so stale rows cannot come back.
    if (changed_) stash_.insert(scopeKey(shownScope_), currentScopeRows());
    else stash_.remove(scopeKey(shownScope_));
}

void ReferenceRows::reload()
{
    // A pending edit is dropped; what was posted in the scope left stays held.
    if (editing()) cancel();
    // Must run before the lookup below: reloading the scope already shown puts its changes into
    // stash_ and takes them straight out again. To see fresh database rows, call discardChanges()
    // first.
    stashCurrent();
    const QString key = scopeKey(scope_);
    const auto held = stash_.constFind(key);
    if (held != stash_.constEnd()) {
        // A copy, since the next line destroys the entry it comes from. From then on the scope's
        // changes live in rows_ and its companions only.
        const ScopeRows s = *held;
        stash_.remove(key);
        clear();
        rows_ = s.rows;
        deleted_ = s.deleted;
        read_ = s.read;
        changed_ = s.changed;
    } else {
        clear();
        read_ = readScope(scope_, false);
        // Values and origin start out equal, which is how saveScope() later recognises an
        // untouched row.
        for (const RowValues& row : read_) rows_ << Entry{row, row};
    }
    current_ = rows_.isEmpty() ? -1 : 0;
}

RowValues ReferenceRows::newRow() const
{
    RowValues row(table_.fields.size());
    for (const auto& [column, value] : scope_) {
        const int f = table_.indexOf(column);
        // Passed through fromDatabase() so that a scope value has the same type as one read from
        // the table, whatever type the caller gave. Scope columns that are no field are skipped.
        if (f >= 0) row[f] = fromDatabase(table_.fields[f].kind, value);
    }
    return row;
}

RowResult ReferenceRows::setCurrent(int index)
{
    // Choosing the row that is already current does not post it; the pending edit simply goes on.
    if (index == current_) return {};
    if (index < 0 || index >= rows_.size()) return {RowResult::Refused, {}};
    if (editing()) {
        // A new row that was left as it came is dropped, as a grid drops it when the user moves
        // away; anything else is posted first.
        if (untouchedInsert()) {
            // Dropping the new row moves the rows after it up by one: with current_ at 3, a target
            // of 5 becomes 4 and a target of 1 stays. It is worked out before cancel() changes
            // current_.
            const int target = index > current_ ? index - 1 : index;
            cancel();
            current_ = target;
            return {};
        }
        const RowResult posted = post();
        if (!posted.ok()) return posted;
    }
    current_ = index;
    return {};
}

RowResult ReferenceRows::append()
{
    // Asking again for a new row while a blank one is open keeps that one, so blank rows do not
    // pile up.
    if (untouchedInsert()) return {};
    if (editing()) {
        const RowResult posted = post();
        if (!posted.ok()) return posted;
    }
    // The missing origin marks a row the table does not hold yet; saving inserts it, and deleting
    // it needs no database work. changed_ stays as it is until the row is posted.
    rows_ << Entry{newRow(), std::nullopt};
    current_ = rows_.size() - 1;
    state_ = State::Insert;
    original_.clear();
    touched_ = false;
    return {};
}

bool ReferenceRows::fieldEditable(int field) const
{
    if (field < 0 || field >= table_.fields.size()) return false;
    const ReferenceField& f = table_.fields[field];
    if (!f.stored() || !f.editable) return false;
    // A key typed by the user closes as soon as the row is posted, even though nothing has been
    // written to the table yet.
    if (f.editableWhenNew && state_ != State::Insert) return false;
    return current_ >= 0;
}

RowResult ReferenceRows::setValue(const QString& column, const QVariant& value)
{
    return setValue(table_.indexOf(column), value);
}

RowResult ReferenceRows::setValue(int field, const QVariant& value)
{
    // An unknown column arrives here as -1 and is refused in the same way as a read-only field.
    if (!fieldEditable(field)) return {RowResult::Refused, {}};
    if (state_ == State::Browse) {
        // Asked once, on the step from browsing to editing; further changes to the same row, and
        // new rows, do not ask again.
        if (table_.editRefusal) {
            const QString refusal = table_.editRefusal(rows_[current_].values);
            if (!refusal.isEmpty()) return {RowResult::Warned, refusal};
        }
        // Kept before the first value is overwritten; cancel() restores from it and
        // deleteRefusal() judges the row by it.
        original_ = rows_[current_].values;
        state_ = State::Edit;
    }
    rows_[current_].values[field] = value;
    touched_ = true;
    return {};
}

qint64 ReferenceRows::nextKey()
{
    return shell::nextUnusedCode(connection(), table_.generatedKey, table_.table, table_.generatedKey);
}

RowResult ReferenceRows::post()
{
    if (!editing() || current_ < 0) return {};
    if (untouchedInsert()) {
        cancel();
        return {};
    }
    const bool inserting = state_ == State::Insert;
    // Works on the held row itself, so what it fills in stays visible even if the check below
    // refuses the post.
    if (table_.completeRow) table_.completeRow(rows_[current_].values);
    // The key goes into this copy first, so a database error on the way leaves the held row
    // without a half-made code.
    RowValues values = rows_[current_].values;
    try {
        if (table_.beforePost) {
            const PostCheck check = table_.beforePost(connection(), *this, values, inserting);
            // A refusal returns with state_ unchanged, so the row stays open for correction.
            if (check.kind == PostCheck::Silent) return {RowResult::Refused, {}};
            if (check.kind == PostCheck::Warn) return {RowResult::Warned, check.message};
        }
        const int key = table_.indexOf(table_.generatedKey);
        // The code is taken last so that a refused post uses none up. A row that already has a
        // positive code keeps it, which is why editing an existing row does not renumber it.
        if (key >= 0 && (values[key].isNull() || values[key].toLongLong() <= 0)) values[key] = nextKey();
    } catch (const db::DbError& e) {
        return {RowResult::Failed, e.message()};
    }
    rows_[current_].values = values;
    // A row changed back to what was read holds no change; anything else does.
    const std::optional<RowValues>& origin = rows_[current_].origin;
    // changed_ is only ever raised here. A row posted with a change and then changed back leaves
    // it set, and saveScope() skips that row because it equals its origin.
    if (!origin || !sameRow(*origin, values)) changed_ = true;
    state_ = State::Browse;
    original_.clear();
    touched_ = false;
    return {};
}

void ReferenceRows::cancel()
{
    if (state_ == State::Insert && current_ >= 0) {
        rows_.removeAt(current_);
        // Removing the last row moves to the new last one: four rows with current_ 3 become three
        // with current_ 2, and an emptied list gives -1.
        if (current_ >= rows_.size()) current_ = rows_.size() - 1;
    } else if (state_ == State::Edit && current_ >= 0) {
        rows_[current_].values = original_;
    }
    state_ = State::Browse;
    original_.clear();
    touched_ = false;
}

QString ReferenceRows::deleteRefusal() const
{
    if (current_ < 0 || state_ == State::Insert) return {};
    // During an edit the question is about the values from before it, not the half-typed ones.
    const RowValues& row = state_ == State::Edit ? original_ : rows_[current_].values;
    // A row not yet in the table is only dropped.
    if (!rows_[current_].origin) return {};
    return table_.deleteRefusal ? table_.deleteRefusal(connection(), row) : QString();
}

RowResult ReferenceRows::removeCurrent()
{
    if (current_ < 0) return {};
    if (state_ == State::Insert) {
        cancel();
        return {};
    }
    if (state_ == State::Edit) cancel();
    QString refusal;
    try {
        refusal = deleteRefusal();
    } catch (const db::DbError& e) {
        return {RowResult::Failed, e.message()};
    }
    if (!refusal.isEmpty()) return {RowResult::Warned, refusal};
    // The row as read is recorded, not its edited values, because the save compares it with what
    // the table holds. A row without an origin leaves nothing to delete.
    if (rows_[current_].origin) deleted_ << *rows_[current_].origin;
    rows_.removeAt(current_);
    changed_ = true;
    if (current_ >= rows_.size()) current_ = rows_.size() - 1;
    return {};
}

// --- writing ----------------------------------------------------------------------------------

std::optional<RowValues> ReferenceRows::storedRow(const RowValues& keyRow) const
{
    // Finds the row again by keyColumns and keeps it locked, so what is compared cannot change
    // before it is written. Each key column must name a stored field, as its index is used
    // directly.
    db::Params key;
    for (const QString& column : table_.keyColumns) {
        const int f = table_.indexOf(column);
        key.append({column, toDatabase(table_.fields[f].kind, keyRow[f])});
    }
    const QList<RowValues> rows = readScope(key, true);
    if (rows.isEmpty()) return std::nullopt;
    return rows.first();
}

void ReferenceRows::insertRow(const RowValues& values)
{
    QStringList columns;
    QStringList params;
    db::Params bound;
    for (int i = 0; i < table_.fields.size(); ++i) {
        const ReferenceField& f = table_.fields[i];
        if (!f.stored()) continue;
        columns << f.column;
        // Parameters are numbered by field index, so skipped ChoiceText fields leave gaps such as
        // V0, V2; names and bound values still match.
        params << QStringLiteral(":V%1").arg(i);
        bound.append({QStringLiteral("V%1").arg(i), toDatabase(f.kind, values[i])});
    }
    connection().exec("INSERT INTO " + table_.table + " (" + columns.join(',') + ") VALUES (" + params.join(',') + ")",
                      bound);
}

// Writes every stored column, not just the changed ones, which relies on the caller having
// compared the whole stored row first. The WHERE uses the key from the original, so a changed key
// is itself written; the prefixes V and K keep new and old values apart.
void ReferenceRows::updateRow(const RowValues& original, const RowValues& values)
{
    QStringList sets;
    QStringList where;
    db::Params bound;
    for (int i = 0; i < table_.fields.size(); ++i) {
        const ReferenceField& f = table_.fields[i];
        if (!f.stored()) continue;
        sets << QStringLiteral("%1=:V%2").arg(f.column).arg(i);
        bound.append({QStringLiteral("V%1").arg(i), toDatabase(f.kind, values[i])});
    }
    for (int k = 0; k < table_.keyColumns.size(); ++k) {
        const int f = table_.indexOf(table_.keyColumns[k]);
        where << QStringLiteral("%1=:K%2").arg(table_.keyColumns[k]).arg(k);
        bound.append({QStringLiteral("K%1").arg(k), toDatabase(table_.fields[f].kind, original[f])});
    }
    connection().exec("UPDATE " + table_.table + " SET " + sets.join(',') + " WHERE " + where.join(" AND "), bound);
}

// May return after some statements have already run, so anything but Saved obliges the caller to
// roll back. The order is refusals, deletes, updates, then inserts.
SaveResult ReferenceRows::saveScope(ScopeRows& s)
{
    if (!s.changed) return {};
    const SaveResult changedMeanwhile{SaveResult::ChangedMeanwhile, {}};
    // Asked inside the unit, before anything of the scope is written.
    if (table_.writeRefusal) {
        for (const Entry& e : s.rows) {
            // Untouched rows are not asked about, so an old row that would be refused today does
            // not block saving the others.
            if (e.origin && sameRow(*e.origin, e.values)) continue;
            const QString refusal = table_.writeRefusal(connection(), e.values);
            if (!refusal.isEmpty()) return {SaveResult::Refused, refusal};
        }
    }
    if (table_.keyColumns.isEmpty()) {
        // A set: written again whole, once it is found as it was read.
        if (!sameRows(readScope(s.scope, true), s.read)) return changedMeanwhile;
        // With an empty scope there is no WHERE, and the whole table is emptied and written again
        // from the held rows.
        auto remove = connection().prepare("DELETE FROM " + table_.table + scopeWhere(s.scope));
        bindScope(remove, s.scope);
        remove.exec();
        for (const Entry& e : s.rows) insertRow(e.values);
        return {};
    }
    // Deletes first: a row deleted and entered again under its key is a change of that row.
    for (int i = 0; i < s.deleted.size(); ++i) {
        const RowValues& gone = s.deleted[i];
        const std::optional<RowValues> stored = storedRow(gone);
        // A row that has vanished and one that differs in any stored column count alike as changed
        // meanwhile.
        if (!stored || !sameRow(*stored, gone)) return changedMeanwhile;
        // What refused the delete when it was asked for may have come about since (a building
        // saved with the usage meanwhile): asked again, under the row's lock.
        const QString refusal = table_.deleteRefusal ? table_.deleteRefusal(connection(), gone) : QString();
        if (!refusal.isEmpty()) {
            // Copied before removeAt() because gone refers into s.deleted. The row returns at the
            // end of the list, with its origin, so it counts as unchanged again.
            s.rows << Entry{gone, gone};
            s.deleted.removeAt(i);
            return {SaveResult::Refused, refusal};
        }
        // Runs only after the comparison and the refusal check have passed, while the row itself
        // still exists.
        if (table_.beforeDelete) table_.beforeDelete(connection(), gone);
        QStringList where;
        db::Params bound;
        for (int k = 0; k < table_.keyColumns.size(); ++k) {
            const int f = table_.indexOf(table_.keyColumns[k]);
            where << QStringLiteral("%1=:K%2").arg(table_.keyColumns[k]).arg(k);
            bound.append({QStringLiteral("K%1").arg(k), toDatabase(table_.fields[f].kind, gone[f])});
        }
        connection().exec("DELETE FROM " + table_.table + " WHERE " + where.join(" AND "), bound);
    }
    // Then the changes (a row whose key changed makes way for a new row under its old key), then
    // the new rows.
    for (const Entry& e : s.rows) {
        if (!e.origin || sameRow(*e.origin, e.values)) continue;
        const std::optional<RowValues> stored = storedRow(*e.origin);
        if (!stored || !sameRow(*stored, *e.origin)) return changedMeanwhile;
        updateRow(*e.origin, e.values);
    }
    for (const Entry& e : s.rows) {
        if (e.origin) continue;
        // A key another desk entered meanwhile (a desk number, a year and kind) is theirs.
        if (storedRow(e.values)) return changedMeanwhile;
        insertRow(e.values);
    }
    return {};
}

SaveResult ReferenceRows::saveChanges()
{
    // Puts the shown scope beside the others so that one loop covers them all. rows_ is copied as
    // it stands, so the pending edit should be posted or cancelled first.
    stashCurrent();
    // A QHash has no defined order, so one scope's rows must not depend on another scope being
    // written earlier.
    for (auto it = stash_.begin(); it != stash_.end(); ++it) {
        const SaveResult r = saveScope(*it);
        if (!r.ok()) {
            // The rows shown are those of the scope shown, with a refused delete undone.
            if (r.kind == SaveResult::Refused && scopeKey(it->scope) == scopeKey(shownScope_)) {
                // saveScope() restored the row only in the copy held in stash_, so it is carried
                // back to the rows on screen. It was added at the end, so current_ still means the
                // same row.
                rows_ = it->rows;
                deleted_ = it->deleted;
            }
            return r;
        }
    }
    return {};
}

// Call only after the commit: it drops the record of what was changed, so after a rollback the
// changes could not be saved again. Other scopes are forgotten and read afresh when next shown.
void ReferenceRows::changesSaved()
{
    stash_.clear();
    deleted_.clear();
    read_.clear();
    for (Entry& e : rows_) {
        e.origin = e.values;
        // Rebuilt from the rows just written, because the next save of a table without a key
        // compares the database with read_.
        read_ << e.values;
    }
    changed_ = false;
}

} // namespace definitions
