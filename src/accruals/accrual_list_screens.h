#pragma once

#include "shell/background_read_window.h"
#include "shell/registration_types.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QTableView;

namespace report {
struct Layout;
enum class ListPrintOutcome;
} // namespace report

namespace db { class Connection; }

namespace accruals {

// Registers the accrual list windows by name: the dispatch list TFRMTHKLIST2 and its summary
// TFRMTHKICM2, the lists TFRMTHKLIST1 (with its summary TFRMTHKICMAL) and TFRMTHKLIST3, the
// accrual and collection summaries TFRMTTLIST and TFRMTTLIST1; and the accrual voucher form
// TQRTHKFIS in the shell's report kit.
void registerAccrualListScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

// The grid model of the list windows: rows of display texts fetched a page at a time as the
// grid scrolls, so a year's list shows its first page without reading the rest.
class ListRowsModel : public QAbstractTableModel {
public:
    // The rows from `offset` on, at most `limit` of them; fewer means there are no more.
    using Fetch = std::function<QList<QStringList>(int offset, int limit)>;

    explicit ListRowsModel(const QStringList& headers, const QSet<int>& rightAligned = {}, QObject* parent = nullptr);
    // Empties the grid and reads the first page.
    void reset(Fetch fetch, int pageSize = 200);
    void clear();
    QString cell(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

private:
    QStringList headers_;
    QSet<int> right_;
    QList<QStringList> rows_;
    Fetch fetch_;
    int pageSize_ = 200;
    bool more_ = false;
};

// A read-only grid of whole rows over the model.
QTableView* listGrid(QWidget* parent, ListRowsModel* model);
// A framed value label.
QLabel* valueBox(QWidget* parent, const QString& text = {});
// Pages of an in-memory list for the model.
template <typename Row>
ListRowsModel::Fetch pagesOf(const QList<Row>& rows, std::function<QStringList(const Row&)> cells)
{
    return [rows, cells](int offset, int limit) {
        QList<QStringList> page;
        for (int i = offset; i < rows.size() && i < offset + limit; ++i) page << cells(rows[i]);
        return page;
    };
}

// The rows of a print, fed one at a time as their values; false from `add` stops the feed (and
// the feed then returns false).
using RowFeed = std::function<bool(const std::function<bool(const QVariantList&)>& add)>;
// Prints a list as every long list prints: the printer set-up first, then the rows laid out with
// the program's progress window and "Vazgeç"; printed directly each page goes to the printer
// as soon as it is complete.
report::ListPrintOutcome printWithProgress(QWidget* window, const report::Layout& layout, const QString& oniz,
                                           const RowFeed& rows);

} // namespace accruals
