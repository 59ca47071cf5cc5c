/*
 * Connects the accrual windows to the shell and gives them their shared grid and printing parts.
 * Registration stores one factory per window name, and each factory passes on a settings source
 * that is called again for each reading. The grid model starts from a reset, which takes the first
 * page through a fetch callback; the view then asks for further pages until a short one ends the
 * list. Printing pushes rows one by one from the caller's feed into the renderer, with the
 * progress window able to stop it.
 */
#include "accruals/accrual_list_screens.h"

#include "accruals/tfrmthkicm2.h"
#include "accruals/tfrmthkicmal.h"
#include "accruals/tfrmthklist1.h"
#include "accruals/tfrmthklist2.h"
#include "accruals/tfrmthklist3.h"
#include "accruals/tfrmttlist.h"
#include "accruals/tfrmttlist1.h"
#include "accruals/tqrthkfis.h"
#include "platform/progress/progress_window.h"
#include "platform/report/list_print.h"
#include "shell/global_settings.h"
#include "shell/screen_panels.h"
#include "shell/screen_registry.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

namespace accruals {

void registerAccrualListScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    auto& r = shell::ScreenRegistry::instance();
    // The factories copy these sources but hold dm by reference, and the sources refer to globals,
    // so both objects must outlive every later window creation.
    const AccrualListSettingsSource lists = accrualListSettingsSource(globals);
    const shell::ListSettingsSource summaries = shell::listSettingsSource(globals);
    r.registerScreen("TFRMTHKLIST2", [lists, &dm] { return new TFRMTHKLIST2(dm, lists); });
    r.registerScreen("TFRMTHKICM2", [lists, &dm] { return new TFRMTHKICM2(dm, lists); });
    r.registerScreen("TFRMTHKLIST1", [lists, &dm] { return new TFRMTHKLIST1(dm, lists); });
    r.registerScreen("TFRMTHKICMAL", [lists, &dm] { return new TFRMTHKICMAL(dm, lists); });
    r.registerScreen("TFRMTHKLIST3", [lists, &dm] { return new TFRMTHKLIST3(dm, lists); });
    r.registerScreen("TFRMTTLIST", [summaries, &dm] { return new TFRMTTLIST(dm, summaries); });
    r.registerScreen("TFRMTTLIST1", [summaries, &dm] { return new TFRMTTLIST1(dm, summaries); });
    TQRTHKFIS::registerLayout(globals);
}

AccrualListSettingsSource accrualListSettingsSource(shell::GlobalSettings& settings)
{
    return [&settings] { return AccrualListSettings{shell::listSettingsOf(settings), settings.ConnectFailed}; };
}

ListRowsModel::ListRowsModel(const QStringList& headers, const QSet<int>& rightAligned, QObject* parent)
    : QAbstractTableModel(parent), headers_(headers), right_(rightAligned)
{
}

// The old rows are dropped inside the reset, while the first page comes after it, because
// fetchMore announces its own row insertion and must not do so within a reset. The page size must
// be above zero, or an empty page would count as full.
void ListRowsModel::reset(Fetch fetch, int pageSize)
{
    beginResetModel();
    rows_.clear();
    fetch_ = std::move(fetch);
    pageSize_ = pageSize;
    more_ = true;
    endResetModel();
    fetchMore();
}

// Dropping the callback also frees whatever it captured, such as the list copy held by pagesOf.
void ListRowsModel::clear()
{
    beginResetModel();
    rows_.clear();
    fetch_ = {};
    more_ = false;
    endResetModel();
}

// A row or column out of range gives an empty text.
QString ListRowsModel::cell(int row, int column) const
{
    return rows_.value(row).value(column);
}

// The model is a flat table, so a valid parent has no children.
int ListRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int ListRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(headers_.size());
}

QVariant ListRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return cell(index.row(), index.column());
    if (role == Qt::TextAlignmentRole && right_.contains(index.column()))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ListRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return headers_.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool ListRowsModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && more_ && fetch_;
}

void ListRowsModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent)) return;
    const QList<QStringList> page = fetch_(int(rows_.size()), pageSize_);
    // A short page marks the end: 450 rows at 200 a page arrive as 200, 200 and 50. With exactly
    // 400, a third fetch comes back empty and ends the list.
    more_ = page.size() >= pageSize_;
    if (page.isEmpty()) return;
    // The last index is inclusive, so 50 rows after 200 are announced as 200 to 249; an empty page
    // has no such range and returns earlier.
    beginInsertRows({}, int(rows_.size()), int(rows_.size() + page.size() - 1));
    rows_ += page;
    endInsertRows();
}

QTableView* listGrid(QWidget* parent, ListRowsModel* model)
{
    auto* grid = new QTableView(parent);
    grid->setModel(model);
    shell::setUpListGrid(grid);
    return grid;
}

QLabel* valueBox(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setFrameShape(QFrame::StyledPanel);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(110);
    return label;
}

// The job's callbacks refer to this call's arguments and locals, so they are valid only until it
// returns.
report::ListPrintOutcome printWithProgress(QWidget* window, const report::Layout& layout, const QString& oniz,
                                           const RowFeed& rows)
{
    progress::ProgressWindow progress(QStringLiteral("Liste yazdırılıyor..."), window);
    report::ListPrintJob job;
    job.frame = layout;
    job.layout = [&layout] { return layout; };
    job.feed = [&](report::Renderer& renderer) {
        qint64 done = 0;
        return rows([&](const QVariantList& values) {
            renderer.addRow(values);
            // The row is already in the renderer when its number, counted from 1, is reported; a
            // false result stops the feed.
            return progress.step(++done);
        });
    };
    return report::printList(job, oniz);
}

} // namespace accruals
