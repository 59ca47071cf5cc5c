/*
 * Feeds a grid with the rows of a property list a page at a time, and hands rows singly to a
 * callback for work that keeps none. run() takes a snapshot and reads the first page; fetchMore(),
 * fetchAll() and locate() then go on through readPage(), with lastKeys_ holding the sort keys the
 * next page starts after. The rows of a page share one map from column name to position. open_ and
 * atEnd_ together decide whether more may be read, so nothing is fetched before run() has
 * succeeded.
 */
#include "property/property_list_model.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "shell/messages.h"

#include <QMetaObject>
#include <QSqlRecord>

#include <algorithm>
#include <exception>

namespace property {

// Values put in by set() are looked up first, so they hide a statement column of the same name. A
// default-made row, an unknown name and a database null all give a null QVariant, so a misspelt
// field shows as empty and raises nothing.
QVariant ListRow::value(const QString& field) const
{
    const auto e = extra_.constFind(field);
    if (e != extra_.constEnd()) return e.value();
    if (!fields_) return {};
    const auto it = fields_->constFind(field);
    return it == fields_->constEnd() ? QVariant() : values_.value(it.value());
}

QString ListRow::text(const QString& field) const
{
    const QVariant v = value(field);
    return v.isNull() ? QString() : v.toString();
}

qint64 ListRow::integer(const QString& field) const
{
    return value(field).toLongLong();
}

void ListRow::set(const QString& field, const QVariant& value)
{
    extra_.insert(field, value);
}

namespace {

// Maps only the first `count` columns. readPageWithin() leaves out the sort keys at the end of its
// record, so a row cannot be asked for them by name.
std::shared_ptr<QHash<QString, int>> fieldsOf(const QSqlRecord& record, int count)
{
    auto fields = std::make_shared<QHash<QString, int>>();
    for (int i = 0; i < count; ++i)
        // The first of two columns of one name wins, as a lookup by name does in a data set.
        if (!fields->contains(record.fieldName(i))) fields->insert(record.fieldName(i), i);
    return fields;
}

} // namespace

void forEachListRow(db::Connection& connection, const ListStatement& statement,
                    const std::function<void(const ListRow&)>& row)
{
    db::Query q(connection, statement.listSql(connection.type()));
    q.bind(statement.params()).exec();
    const QSqlRecord record = q.raw().record();
    const int n = record.count();
    const auto fields = fieldsOf(record, n);
    while (q.next()) {
        QVariantList values;
        values.reserve(n);
        for (int i = 0; i < n; ++i) values << q.value(i);
        // The row is dropped before the next one is read, so the callback must copy what it keeps.
        // The model's row completer is not run here.
        row(ListRow(fields, std::move(values)));
    }
}

PropertyListModel::Column PropertyListModel::plain(const QString& title, const QString& field, bool number)
{
    return {title, [field](const ListRow& r) { return r.text(field); }, number, {}};
}

PropertyListModel::Column PropertyListModel::area(const QString& title, const QString& field)
{
    return {title, [field](const ListRow& r) { return areaText(r.value(field)); }, true, {}};
}

PropertyListModel::PropertyListModel(QObject* parent) : QAbstractTableModel(parent) {}

void PropertyListModel::setColumns(QList<Column> columns)
{
    beginResetModel();
    columns_ = std::move(columns);
    endResetModel();
}

void PropertyListModel::clear()
{
    beginResetModel();
    snapshot_.release();
    rows_.clear();
    lastKeys_.clear();
    open_ = false;
    atEnd_ = true;
    pagesRead_ = 0;
    endResetModel();
}

void PropertyListModel::run(db::Connection& connection, ListStatement statement)
{
    beginResetModel();
    statement_ = std::move(statement);
    rows_.clear();
    lastKeys_.clear();
    pagesRead_ = 0;
    open_ = false;
    atEnd_ = false;
    try {
        // The snapshot must come first, because readPage() reads through reader(), which raises
        // without one. open_ is set only once the first page is in; on failure the reset is still
        // ended before the exception leaves, so the views are not left inside it.
        snapshot_.take(connection);
        rows_ = readPage();
        open_ = true;
    } catch (...) {
        snapshot_.release();
        rows_.clear();
        atEnd_ = true;
        endResetModel();
        throw;
    }
    endResetModel();
}

db::Connection& PropertyListModel::reader()
{
    db::Connection* snapshot = snapshot_.connection();
    if (!snapshot) throw db::DbError("Liste kapalı; yeniden sorgulanmalı.");
    return *snapshot;
}

QList<ListRow> PropertyListModel::readPage()
{
    if (!statement_.window) return readPageWithin(QVariantList(), true);
    // A window of owners from the page's first owner on, widened until it holds a page or
    // reaches the last owner: owners without a listed property count in the window but add no
    // rows.
    const int width = int(std::min<qsizetype>(statement_.window->keys.size(), statement_.sort.size()));
    const QVariantList from = lastKeys_.size() >= width ? lastKeys_.mid(0, width) : QVariantList();
    // With 200 rows a page the probes look for 200 owners, then 800, then 3200. If the first 200
    // owners yield only 150 rows, that page is dropped and read again up to the 800th owner.
    // Finding fewer owners than asked for means the last one is reached, and the bound falls away.
    for (int owners = pageRows_;; owners *= 4) {
        QVariantList last;
        int found = 0;
        for (const ListStatement::Page& probe : statement_.windowProbes(from, owners, reader().type())) {
            db::Query q(reader(), probe.sql);
            q.bind(probe.params).exec();
            while (found < owners && q.next()) {
                last.clear();
                for (int k = 0; k < width; ++k) last << q.value(k);
                ++found;
            }
            if (found >= owners) break;
        }
        const bool lastOwner = found < owners;
        // readPageWithin() moves the place on even when its page is then rejected, so both values
        // are kept to go back to; otherwise the wider read would skip the rows just dropped.
        const QVariantList keysBefore = lastKeys_;
        const int pagesBefore = pagesRead_;
        QList<ListRow> read = readPageWithin(lastOwner ? QVariantList() : last, lastOwner);
        if (read.size() >= pageRows_ || lastOwner) return read;
        // Too few rows in the window: read it again, wider.
        lastKeys_ = keysBefore;
        pagesRead_ = pagesBefore;
    }
}

QList<ListRow> PropertyListModel::readPageWithin(const QVariantList& windowEnd, bool mayEnd)
{
    const ListStatement::Page page = statement_.pageAfter(lastKeys_, pageRows_, reader().type(), windowEnd);
    db::Query q(reader(), page.sql);
    q.bind(page.params).exec();
    const QSqlRecord record = q.raw().record();
    const int keys = int(statement_.sort.size());
    const int n = record.count() - keys;
    const auto fields = fieldsOf(record, n);
    QList<ListRow> read;
    QVariantList last;
    while (q.next()) {
        QVariantList values;
        values.reserve(n);
        for (int i = 0; i < n; ++i) values << q.value(i);
        last.clear();
        for (int k = 0; k < keys; ++k) last << q.value(n + k);
        ListRow r(fields, std::move(values));
        if (completer_) completer_(r);
        read.append(std::move(r));
    }
    ++pagesRead_;
    // A full page may have more behind it: 400 rows at 200 a page end only with a third, empty
    // read. Without sort keys there is nothing to read on after, so the first page is also the
    // last. A window that stops short of the last owner must not end the list, hence mayEnd.
    if (mayEnd && (read.size() < pageRows_ || keys == 0)) atEnd_ = true;
    if (!read.isEmpty()) lastKeys_ = last;
    return read;
}

const ListRow* PropertyListModel::row(int index) const
{
    return index >= 0 && index < rows_.size() ? &rows_[index] : nullptr;
}

bool PropertyListModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && open_ && !atEnd_;
}

void PropertyListModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent)) return;
    QList<ListRow> read;
    try {
        read = readPage();
    } catch (const std::exception& e) {
        // Asked for by the grid while it paints: the failure is said once the painting is over,
        // and the list stops where it is instead of asking again and again.
        atEnd_ = true;
        const QString text = QString::fromUtf8(e.what());
        // The model is the call's context, so Qt drops the queued message if the model is
        // destroyed first.
        QMetaObject::invokeMethod(this, [text] { shell::showUnexpectedError(text); }, Qt::QueuedConnection);
        return;
    }
    append(std::move(read));
}

void PropertyListModel::append(QList<ListRow> read)
{
    if (read.isEmpty()) return;
    const int first = int(rows_.size());
    // Both row numbers are inclusive: 200 rows held and 150 read announce 200 to 349.
    beginInsertRows({}, first, int(first + read.size() - 1));
    rows_ += read;
    endInsertRows();
}

int PropertyListModel::fetchAll()
{
    while (canFetchMore({})) append(readPage());
    return int(rows_.size());
}

std::optional<int> PropertyListModel::locate(const QString& field, const QVariant& value)
{
    for (int i = 0;; ++i) {
        if (i >= rows_.size()) {
            if (!canFetchMore({})) return std::nullopt;
            // Reading on through fetchMore() means a failed page ends the search as not found,
            // with the message following later, whereas fetchAll() lets the failure through to its
            // caller. The size is checked again because the page may have brought no rows.
            fetchMore({});
            if (i >= rows_.size()) return std::nullopt;
        }
        if (rows_[i].value(field) == value) return i;
    }
}

int PropertyListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int PropertyListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant PropertyListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size() || index.column() >= columns_.size()) return {};
    const Column& c = columns_[index.column()];
    switch (role) {
    case Qt::DisplayRole: return c.text ? c.text(rows_[index.row()]) : QString();
    case Qt::TextAlignmentRole: return c.number ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    case Qt::BackgroundRole: return c.background.isValid() ? QVariant(c.background) : QVariant();
    default: return {};
    }
}

QVariant PropertyListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return columns_[section].title;
}

} // namespace property
