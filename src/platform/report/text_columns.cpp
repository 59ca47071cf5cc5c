/*
 * Turns a column table into one field item per column, side by side on a single line of the band.
 */
#include "platform/report/text_columns.h"

namespace report {

void addTextColumns(Band& band, std::span<const ListColumn> columns, double top, double rowMm, const QFont& font,
                    const QStringList& rightAligned)
{
    for (const ListColumn& c : columns) {
        const QString field = QString::fromLatin1(c.field);
        // The match is by exact, case-sensitive field name.
        const Qt::Alignment align = (rightAligned.contains(field) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        band.add(Item::field(QRectF(c.x, top, c.width, rowMm), field, font, align).named(field));
    }
}

} // namespace report
