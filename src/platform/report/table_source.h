#pragma once

#include "platform/report/report_layout.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

class QAbstractItemModel;

namespace report {

// Rows and columns read one row at a time, for exports that must not hold a whole list in
// memory: a grid's model, a forward-only query.
class TableSource {
public:
    enum class ColumnKind {
        Text,
        Amount, // values are whole ten-thousandths of a lira
    };

    virtual ~TableSource() = default;
    virtual int columnCount() const = 0;
    virtual QString columnTitle(int column) const = 0;
    virtual ColumnKind columnKind(int column) const { return ColumnKind::Text; }
    // Moves to the next row (the first on the first call); false after the last.
    virtual bool next() = 0;
    virtual QVariant value(int column) const = 0;
};

// The rows of a grid's model, shown as the grid shows them (display texts), with the grid's
// column captions. Models that fetch in portions (QSqlQueryModel) are asked for more as the
// rows are read.
class ModelTableSource : public TableSource {
public:
    // columns: the model columns the grid shows, in its order; empty means all.
    explicit ModelTableSource(QAbstractItemModel& model, QList<int> columns = {});
    int columnCount() const override { return int(columns_.size()); }
    QString columnTitle(int column) const override;
    bool next() override;
    QVariant value(int column) const override;

private:
    QAbstractItemModel& model_;
    QList<int> columns_;
    int row_ = -1;
};

// The rows of an executed query, read forward; titles default to the column names.
class QueryTableSource : public TableSource {
public:
    explicit QueryTableSource(QSqlQuery& query, QStringList titles = {});
    int columnCount() const override;
    QString columnTitle(int column) const override;
    bool next() override;
    QVariant value(int column) const override;

private:
    QSqlQuery& query_;
    QStringList titles_;
};

// A plain sheet of a table: the column titles bold in the first row, the rows below, amounts as
// numbers "#,##0.00", everything else as text (so codes keep their leading zeros). Rows are
// streamed, the table is never held in memory. Raises ReportError.
void writeTableXlsx(TableSource& source, const QString& path, const QString& sheetName = QString());

} // namespace report
