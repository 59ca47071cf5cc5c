#pragma once

#include "shell/messages.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QString>

#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace registry {

// The rows of a list behind its grid, read by their keys: the keys of the whole list come in the
// list's order once (one integer column), and the rows of a piece are read by their keys when the
// grid first shows one of them. No cursor or transaction stays open while the list is shown, and
// the place of any key is known at once (positioning after a change or a search).
template <class Row> class KeyedListModel : public QAbstractTableModel {
public:
    struct Column {
        QString title;
        std::function<QString(const Row&)> text;
        bool number = false; // right-aligned
    };
    // The rows of these keys, in any order; a key without a row (deleted meanwhile) is left out.
    using Reader = std::function<QList<Row>(const QList<qint64>& keys)>;
    using KeyOf = std::function<qint64(const Row&)>;

    explicit KeyedListModel(KeyOf keyOf, QObject* parent = nullptr)
        : QAbstractTableModel(parent), keyOf_(std::move(keyOf))
    {
    }

    void setColumns(QList<Column> columns)
    {
        beginResetModel();
        columns_ = std::move(columns);
        endResetModel();
    }
    void setPieceRows(int rows) { pieceRows_ = std::max(1, rows); }

    // Starts the list anew with its keys in order.
    void run(QList<qint64> keys, Reader reader)
    {
        beginResetModel();
        keys_ = std::move(keys);
        reader_ = std::move(reader);
        rows_.clear();
        positions_.clear();
        piecesRead_ = 0;
        endResetModel();
    }
    void clear() { run({}, {}); }

    // The row at the place, read with its piece when it was not read yet; nullptr outside the
    // list and for a row deleted since the keys were read.
    const Row* row(int index) const
    {
        if (index < 0 || index >= keys_.size() || !reader_) return nullptr;
        auto it = rows_.constFind(index);
        if (it == rows_.constEnd()) {
            readPiece(index);
            it = rows_.constFind(index);
        }
        return it == rows_.constEnd() || !it->has_value() ? nullptr : &**it;
    }
    qint64 keyAt(int index) const { return index >= 0 && index < keys_.size() ? keys_[index] : 0; }
    const QList<qint64>& keys() const { return keys_; }
    // Where the list holds the key; nothing when it does not.
    std::optional<int> indexOf(qint64 key) const
    {
        if (positions_.isEmpty() && !keys_.isEmpty()) {
            positions_.reserve(keys_.size());
            for (int i = int(keys_.size()) - 1; i >= 0; --i) positions_.insert(keys_[i], i);
        }
        const auto it = positions_.constFind(key);
        if (it == positions_.constEnd()) return std::nullopt;
        return it.value();
    }
    // How many statements have read pieces since the list was started (tests).
    int piecesRead() const { return piecesRead_; }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(keys_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(columns_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.column() >= columns_.size()) return {};
        const Column& column = columns_[index.column()];
        if (role == Qt::TextAlignmentRole)
            return column.number ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
        if (role != Qt::DisplayRole) return {};
        const Row* r = row(index.row());
        return r ? column.text(*r) : QString();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
            return QAbstractTableModel::headerData(section, orientation, role);
        return columns_[section].title;
    }

private:
    void readPiece(int index) const
    {
        // Pieces are aligned, so a row is never read twice however the grid scrolls.
        const int first = index - index % pieceRows_;
        const int end = std::min(int(keys_.size()), first + pieceRows_);
        const QList<qint64> wanted = keys_.mid(first, end - first);
        try {
            QHash<qint64, Row> found;
            for (const Row& r : reader_(wanted)) found.insert(keyOf_(r), r);
            ++piecesRead_;
            for (int i = first; i < end; ++i) {
                const auto it = found.constFind(keys_[i]);
                rows_.insert(i, it == found.constEnd() ? std::optional<Row>() : std::optional<Row>(it.value()));
            }
        } catch (const std::exception& e) {
            // Asked from the grid's painting: the failure is said once the painting is over, and
            // the piece stays empty instead of being asked for again and again.
            const QString text = QString::fromUtf8(e.what());
            QMetaObject::invokeMethod(
                const_cast<KeyedListModel*>(this), [text] { shell::showUnexpectedError(text); }, Qt::QueuedConnection);
            for (int i = first; i < end; ++i) rows_.insert(i, std::nullopt);
        }
    }

    KeyOf keyOf_;
    QList<Column> columns_;
    QList<qint64> keys_;
    Reader reader_;
    mutable QHash<int, std::optional<Row>> rows_;
    mutable QHash<qint64, int> positions_;
    mutable int piecesRead_ = 0;
    int pieceRows_ = 100;
};

} // namespace registry
