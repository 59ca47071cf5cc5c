/*
 * Small builders for the framed labels that show read values; the captioned ones make their frame
 * through valueLabel() and return the value label, so the caller keeps only what he has to fill.
 */
#include "property/value_panels.h"

#include <QGridLayout>
#include <QLabel>

namespace property {

QLabel* valueLabel(QWidget* parent, int width)
{
    auto* label = new QLabel(parent);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(width);
    return label;
}

// Each logical column takes two grid columns: column 1 puts the caption in 2 and the value in 3.
QLabel* valueBeside(QGridLayout* grid, QWidget* parent, int row, int column, const QString& caption, int width)
{
    grid->addWidget(new QLabel(caption, parent), row, column * 2);
    QLabel* value = valueLabel(parent, width);
    grid->addWidget(value, row, column * 2 + 1);
    return value;
}

QLabel* valueUnder(QGridLayout* grid, QWidget* parent, int column, const QString& caption, int width)
{
    grid->addWidget(new QLabel(caption, parent), 0, column);
    QLabel* value = valueLabel(parent, width);
    grid->addWidget(value, 1, column);
    return value;
}

} // namespace property
