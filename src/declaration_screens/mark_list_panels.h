#pragma once

// The print-mark list the declaration-form screens (TFRMBEYBINA, TFRMBEYARSA, TFRMBEYARAZI) and
// the calculation-sheet screen TFRMBEYYAZ share: the grid of the properties with their "Yaz"
// column first, its pop-up items and the space key that turns a mark over.

class QAbstractItemModel;
class QAction;
class QEvent;
class QObject;
class QTableView;
class QWidget;

namespace declaration_screens {

// The grid over `model` (whole rows, one at a time, nothing edited, watched by `parent` for the
// space key) with its pop-up items: the hidden "YAZ" (the screen gives it F7), "Tümünü Seç" and
// "Tümünü Kaldır". The screen places the grid and connects the items.
void buildMarkList(QWidget* parent, QAbstractItemModel* model, QTableView*& grid, QAction*& YAZ, QAction*& selectAll,
                   QAction*& clearAll);

// True for the space key pressed on the "Yaz" column of `grid`: it turns the mark over, as a
// click on it does.
bool isMarkKey(const QObject* watched, QEvent* event, const QTableView* grid);

} // namespace declaration_screens
