#include "registry/taxpayer_list_model.h"

#include "shell/messages.h"

#include <QMetaObject>

#include <algorithm>
#include <exception>

namespace registry {

TaxpayerListModel::TaxpayerListModel(QObject* parent) : QAbstractTableModel(parent) {}

void TaxpayerListModel::setColumns(QList<Column> columns)
{
    beginResetModel();
    columns_ = std::move(columns);
    endResetModel();
}

void TaxpayerListModel::setPieceRows(int rows)
{
    pieceRows_ = std::max(1, rows);
}

void TaxpayerListModel::run(db::Connection& connection, TaxpayerListQuery query, bool withCounts)
{
    beginResetModel();
    query_ = std::move(query);
    withCounts_ = withCounts;
    rows_.clear();
    numbers_.clear();
    positions_.clear();
    readTo_ = 0;
    lastRead_.reset();
    piecesRead_ = 0;
    total_ = 0;
    try {
        db::Connection& snapshot = snapshot_.take(connection);
        if (query_.byTaxpayerNo()) {
            total_ = int(query_.count(snapshot));
        } else {
            // Another order needs the whole list sorted anyway: its numbers are read once, and
            // every piece and every place comes from them.
            numbers_ = query_.numbers(snapshot);
            total_ = int(numbers_.size());
        }
    } catch (...) {
        snapshot_.release();
        endResetModel();
        throw;
    }
    endResetModel();
}

void TaxpayerListModel::clear()
{
    beginResetModel();
    snapshot_.release();
    rows_.clear();
    numbers_.clear();
    positions_.clear();
    readTo_ = 0;
    lastRead_.reset();
    total_ = 0;
    endResetModel();
}

void TaxpayerListModel::letGo()
{
    snapshot_.release();
}

void TaxpayerListModel::readPiece(int index) const
{
    db::Connection& connection = *reader();
    int first = index;
    int end = std::min(total_, index + pieceRows_);
    try {
        QList<TaxpayerListRow> piece;
        const bool onByNumber = numbers_.isEmpty() && (index == readTo_ || index < kPlaceReadLimit);
        if (onByNumber && readTo_ >= total_) {
            // The list ended before its count (deleted meanwhile, or a piece that failed): the
            // places left stay empty.
        } else if (onByNumber) {
            // On from the last row read, by its number, up to the piece that holds the row.
            first = readTo_;
            piece = query_.rowsAfter(connection, lastRead_, end - first);
            readTo_ += int(piece.size());
            if (!piece.isEmpty()) lastRead_ = piece.last().MUKNO;
            // Fewer rows than counted: the rest of the list was deleted meanwhile.
            if (piece.size() < end - first) readTo_ = total_;
        } else {
            // Far into the list the engine would walk every row before the place: the list's
            // numbers are read once instead, and every piece is read by its numbers. The rows read
            // on by number before go, so that every place comes from that one statement.
            if (numbers_.isEmpty()) {
                numbers_ = query_.numbers(connection);
                rows_.clear();
            }
            const QList<qint64> wanted = numbers_.mid(index, end - index);
            QHash<qint64, TaxpayerListRow> found;
            for (const TaxpayerListRow& r : query_.rowsOf(connection, wanted)) found.insert(r.MUKNO, r);
            for (qint64 n : wanted) {
                // A taxpayer deleted meanwhile keeps his place with his number only.
                TaxpayerListRow r = found.value(n);
                r.MUKNO = n;
                piece << r;
            }
        }
        if (!piece.isEmpty()) ++piecesRead_;
        if (withCounts_ && !piece.isEmpty()) {
            QList<qint64> read;
            for (const TaxpayerListRow& r : std::as_const(piece)) read << r.MUKNO;
            const QHash<qint64, PropertyCounts> counts = propertyCounts(connection, read);
            for (TaxpayerListRow& r : piece) r.counts = counts.value(r.MUKNO);
        }
        for (int i = 0; i < piece.size() && first + i < total_; ++i) rows_.insert(first + i, piece[i]);
    } catch (const std::exception& e) {
        // Asked from the grid's painting: the failure is said once the painting is over, and
        // the piece stays empty instead of being asked for again and again.
        const QString text = QString::fromUtf8(e.what());
        QMetaObject::invokeMethod(
            const_cast<TaxpayerListModel*>(this), [text] { shell::showUnexpectedError(text); }, Qt::QueuedConnection);
        readTo_ = total_;
    }
    for (int i = first; i < end; ++i)
        if (!rows_.contains(i)) rows_.insert(i, TaxpayerListRow{});
}

const TaxpayerListRow* TaxpayerListModel::row(int index) const
{
    if (index < 0 || index >= total_) return nullptr;
    auto it = rows_.constFind(index);
    if (it == rows_.constEnd()) {
        if (!reader()) return nullptr;
        readPiece(index);
        it = rows_.constFind(index);
    }
    return it == rows_.constEnd() ? nullptr : &it.value();
}

std::optional<int> TaxpayerListModel::indexOf(qint64 MUKNO) const
{
    if (!reader()) return std::nullopt;
    if (numbers_.isEmpty()) {
        const std::optional<qint64> rank = query_.rankOf(*reader(), MUKNO);
        if (!rank || *rank >= total_) return std::nullopt;
        return int(*rank);
    }
    if (positions_.isEmpty() && !numbers_.isEmpty()) {
        positions_.reserve(numbers_.size());
        for (int i = 0; i < numbers_.size(); ++i) positions_.insert(numbers_[i], i);
    }
    const auto it = positions_.constFind(MUKNO);
    if (it == positions_.constEnd()) return std::nullopt;
    return it.value();
}

int TaxpayerListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : total_;
}

int TaxpayerListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant TaxpayerListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= columns_.size()) return {};
    const Column& column = columns_[index.column()];
    if (role == Qt::TextAlignmentRole)
        return column.number ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    if (role != Qt::DisplayRole) return {};
    const TaxpayerListRow* r = row(index.row());
    return r && r->MUKNO != 0 ? column.text(*r) : QString();
}

QVariant TaxpayerListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return columns_[section].title;
}

} // namespace registry
