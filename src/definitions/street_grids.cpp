/*
 * Gives the street screens their common grid, cell writing and check of a typed value per square
 * metre. A grid starts without rows, so a screen adds the row before it fills cells through
 * setGridCell. A typed text passes to the database side only as a Money that typedSquareMetreValue
 * has accepted.
 */
#include "definitions/street_grids.h"

#include "common/figure_limits.h"

#include "common/typed_amount.h"

#include "shell/messages.h"

#include <QHeaderView>
#include <QTableWidget>

namespace definitions {

QTableWidget* makeStreetGrid(QWidget* parent, const QStringList& titles)
{
    auto* g = new QTableWidget(0, int(titles.size()), parent);
    g->setHorizontalHeaderLabels(titles);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// The flags are set anew on each call, so a cell can change between editable and read-only.
// Changing an item makes the table emit its change signals, so a handler calling this must cope
// with being entered again.
void setGridCell(QTableWidget* grid, int row, int column, const QString& text, bool editable)
{
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (editable) flags |= Qt::ItemIsEditable;
    // An existing cell is rewritten, not replaced: the cell being edited may be the one whose
    // change is being handled.
    QTableWidgetItem* item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        grid->setItem(row, column, item);
    }
    item->setFlags(flags);
    item->setText(text);
}

// Three checks run in order, and the first that fails shows one message: unreadable text, a value
// below zero, then a value the valuation cannot use. Zero passes the sign check.
std::optional<Money> typedSquareMetreValue(const QString& text)
{
    // A value below zero is read, to be refused with its own words.
    const TypedAmount typed = readTypedAmount(text, TypedAmountRule{2, true, kLargestTypedAmount});
    if (!typed) {
        shell::showWarning(kNotAnAmountMessage.arg(text) + "\n" + typed.refusal);
        return std::nullopt;
    }
    const std::optional<Money> value = typed.value;
    if (*value < Money()) {
        shell::showWarning(kNegativeSquareMetreValueMessage);
        return std::nullopt;
    }
    if (const QString refusal = unitValueRefusal(*value); !refusal.isEmpty()) {
        shell::showWarning(kNotAnAmountMessage.arg(text) + "\n" + refusal);
        return std::nullopt;
    }
    return value;
}

} // namespace definitions
