#include "definitions/reference_table.h"

#include "shell/screen_unit.h"
#include "platform/db/db_error.h"

#include <QDate>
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
    return QString::number(rate, 'g', 15).replace(u'.', u',');
}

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
        return c ? c->text : (field.kind == FieldKind::Choice ? value.toString() : QString());
    }
    }
    return value.toString();
}

QString editText(const ReferenceField& field, const QVariant& value)
{
    if (field.kind == FieldKind::Amount && !value.isNull() && value.isValid())
        return value.value<Money>().toPlain(2).replace(u'.', u',');
    return displayText(field, value);
}

std::optional<QVariant> parseFieldText(const ReferenceField& field, const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty()) return QVariant();
    switch (field.kind) {
    case FieldKind::Text:
        return field.width > 0 ? text.left(field.width) : text;
    case FieldKind::Integer: {
        static const QRegularExpression digits(QStringLiteral("^\\d+$"));
        if (!digits.match(text).hasMatch()) return std::nullopt;
        if (field.width > 0 && text.size() > field.width) return std::nullopt;
        bool ok = false;
        const qlonglong v = text.toLongLong(&ok);
        // A field of up to five digits is a SMALLINT column, a wider one an INTEGER column.
        const qlonglong highest = field.width > 5 ? 2147483647LL : 32767LL;
        if (!ok || v > highest) return std::nullopt;
        return v;
    }
    case FieldKind::Amount: {
        const auto m = Money::parse(text);
        if (!m) return std::nullopt;
        return QVariant::fromValue(*m);
    }
    case FieldKind::Rate: {
        const auto m = Money::parse(text);
        if (!m || *m < Money()) return std::nullopt;
        return m->toDouble();
    }
    case FieldKind::Date: {
        const QDate d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
        if (!d.isValid()) return std::nullopt;
        return d;
    }
    case FieldKind::Choice:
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

ReferenceRows::ReferenceRows(ReferenceTable table) : table_(std::move(table))
{
}

db::Connection& ReferenceRows::connection() const
{
    if (!connection_) throw db::DbError("Veritabanı bağlantısı yok.");
    return *connection_;
}

QVariant ReferenceRows::value(int index, const QString& column) const
{
    const int f = table_.indexOf(column);
    if (index < 0 || index >= rows_.size() || f < 0) return {};
    return rows_[index][f];
}

QString ReferenceRows::scopeWhere() const
{
    QStringList parts;
    for (int i = 0; i < scope_.size(); ++i) parts << QStringLiteral("%1=:S%2").arg(scope_[i].first).arg(i);
    return parts.isEmpty() ? QString() : " WHERE " + parts.join(" AND ");
}

void ReferenceRows::clear()
{
    rows_.clear();
    current_ = -1;
    state_ = State::Browse;
    original_.clear();
    touched_ = false;
}

void ReferenceRows::reload()
{
    clear();
    QStringList columns;
    QList<int> stored;
    for (int i = 0; i < table_.fields.size(); ++i) {
        if (!table_.fields[i].stored()) continue;
        columns << table_.fields[i].column;
        stored << i;
    }
    QString sql = "SELECT " + columns.join(',') + " FROM " + table_.table + scopeWhere();
    if (!table_.orderBy.isEmpty()) sql += " ORDER BY " + table_.orderBy;
    auto q = connection().prepare(sql);
    for (int i = 0; i < scope_.size(); ++i) q.bind(QStringLiteral("S%1").arg(i), scope_[i].second);
    q.exec();
    while (q.next()) {
        RowValues row(table_.fields.size());
        for (int c = 0; c < stored.size(); ++c)
            row[stored[c]] = fromDatabase(table_.fields[stored[c]].kind, q.value(c));
        rows_ << row;
    }
    current_ = rows_.isEmpty() ? -1 : 0;
}

RowValues ReferenceRows::newRow() const
{
    RowValues row(table_.fields.size());
    for (const auto& [column, value] : scope_) {
        const int f = table_.indexOf(column);
        if (f >= 0) row[f] = fromDatabase(table_.fields[f].kind, value);
    }
    return row;
}

RowResult ReferenceRows::setCurrent(int index)
{
    if (index == current_) return {};
    if (index < 0 || index >= rows_.size()) return {RowResult::Refused, {}};
    if (editing()) {
        // A new row that was left as it came is dropped, as a grid drops it when the user moves
        // away; anything else is posted first.
        if (untouchedInsert()) {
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
    if (untouchedInsert()) return {};
    if (editing()) {
        const RowResult posted = post();
        if (!posted.ok()) return posted;
    }
    rows_ << newRow();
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
    if (f.editableWhenNew && state_ != State::Insert) return false;
    return current_ >= 0;
}

RowResult ReferenceRows::setValue(const QString& column, const QVariant& value)
{
    return setValue(table_.indexOf(column), value);
}

RowResult ReferenceRows::setValue(int field, const QVariant& value)
{
    if (!fieldEditable(field)) return {RowResult::Refused, {}};
    if (state_ == State::Browse) {
        if (table_.editRefusal) {
            const QString refusal = table_.editRefusal(rows_[current_]);
            if (!refusal.isEmpty()) return {RowResult::Warned, refusal};
        }
        original_ = rows_[current_];
        state_ = State::Edit;
    }
    rows_[current_][field] = value;
    touched_ = true;
    return {};
}

qint64 ReferenceRows::nextKey()
{
    const QVariant highest = connection().scalar(
        QStringLiteral("SELECT MAX(%1) SAY FROM %2").arg(table_.generatedKey, table_.table));
    return (highest.isNull() ? 0 : highest.toLongLong()) + 1;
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
        params << QStringLiteral(":V%1").arg(i);
        bound.append({QStringLiteral("V%1").arg(i), toDatabase(f.kind, values[i])});
    }
    connection().exec("INSERT INTO " + table_.table + " (" + columns.join(',') + ") VALUES (" + params.join(',') + ")",
                     bound);
}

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
    const int changed = connection().exec("UPDATE " + table_.table + " SET " + sets.join(',') + " WHERE " +
                                             where.join(" AND "),
                                         bound);
    // Another desk deleted the row meanwhile: saying nothing would report a change as saved.
    if (changed != 1) throw db::DbError("DİKKAT! Kayıt bulunamadı; başka bir kullanıcı değiştirmiş olabilir.");
}

void ReferenceRows::rewriteScope(const QList<RowValues>& rows)
{
    auto remove = connection().prepare("DELETE FROM " + table_.table + scopeWhere());
    for (int i = 0; i < scope_.size(); ++i) remove.bind(QStringLiteral("S%1").arg(i), scope_[i].second);
    remove.exec();
    for (const RowValues& row : rows) insertRow(row);
}

QList<RowValues> ReferenceRows::postedRows(int skip) const
{
    QList<RowValues> rows;
    for (int i = 0; i < rows_.size(); ++i)
        if (i != skip) rows << rows_[i];
    return rows;
}

RowResult ReferenceRows::post()
{
    if (!editing() || current_ < 0) return {};
    if (untouchedInsert()) {
        cancel();
        return {};
    }
    const bool inserting = state_ == State::Insert;
    if (table_.completeRow) table_.completeRow(rows_[current_]);
    RowValues values = rows_[current_];
    if (table_.beforePost) {
        const PostCheck check = table_.beforePost(connection(), *this, values, inserting);
        if (check.kind == PostCheck::Silent) return {RowResult::Refused, {}};
        if (check.kind == PostCheck::Warn) return {RowResult::Warned, check.message};
    }
    try {
        shell::runStep(connection(), [&] {
            if (beforeWrite) beforeWrite();
            if (inserting && !table_.generatedKey.isEmpty()) {
                const int key = table_.indexOf(table_.generatedKey);
                values[key] = nextKey();
            }
            if (table_.keyColumns.isEmpty()) {
                QList<RowValues> set = postedRows(current_);
                set.insert(current_, values);
                rewriteScope(set);
            } else if (inserting) {
                insertRow(values);
            } else {
                updateRow(original_, values);
            }
        });
    } catch (const db::DbError& e) {
        return {RowResult::Failed, e.message()};
    }
    rows_[current_] = values;
    state_ = State::Browse;
    original_.clear();
    touched_ = false;
    return {};
}

void ReferenceRows::cancel()
{
    if (state_ == State::Insert && current_ >= 0) {
        rows_.removeAt(current_);
        if (current_ >= rows_.size()) current_ = rows_.size() - 1;
    } else if (state_ == State::Edit && current_ >= 0) {
        rows_[current_] = original_;
    }
    state_ = State::Browse;
    original_.clear();
    touched_ = false;
}

QString ReferenceRows::deleteRefusal() const
{
    if (current_ < 0 || state_ == State::Insert) return {};
    const RowValues& row = state_ == State::Edit ? original_ : rows_[current_];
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
    const QString refusal = deleteRefusal();
    if (!refusal.isEmpty()) return {RowResult::Warned, refusal};
    const RowValues doomed = rows_[current_];
    try {
        shell::runStep(connection(), [&] {
            if (beforeWrite) beforeWrite();
            if (table_.beforeDelete) table_.beforeDelete(connection(), doomed);
            if (table_.keyColumns.isEmpty()) {
                rewriteScope(postedRows(current_));
                return;
            }
            QStringList where;
            db::Params bound;
            for (int k = 0; k < table_.keyColumns.size(); ++k) {
                const int f = table_.indexOf(table_.keyColumns[k]);
                where << QStringLiteral("%1=:K%2").arg(table_.keyColumns[k]).arg(k);
                bound.append({QStringLiteral("K%1").arg(k), toDatabase(table_.fields[f].kind, doomed[f])});
            }
            connection().exec("DELETE FROM " + table_.table + " WHERE " + where.join(" AND "), bound);
        });
    } catch (const db::DbError& e) {
        return {RowResult::Failed, e.message()};
    }
    rows_.removeAt(current_);
    if (current_ >= rows_.size()) current_ = rows_.size() - 1;
    return {};
}

} // namespace definitions
