/*
 * Lays out the bands that printed collection lists share, on a report layout the caller has
 * already begun. One table of columns drives both the headings and the rows, so a heading and its
 * values keep the same position and width. The header part is added below the standard header, and
 * its right-hand block is placed from the body's right edge. Positions are in millimetres.
 */
#include "collections/dispatch_print_bands.h"

#include "platform/report/standard_header.h"

namespace collections {

ListFonts listFonts()
{
    ListFonts fonts{report::defaultFont(), report::defaultFont()};
    fonts.bold.setBold(true);
    // The row size follows the default font: a default of 10 points gives rows of 9.
    fonts.small.setPointSizeF(fonts.small.pointSizeF() - 1);
    return fonts;
}

void addListColumns(report::Layout& layout, std::span<const PrintColumn> columns, const char* amountField,
                    const ListFonts& fonts)
{
    using report::Band;
    using report::Item;
    for (const PrintColumn& c : columns) layout.fields << c.field;
    // The page must be set before this call, because the frame takes its width here.
    const double width = layout.page.bodyWidthMm();

    Band heads(8);
    heads.add(Item::frame(QRectF(0, 1, width, 6.5), 0.3));
    for (const PrintColumn& c : columns)
        heads.add(Item::label(QRectF(c.x, 1, c.width, 6.5), QString::fromUtf8(c.title), fonts.bold, Qt::AlignCenter));
    layout.columnHeader = heads;

    Band detail(kPrintRowMm);
    for (const PrintColumn& c : columns) {
        const QRectF rect(c.x, 0, c.width, kPrintRowMm);
        // QLatin1String compares the texts, where comparing the two pointers would compare
        // addresses. The amount column does not use its c.align.
        if (QLatin1String(c.field) == QLatin1String(amountField))
            detail.add(Item::amount(rect, c.field, fonts.small).named(c.field));
        else
            detail.add(Item::field(rect, c.field, fonts.small, c.align).named(c.field));
    }
    layout.detail = detail;
}

void addRangeAndDesk(report::Band& header, double bodyWidth, const DispatchHeader& range,
                     const std::optional<RangeDates>& dates, const QString& desk, const QString& deskName,
                     const QString& paymentType, const QString& paymentTypeName, const QFont& bold)
{
    using report::Item;
    constexpr double kTop = report::kStandardHeaderHeightMm;
    // Two lines of 5 mm end at kTop + 10, which leaves 1 mm below them.
    header.heightMm = kTop + 11;
    header.add(Item::label(QRectF(0, kTop, 32, 5), range.caption1, bold).named("QRACK1"));
    header.add(Item::label(QRectF(33, kTop, 28, 5), range.value1).named("QRDEG1"));
    if (dates) header.add(Item::label(QRectF(62, kTop, 24, 5), dates->first).named("QRILKTAR"));
    header.add(Item::label(QRectF(0, kTop + 5, 32, 5), range.caption2, bold).named("QRACK2"));
    header.add(Item::label(QRectF(33, kTop + 5, 28, 5), range.value2).named("QRDEG2"));
    if (dates) header.add(Item::label(QRectF(62, kTop + 5, 24, 5), dates->last).named("QRSONTAR"));
    // In a body 190 mm wide the captions start at 120 and the values at 145. The dates at the left
    // end at 86, so a body narrower than 156 mm would make the two blocks overlap.
    header.add(Item::label(QRectF(bodyWidth - 70, kTop, 25, 5), QStringLiteral("Vezne No:"), bold));
    header.add(Item::label(QRectF(bodyWidth - 45, kTop, 45, 5), desk).named(deskName));
    header.add(Item::label(QRectF(bodyWidth - 70, kTop + 5, 25, 5), QStringLiteral("Tahsil Türü:"), bold));
    header.add(Item::label(QRectF(bodyWidth - 45, kTop + 5, 45, 5), paymentType).named(paymentTypeName));
}

} // namespace collections
