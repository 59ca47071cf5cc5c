#pragma once

#include "shell/zform.h"

namespace shell {

// Helpers of the list grids of the screens, beside setUpListGrid.

// The cursor of a list grid that shows its model's rows one to one.

// The grid's current row, -1 when it stands on none.
int gridRow(const QTableView* grid);

enum class GridScroll { Keep, Centre };

// Puts the cursor on `row` and selects it (scrolled to the middle with Centre), or clears the
// cursor and the selection when the model has no such row. Returns whether a row is current.
bool moveGridCursor(QTableView* grid, int row, GridScroll scroll = GridScroll::Centre);

// Enter or Return pressed on `widget` runs `command` of `window` instead of reaching the widget:
// on a choice list's grid, Enter chooses the current row as the command key would.
void runCommandOnEnter(QWidget* widget, ZForm& window, Command command);

} // namespace shell
