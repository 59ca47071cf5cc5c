/*
 * Adapts a grid model and an SQL query to one forward-only row interface and streams such a source
 * into a spreadsheet. The writer takes the titles first, then calls next() before reading each
 * row's values, so value() is valid only after next() has returned true. Both sources keep
 * references, so the model or query must outlive them.
 */
#include "platform/report/table_source.h"

#include "platform/report/xlsx_writer.h"

#include <QAbstractItemModel>
#include <QSqlRecord>

#include <algorithm>

namespace report {

ModelTableSource::ModelTableSource(QAbstractItemModel& model, QList<int> columns)
    : model_(model), columns_(std::move(columns))
{
    // The full column list is taken once, here; columns the model gains later are not included.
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
    // Repeated because one fetch may bring too few rows; the loop ends when the row exists or the
    // model has nothing more to give.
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
    // The fallback works per column: with two titles for four columns, the last two show their
    // field names.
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
    // Row 0 holds the titles, so the data starts at 1.
    int row = 1;
    while (source.next()) {
        for (int c = 0; c < columns; ++c) {
            // Amounts arrive as whole ten-thousandths: 123456700 is written as the number
            // 12345.67.
            const QVariant v = source.value(c);
            if (source.columnKind(c) == TableSource::ColumnKind::Amount)
                writer.writeNumber(row, c, double(v.toLongLong()) / 10000.0, amount);
            else
                writer.writeText(row, c, displayText(v), text);
        }
        ++row;
    }
    // Widths are fitted after the last row, when all the texts have passed through the writer.
    writer.fitColumns(0, columns - 1);
    writer.close();
}

} // namespace report
