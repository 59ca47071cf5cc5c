/*
 * Turns one table of columns into the matching parts of a list layout: field list, heading band,
 * row band and totals. Each part takes its x and width from the same table, so headings, values
 * and sums line up.
 */
#include "platform/report/list_columns.h"

namespace report {

void startListLayout(Layout& layout, const PageSetup& page, const HeaderInfo& header, const QString& title,
                     std::span<const ListColumn> columns)
{
    layout.page = page;
    layout.documentTitle = title;
    addColumnFields(layout, columns);
    // Reads layout.page, so the page must be stored before this step.
    layout.pageHeader = standardPageHeader(header, title, layout.page);
}

QFont listBoldFont()
{
    QFont bold = defaultFont();
    bold.setBold(true);
    return bold;
}

QFont listSmallFont()
{
    QFont small = defaultFont();
    small.setPointSizeF(small.pointSizeF() - 1);
    return small;
}

void addColumnFields(Layout& layout, std::span<const ListColumn> columns)
{
    // Appends without clearing, so a second call on the same layout lists the fields twice.
    for (const ListColumn& c : columns) layout.fields << QString::fromLatin1(c.field);
}

Band columnHeadings(std::span<const ListColumn> columns, double bandHeight, double top, double height,
                    double bodyWidth, const QFont& font)
{
    Band heads(bandHeight);
    heads.add(Item::frame(QRectF(0, top, bodyWidth, height), 0.3));
    for (const ListColumn& c : columns)
        heads.add(Item::label(QRectF(c.x, top, c.width, height), QString::fromUtf8(c.title), font, Qt::AlignCenter));
    return heads;
}

Band columnRow(std::span<const ListColumn> columns, double rowMm, const QFont& font)
{
    Band detail(rowMm);
    for (const ListColumn& c : columns) {
        const QRectF r(c.x, 0, c.width, rowMm);
        const QString field = QString::fromLatin1(c.field);
        // Matters only when amount is false; Item::amount gets no alignment, so amount wins over
        // number.
        const Qt::Alignment align = (c.number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        detail.add((c.amount ? Item::amount(r, field, font) : Item::field(r, field, font, align)).named(field));
    }
    return detail;
}

void addColumnSums(Band& band, std::span<const ListColumn> columns, double top, double height, const QFont& font,
                   const QString& prefix)
{
    for (const ListColumn& c : columns)
        if (c.amount)
            band.add(Item::sum(QRectF(c.x, top, c.width, height), QString::fromLatin1(c.field), font)
                         .named(prefix + QString::fromLatin1(c.field)));
}

} // namespace report
