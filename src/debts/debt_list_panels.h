#pragma once

#include "debts/remaining_debts.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <functional>
#include <initializer_list>

class QBoxLayout;
class QButtonGroup;
class QComboBox;
class QKeyEvent;
class QWidget;

namespace debts {

// What the two debt lists ("BORÇ LİSTESİ" and "BORÇ LİSTESİ - Tahakkuk Tahsilat ") share: a grid
// read a page at a time as it is scrolled, described by its columns; the order box and the
// person-type box of their filters; the keys each list leaves without a command.

// A column of a list: its title, the value it shows of a row, and whether it is an amount (set
// to the right).
template <class Row>
struct ListColumn {
    QString title;
    std::function<QVariant(const Row&)> value;
    bool amount = false;
};

// The rows of a list, read a page at a time as the grid asks for more.
template <class Row>
class PagedRowsModel : public QAbstractTableModel {
public:
    // The next page after `loaded` rows; sets `atEnd` when the list has no more.
    using Fetch = std::function<QList<Row>(qsizetype loaded, bool& atEnd)>;

    PagedRowsModel(QObject* parent, QList<ListColumn<Row>> columns)
        : QAbstractTableModel(parent), columns_(std::move(columns))
    {
    }

    // A new query: its first page at once, the rest as the grid asks.
    void reset(Fetch fetch)
    {
        beginResetModel();
        fetch_ = std::move(fetch);
        rows_.clear();
        done_ = false;
        endResetModel();
        if (canFetchMore({})) fetchMore({});
    }
    // A list read whole beforehand: shown `pageSize` rows at a time as the grid asks.
    void show(const QList<Row>& rows, int pageSize)
    {
        reset([rows, pageSize](qsizetype loaded, bool& atEnd) {
            const QList<Row> page = rows.mid(loaded, pageSize);
            atEnd = loaded + page.size() >= rows.size();
            return page;
        });
    }
    void clear()
    {
        beginResetModel();
        rows_.clear();
        done_ = true;
        endResetModel();
    }
    const QList<Row>& rows() const { return rows_; }
    // Reads the rest of the list.
    const QList<Row>& readAll()
    {
        while (canFetchMore({})) fetchMore({});
        return rows_;
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(columns_.size()); }
    bool canFetchMore(const QModelIndex& parent) const override { return !parent.isValid() && !done_; }
    void fetchMore(const QModelIndex& parent) override
    {
        if (parent.isValid() || done_) return;
        bool atEnd = false;
        const QList<Row> page = fetch_(rows_.size(), atEnd);
        done_ = atEnd || page.isEmpty();
        if (page.isEmpty()) return;
        beginInsertRows({}, int(rows_.size()), int(rows_.size() + page.size() - 1));
        rows_ += page;
        endInsertRows();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rows_.size() || index.column() >= columns_.size()) return {};
        const ListColumn<Row>& column = columns_.at(index.column());
        if (role == Qt::TextAlignmentRole && column.amount) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole) return {};
        return column.value(rows_.at(index.row()));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columns_.size())
            return columns_.at(section).title;
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    QList<ListColumn<Row>> columns_;
    Fetch fetch_;
    QList<Row> rows_;
    bool done_ = true;
};

// "Sıralama": "Mükellef No" (0, checked) and "Adı,Soyadı" (1), in a box added to `into`.
QButtonGroup* addOrderBox(QWidget* owner, QBoxLayout* into);
DebtListOrder orderOf(const QButtonGroup* group);

// The person types, "TÜMÜ" first, each with its PersonType as data.
QComboBox* personTypeBox(QWidget* parent);
PersonType personTypeOf(const QComboBox* box);

// A function key the list names no command for: taken, so the screen kit runs nothing.
bool swallowKey(QKeyEvent* event, std::initializer_list<int> keys);

// Amounts as the lists show them.
QString listAmount(const Money& m);

} // namespace debts
