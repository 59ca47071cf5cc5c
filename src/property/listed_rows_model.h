#pragma once

#include "platform/db/held_snapshot.h"
#include "property/listed_row.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <functional>

namespace property {

// The rows of a read-only property grid. A short list (a taxpayer's properties, one deed entry)
// is read whole in one statement and set; a long one (the parcel search) is read a page at a time
// as the grid scrolls, each page after the last key read, so no cursor stays open while it is
// shown. Every page of a paged list comes from the snapshot taken when it was set
// (db::HeldSnapshot), held until the list is set anew, emptied or let go: a property sold (a copy
// under a new number for the buyer, the seller's closed) or saved at another desk meanwhile is
// neither shown twice nor passed over, and shows as it is once the list is read anew.
class ListedRowsModel : public QAbstractTableModel {
public:
    struct Column {
        QString title;
        std::function<QString(const ListedRow&)> text;
        bool number = false;   // right-aligned
    };
    // The page after a key (0: the first page) read on `snapshot`; fewer rows than asked for end
    // the list.
    using PageReader = std::function<QList<ListedRow>(db::Connection& snapshot, qint64 afterKey, int rows)>;

    explicit ListedRowsModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setColumns(QList<Column> columns);
    // The whole list at once.
    void setRows(QList<ListedRow> rows);
    // A paged list in a new snapshot of the database `desk` is connected to: the first page is
    // read at once, the others when the grid asks for them. A failure leaves the rows shown, read
    // no further, and is raised (db::DbError).
    void setPaged(db::Connection& desk, PageReader reader, QString keyColumn, int pageRows);
    void clear() { setRows({}); }
    // Ends a paged list's snapshot (its window closed): the rows read stay, no more are read
    // until the list is set anew.
    void letGo() { snapshot_.release(); }

    const ListedRow* row(int index) const { return index >= 0 && index < rows_.size() ? &rows_[index] : nullptr; }
    const QList<ListedRow>& rows() const { return rows_; }
    // The place of the first row whose column holds the value; -1 when none does.
    int find(const QString& column, qint64 value) const;
    // Pages read since the list was set (tests).
    int pagesRead() const { return pagesRead_; }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(columns_.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    QList<Column> columns_;
    QList<ListedRow> rows_;
    db::HeldSnapshot snapshot_;
    PageReader reader_;
    QString keyColumn_;
    int pageRows_ = 0;
    bool atEnd_ = true;
    int pagesRead_ = 0;
};

} // namespace property
