#pragma once

#include <QString>

#include <initializer_list>

class QHBoxLayout;
class QPushButton;
class QTableView;
class QWidget;

namespace shell {

// A list grid as every screen shows one: whole rows selected one at a time, nothing edited in
// the cells, no row numbers down the side.
void setUpListGrid(QTableView* grid);

// However its window is sized, the grid keeps room for `rows` whole rows under its heads (and its
// scroll bar): a grid squeezed by the other parts of its window showed a row or less and a scroll
// bar beside it.
void keepRowsInView(QTableView* grid, int rows);

// One command button of a row: where the screen keeps it and its caption ("F5-Kayıt").
struct RowButton {
    QPushButton** button;
    QString caption;
};

enum class RowAlign { Left, Right };

// A row of command buttons under a screen's body, in the order given: each button made with its
// caption and kept from acting as the dialog's default on Enter (Enter moves between fields on
// these screens; only a function key or a click runs a command). A right-aligned row starts with
// a stretch.
QHBoxLayout* buttonRow(QWidget* parent, std::initializer_list<RowButton> buttons, RowAlign align = RowAlign::Left);

} // namespace shell
