/*
 * Keeps a table view's current row and selection together, and turns Enter on a widget into a
 * window command. Rows are counted in the grid's own model with -1 for none, so what gridRow
 * returns can be handed straight to moveGridCursor.
 */
#include "shell/list_grids.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

namespace shell {

int gridRow(const QTableView* grid)
{
    return grid->currentIndex().isValid() ? grid->currentIndex().row() : -1;
}

bool moveGridCursor(QTableView* grid, int row, GridScroll scroll)
{
    // An absent model, an empty one and the -1 of gridRow all end here, before index() is asked
    // for a cell.
    if (row < 0 || !grid->model() || row >= grid->model()->rowCount()) {
        grid->setCurrentIndex({});
        grid->clearSelection();
        return false;
    }
    const QModelIndex index = grid->model()->index(row, 0);
    grid->setCurrentIndex(index);
    grid->selectRow(row);
    if (scroll == GridScroll::Centre) grid->scrollTo(index, QAbstractItemView::PositionAtCenter);
    return true;
}

namespace {

class EnterRunsCommand : public QObject {
public:
    EnterRunsCommand(QWidget* widget, ZForm& window, Command command)
        : QObject(widget), window_(window), command_(command)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                window_.runCommand(command_);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    ZForm& window_;
    Command command_;
};

} // namespace

void runCommandOnEnter(QWidget* widget, ZForm& window, Command command)
{
    // The filter is the widget's child, so Qt deletes it with the widget; it holds the window by
    // reference, so the window must still exist whenever the widget gets a key.
    widget->installEventFilter(new EnterRunsCommand(widget, window, command));
}

} // namespace shell
