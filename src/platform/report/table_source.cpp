#include "platform/report/table_source.h"

#include "platform/report/xlsx_writer.h"

#include <QAbstractItemModel>
#include <QSqlRecord>

#include <algorithm>

namespace report {

ModelTableSource::ModelTableSource(QAbstractItemModel& model, QList<int> columns)
    : model_(model), columns_(std::move(columns))
{
    if (columns_.isEmpty())
        for (int c = 0; c < model_.columnCount(); ++c)
            columns_.append(c);
}

QString ModelTableSource::columnTitle(int column) const
{
    return model_.headerData(columns_.at(column), Qt::Horizontal, Qt::DisplayRole).toString();
}

bool ModelTableSource::next()
{
    ++row_;
    while (row_ >= model_.rowCount() && model_.canFetchMore(QModelIndex()))
        model_.fetchMore(QModelIndex());
    return row_ < model_.rowCount();
}

QVariant ModelTableSource::value(int column) const
{
    return model_.data(model_.index(row_, columns_.at(column)), Qt::DisplayRole);
}

QueryTableSource::QueryTableSource(QSqlQuery& query, QStringList titles) : query_(query), titles_(std::move(titles)) {}

int QueryTableSource::columnCount() const
{
    return query_.record().count();
}

QString QueryTableSource::columnTitle(int column) const
{
    if (column < titles_.size())
        return titles_.at(column);
    return query_.record().fieldName(column);
}

bool QueryTableSource::next()
{
    return query_.next();
}

QVariant QueryTableSource::value(int column) const
{
    return query_.value(column);
}

// ---------------------------------------------------------------------------------------------

PageModelTableSource::PageModelTableSource(const PageModel& model) : model_(model)
{
    // The columns are the text items of the detail band as the first row prints them.
    QList<PageItem> firstRow;
    for (const Page& page : model.pages) {
        for (const PageItem& item : page.items) {
            const ItemSource& source = model.source(item);
            if (source.band == BandKind::Detail && source.isText() && item.row == 0)
                firstRow.append(item);
        }
        if (!firstRow.isEmpty())
            break;
    }
    std::stable_sort(firstRow.begin(), firstRow.end(),
                     [](const PageItem& a, const PageItem& b) { return a.rect.left() < b.rect.left(); });
    for (const PageItem& item : firstRow)
        columns_.append(item.source);

    // A column's title: the column-header texts of the first page whose middle lies over it,
    // top to bottom ("Tahakkuk" over "Tutarı").
    QList<PageItem> headers = model.pages.isEmpty() ? QList<PageItem>() : model.fromBand(0, BandKind::ColumnHeader);
    std::stable_sort(headers.begin(), headers.end(),
                     [](const PageItem& a, const PageItem& b) { return a.rect.top() < b.rect.top(); });
    for (const PageItem& cell : firstRow) {
        QStringList parts;
        for (const PageItem& header : headers) {
            if (!model.source(header).isText() || header.text.isEmpty())
                continue;
            const double middle = header.rect.center().x();
            if (middle >= cell.rect.left() && middle <= cell.rect.right())
                parts.append(header.text.trimmed());
        }
        titles_.append(parts.join(u' '));
    }
}

TableSource::ColumnKind PageModelTableSource::columnKind(int column) const
{
    return model_.sources.at(columns_.at(column)).isAmount() ? ColumnKind::Amount : ColumnKind::Text;
}

bool PageModelTableSource::next()
{
    // Walks the pages from where the last row ended; a row is the detail items that carry the
    // same row number.
    current_.clear();
    int row = -1;
    for (; page_ < model_.pages.size(); ++page_, item_ = 0) {
        const QList<PageItem>& items = model_.pages.at(page_).items;
        for (; item_ < items.size(); ++item_) {
            const PageItem& item = items.at(item_);
            if (item.row < 0 || model_.source(item).band != BandKind::Detail)
                continue;
            if (row < 0) {
                row = item.row;
                for (int c = 0; c < columns_.size(); ++c)
                    current_.append(QVariant());
            } else if (item.row != row) {
                return true;
            }
            const qsizetype column = columns_.indexOf(item.source);
            if (column >= 0)
                current_[column] = model_.source(item).isAmount() ? QVariant(item.units) : QVariant(item.text);
        }
    }
    return row >= 0;
}

QVariant PageModelTableSource::value(int column) const
{
    return current_.value(column);
}

// ---------------------------------------------------------------------------------------------

void writeTableXlsx(TableSource& source, const QString& path, const QString& sheetName)
{
    XlsxWriter writer(path, sheetName);
    const int columns = source.columnCount();
    const CellStyle title{true, QStringLiteral("@"), 0};
    const CellStyle text{false, QStringLiteral("@"), 0};
    const CellStyle amount{false, QStringLiteral("#,##0.00"), 0};
    for (int c = 0; c < columns; ++c) {
        writer.setColumnStyle(c, c, source.columnKind(c) == TableSource::ColumnKind::Amount ? amount : text);
        writer.writeText(0, c, source.columnTitle(c), title);
    }
    int row = 1;
    while (source.next()) {
        for (int c = 0; c < columns; ++c) {
            const QVariant v = source.value(c);
            if (source.columnKind(c) == TableSource::ColumnKind::Amount)
                writer.writeNumber(row, c, double(v.toLongLong()) / 10000.0, amount);
            else
                writer.writeText(row, c, displayText(v), text);
        }
        ++row;
    }
    writer.fitColumns(0, columns - 1);
    writer.close();
}

void writeDetailRowsXlsx(const PageModel& model, const QString& path)
{
    PageModelTableSource source(model);
    writeTableXlsx(source, path, model.title);
}

} // namespace report
