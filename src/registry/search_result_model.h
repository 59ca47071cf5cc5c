#pragma once

#include "platform/db/held_snapshot.h"
#include "registry/search.h"

#include <QAbstractTableModel>
#include <QList>
#include <functional>

namespace db { class Connection; }

namespace registry {

// The rows of a search dialog's list. A search reads one page (what the grid shows and a little
// more); scrolling to its end reads the next page, the rows after the last one read. Every page of
// a search comes from the snapshot taken when it started (db::HeldSnapshot), held until the next
// search or clear: a person renamed or a taxpayer renumbered at another desk meanwhile is neither
// shown twice nor passed over, and shows as he is at the next search.
class SearchResultModel : public QAbstractTableModel {
public:
    struct Column {
        QString title;
        std::function<QString(const SearchRow&)> text;
    };

    explicit SearchResultModel(QObject* parent = nullptr);

    void setColumns(QList<Column> columns);
    void setPageRows(int rows);
    int pageRows() const { return pageRows_; }

    // Starts a new list: the statement's first page. A failure leaves the list empty, its
    // snapshot let go, and is raised (db::DbError).
    void run(db::Connection& connection, SearchStatement statement);
    void clear();
    // Ends the snapshot (the dialog closed): the rows read stay, no more are read until the list
    // is started anew.
    void letGo() { snapshot_.release(); }
    const QList<SearchRow>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    void readPage();

    QList<Column> columns_;
    QList<SearchRow> rows_;
    db::HeldSnapshot snapshot_;
    SearchStatement statement_;
    int pageRows_ = 30;
    bool more_ = false;
};

} // namespace registry
