#include "registry/search_result_model.h"

#include "shell/handler_boundary.h"

#include <algorithm>

namespace registry {

SearchResultModel::SearchResultModel(QObject* parent) : QAbstractTableModel(parent) {}

void SearchResultModel::setColumns(QList<Column> columns)
{
    beginResetModel();
    columns_ = std::move(columns);
    endResetModel();
}

void SearchResultModel::setPageRows(int rows)
{
    pageRows_ = std::max(1, rows);
}

void SearchResultModel::run(db::Connection& connection, SearchStatement statement)
{
    beginResetModel();
    statement_ = std::move(statement);
    rows_.clear();
    more_ = false;
    try {
        snapshot_.take(connection);
    } catch (...) {
        endResetModel();
        throw;
    }
    endResetModel();
    try {
        readPage();
    } catch (...) {
        clear();
        throw;
    }
}

void SearchResultModel::clear()
{
    beginResetModel();
    rows_.clear();
    more_ = false;
    snapshot_.release();
    endResetModel();
}

void SearchResultModel::readPage()
{
    db::Connection* snapshot = snapshot_.connection();
    if (!snapshot) return;
    // On after the last row read, by its keys, never by a count of rows skipped.
    const QList<SearchRow> page =
        searchRows(*snapshot, statement_, rows_.isEmpty() ? std::nullopt : std::optional(rows_.last()), pageRows_);
    // A full page may have more behind it.
    more_ = page.size() == pageRows_;
    if (page.isEmpty()) return;
    beginInsertRows({}, int(rows_.size()), int(rows_.size() + page.size() - 1));
    rows_ += page;
    endInsertRows();
}

int SearchResultModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int SearchResultModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant SearchResultModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rows_.size() || index.column() >= columns_.size())
        return {};
    return columns_[index.column()].text(rows_[index.row()]);
}

QVariant SearchResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return columns_[section].title;
}

bool SearchResultModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && more_ && snapshot_.connection();
}

void SearchResultModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent)) return;
    // The view asks from its scrolling, outside any command: a failing page is shown like the
    // failure of a command, and the list keeps what it has.
    if (!shell::runGuarded([this] { readPage(); }, snapshot_.connection())) more_ = false;
}

} // namespace registry
