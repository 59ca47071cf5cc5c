#include "platform/report/print_at_cell.h"

#include <QFontMetricsF>
#include <QPainter>

namespace report {

QSizeF cellSize(const QPainter& painter)
{
    // Metrics for the painter's own device: a printer's cells are measured in its dots.
    const QFontMetricsF metrics(painter.font(), painter.device());
    return QSizeF(metrics.horizontalAdvance(QLatin1Char('X')), metrics.height());
}

void PrintAtCell(QPainter& painter, int column, int row, const QString& text)
{
    const QFontMetricsF metrics(painter.font(), painter.device());
    const QSizeF cell(metrics.horizontalAdvance(QLatin1Char('X')), metrics.height());
    // drawText places the baseline; the cell's top is one ascent above it.
    painter.drawText(QPointF(column * cell.width(), row * cell.height() + metrics.ascent()), text);
}

} // namespace report
