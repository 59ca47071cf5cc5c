/*
 * Sets up list grids and builds rows of command buttons, so that screens share one look and one
 * keyboard behaviour.
 */
#include "shell/screen_panels.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QWidget>

namespace shell {

void setUpListGrid(QTableView* grid)
{
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
}

void keepRowsInView(QTableView* grid, int rows)
{
    // The minimum comes from the sizes in force now, so set header and row sizes before. With a
    // head of 25, three rows of 30, a frame of 1 and a bar of 15 it is 25 + 90 + 2 + 15 = 132.
    const int frame = 2 * grid->frameWidth();
    const int scrollBar = grid->horizontalScrollBar()->sizeHint().height();
    grid->setMinimumHeight(grid->horizontalHeader()->sizeHint().height() +
                           rows * grid->verticalHeader()->defaultSectionSize() + frame + scrollBar);
}

QHBoxLayout* buttonRow(QWidget* parent, std::initializer_list<RowButton> buttons, RowAlign align)
{
    // The row has no parent yet; the caller has to add it to a layout or widget.
    auto* row = new QHBoxLayout;
    if (align == RowAlign::Right) row->addStretch();
    for (const RowButton& b : buttons) {
        *b.button = new QPushButton(b.caption, parent);
        (*b.button)->setAutoDefault(false);
        row->addWidget(*b.button);
    }
    return row;
}

} // namespace shell
