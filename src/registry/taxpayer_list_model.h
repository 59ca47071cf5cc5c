#pragma once

#include "platform/db/held_snapshot.h"
#include "registry/taxpayer_lists.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <functional>
#include <optional>

namespace db { class Connection; }

namespace registry {

// Places below this are read by their place; beyond it the list's numbers are read once.
inline constexpr int kPlaceReadLimit = 5000;

// The rows of a taxpayer list behind its grid. The list knows its length from the start (a
// count, or the list's numbers in an order other than the taxpayer number) and reads a piece of
// rows when the grid first shows one of them, with one grouped statement for the property counts
// of the piece. Every count, piece and place comes from one snapshot of the database, taken when
// the list is started and held until it is started anew or let go (db::HeldSnapshot): a taxpayer
// another desk adds, deletes or renumbers meanwhile neither shows a row twice nor passes one over,
// and shows as he is once the list is started anew. In the taxpayer number order the rows are
// read from the first on, each piece after the last taxpayer number read (a row further down
// reads the rows before it in the same statement); far down, and in the other orders, every place
// comes from the list's numbers read in one statement.
class TaxpayerListModel : public QAbstractTableModel {
public:
    struct Column {
        QString title;
        std::function<QString(const TaxpayerListRow&)> text;
        bool number = false;   // right-aligned
    };

    explicit TaxpayerListModel(QObject* parent = nullptr);

    void setColumns(QList<Column> columns);
    void setPieceRows(int rows);
    int pieceRows() const { return pieceRows_; }

    // Starts the list anew. With counts, each piece gets the property counts of its rows.
    void run(db::Connection& connection, TaxpayerListQuery query, bool withCounts);
    void clear();
    // Ends the snapshot the list reads from (a window closed): the rows read stay, the rest of
    // the list is read no more until it is started anew.
    void letGo();
    const TaxpayerListQuery& query() const { return query_; }

    // The row, read with its piece when it was not read yet; nullptr outside the list.
    const TaxpayerListRow* row(int index) const;
    // Where the list holds the taxpayer; nothing when it does not.
    std::optional<int> indexOf(qint64 MUKNO) const;
    // How many statements have read pieces since the list was started (benchmarks, tests).
    int piecesRead() const { return piecesRead_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void readPiece(int index) const;
    // The snapshot's connection; nullptr when the list holds none.
    db::Connection* reader() const { return snapshot_.connection(); }

    QList<Column> columns_;
    mutable db::HeldSnapshot snapshot_;
    TaxpayerListQuery query_;
    bool withCounts_ = false;
    int total_ = 0;
    mutable QList<qint64> numbers_;          // the list's numbers in its order, once read
    mutable QHash<qint64, int> positions_;   // of numbers_, made when first asked
    mutable QHash<int, TaxpayerListRow> rows_;
    // In the taxpayer-number order before the numbers are read: the rows read from the first on,
    // and the number of the last one.
    mutable int readTo_ = 0;
    mutable std::optional<qint64> lastRead_;
    mutable int piecesRead_ = 0;
    int pieceRows_ = 100;
};

} // namespace registry
