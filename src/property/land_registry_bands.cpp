/*
 * Builds the parts that the land registry prints are put together from: fonts, a page header with
 * captioned values, column titles and column values. A layout passes in its own columns and header
 * values, and the functions place them by adding the given offsets, so they keep no state between
 * calls.
 */
#include "property/land_registry_bands.h"

namespace property {

LandRegistryFonts landRegistryFonts()
{
    LandRegistryFonts fonts;
    fonts.bold = report::defaultFont();
    fonts.bold.setBold(true);
    fonts.small = report::defaultFont();
    fonts.small.setPointSizeF(fonts.small.pointSizeF() - 1);
    // Copied after the size was reduced, so the bold variant has the small size too.
    fonts.smallBold = fonts.small;
    fonts.smallBold.setBold(true);
    return fonts;
}

report::Band landRegistryPageHeader(const report::HeaderInfo& header, const QString& title,
                                    const report::PageSetup& page, std::span<const HeaderValue> values,
                                    double captionWidth, const QFont& bold)
{
    using report::Item;
    report::Band top = report::standardPageHeader(header, title, page);
    const double y = report::kStandardHeaderHeightMm;
    for (const HeaderValue& v : values) {
        const QString name = QString::fromLatin1(v.name);
        // The value starts 1 mm after its caption: with x 10 and a caption width of 30 it stands
        // at 41.
        top.add(Item::label(QRectF(v.x, y + v.rowY, captionWidth, 5), QString::fromUtf8(v.caption) + " :", bold));
        top.add(Item::parameter(QRectF(v.x + captionWidth + 1, y + v.rowY, 100, 5), name).named(name));
    }
    // Leaves 12 mm under the standard header. The items are 5 mm tall, so a rowY of up to 7 fits.
    top.heightMm = y + 12;
    return top;
}

void addColumnTitles(report::Band& band, std::span<const report::ListColumn> columns, double top, double height,
                     const QFont& font)
{
    for (const report::ListColumn& c : columns)
        band.add(report::Item::label(QRectF(c.x, top, c.width, height), QString::fromUtf8(c.title), font,
                                     Qt::AlignCenter)
                     .wrapped());
}

void addColumnValues(report::Band& band, std::span<const report::ListColumn> columns, double top, double rowMm,
                     const QFont& font)
{
    using report::Item;
    for (const report::ListColumn& c : columns) {
        const QRectF r(c.x, top, c.width, rowMm);
        const QString field = QString::fromLatin1(c.field);
        // The item carries its field's name, so a layout can find it by that name.
        band.add((c.amount ? Item::amount(r, field, font) : Item::field(r, field, font)).named(field));
    }
}

// 1 and 4 give "1 / 4". Zeros get no special treatment and print as "0 / 0".
QString sharePair(qint64 a, qint64 b)
{
    return QString::number(a) + QStringLiteral(" / ") + QString::number(b);
}

} // namespace property
