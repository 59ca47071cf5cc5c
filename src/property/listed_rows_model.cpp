/*
 * Feeds a grid either from a complete list or page by page from a held snapshot. setPaged() reads
 * the first page, and the view then drives canFetchMore() and fetchMore(), which continue after
 * the last row's key until a short page arrives. Setting a whole list drops the snapshot and the
 * reader.
 */
#include "property/listed_rows_model.h"

#include "shell/handler_boundary.h"

namespace property {

void ListedRowsModel::setColumns(QList<Column> columns)
{
    beginResetModel();
    columns_ = std::move(columns);
    endResetModel();
}

void ListedRowsModel::setRows(QList<ListedRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    snapshot_.release();
    reader_ = {};
    atEnd_ = true;
    pagesRead_ = 0;
    endResetModel();
}

// The first page is read before the model is reset, so a throwing reader leaves the rows
// untouched. Releasing the snapshot then makes canFetchMore() false, even if an earlier reader is
// still set.
void ListedRowsModel::setPaged(db::Connection& desk, PageReader reader, QString keyColumn, int pageRows)
{
    QList<ListedRow> first;
    try {
        first = reader(snapshot_.take(desk), 0, pageRows);
    } catch (...) {
        // The list shown stays, read no further.
        snapshot_.release();
        throw;
    }
    beginResetModel();
    reader_ = std::move(reader);
    keyColumn_ = std::move(keyColumn);
    pageRows_ = pageRows;
    // With 50 rows a page, 49 end the list; exactly 50 leave it open, and the next read may come
    // back empty.
    atEnd_ = first.size() < pageRows;
    rows_ = std::move(first);
    pagesRead_ = 1;
    endResetModel();
}

int ListedRowsModel::find(const QString& column, qint64 value) const
{
    // Nulls are skipped because integer() reads them as 0 and a search for 0 would match them.
    for (int i = 0; i < rows_.size(); ++i)
        if (!rows_[i].isNull(column) && rows_[i].integer(column) == value) return i;
    return -1;
}

QVariant ListedRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size() || index.column() >= columns_.size()) return {};
    const Column& c = columns_[index.column()];
    if (role == Qt::TextAlignmentRole) return c.number ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    if (role != Qt::DisplayRole) return {};
    return c.text(rows_[index.row()]);
}

QVariant ListedRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return columns_[section].title;
}

bool ListedRowsModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && reader_ && !atEnd_ && snapshot_.connection();
}

// The reader must deliver rows in ascending key order, since the last row's key is where the next
// page starts.
void ListedRowsModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent) || rows_.isEmpty()) return;
    QList<ListedRow> page;
    // The grid asks from inside its painting: a failing read ends the list and is shown.
    atEnd_ = true;
    db::Connection& snapshot = *snapshot_.connection();
    if (!shell::runGuarded([&] { page = reader_(snapshot, rows_.last().integer(keyColumn_), pageRows_); }, &snapshot))
        return;
    ++pagesRead_;
    atEnd_ = page.size() < pageRows_;
    if (page.isEmpty()) return;
    // Qt wants the inclusive last row: 20 rows added to 50 are announced as 50 to 69.
    beginInsertRows({}, int(rows_.size()), int(rows_.size() + page.size() - 1));
    rows_ += page;
    endInsertRows();
}

} // namespace property
