/*
 * Builds the list of print marks with its pop-up actions and recognises its mark key. The parent
 * becomes the grid's event filter, so its filter can put each event to `isMarkKey`.
 */
#include "declaration_screens/mark_list_panels.h"

#include "shell/screen_panels.h"

#include <QAction>
#include <QKeyEvent>
#include <QTableView>

namespace declaration_screens {

void buildMarkList(QWidget* parent, QAbstractItemModel* model, QTableView*& grid, QAction*& YAZ, QAction*& selectAll,
                   QAction*& clearAll)
{
    grid = new QTableView(parent);
    grid->setModel(model);
    shell::setUpListGrid(grid);
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid->installEventFilter(parent);
    YAZ = new QAction(QStringLiteral("YAZ"), grid);
    YAZ->setVisible(false);
    selectAll = new QAction(QStringLiteral("Tümünü Seç"), grid);
    clearAll = new QAction(QStringLiteral("Tümünü Kaldır"), grid);
    grid->addActions({YAZ, selectAll, clearAll});
}

bool isMarkKey(const QObject* watched, QEvent* event, const QTableView* grid)
{
    // The event type is tested before the cast, because the cast is valid only for a key event.
    return watched == grid && event->type() == QEvent::KeyPress &&
           static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space && grid->currentIndex().column() == 0;
}

} // namespace declaration_screens
