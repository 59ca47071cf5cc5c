/*
 * Assembles the page header from three zones placed at fixed millimetres: the logo at the left,
 * two centred texts in the middle, and page number, user and date stacked at the right. Positions
 * don't depend on each other, so an item left out moves nothing else. The caller gets the band by
 * value and can add to it.
 */
#include "platform/report/standard_header.h"

namespace report {

Band standardPageHeader(const HeaderInfo& header, const QString& title, const PageSetup& page)
{
    const double width = page.bodyWidthMm();
    const double logoSize = 20;
    // The same width is kept free on both sides, so the middle texts stay centred on the body: a
    // 190 mm body leaves them 190 - 2 * 45 = 100 mm.
    const double side = 45; // room for the logo at the left and the page number at the right

    QFont institution = defaultFont();
    institution.setPointSizeF(11);
    institution.setBold(true);
    QFont heading = defaultFont();
    heading.setPointSizeF(12);
    heading.setBold(true);
    const QFont small = defaultFont();

    Band band(kStandardHeaderHeightMm);
    if (!header.logo.isNull())
        band.add(Item::picture(QRectF(0, 1, logoSize, logoSize), header.logo).named("QRLOGO"));
    band.add(Item::label(QRectF(side, 1, width - 2 * side, 7), header.institution, institution, Qt::AlignCenter)
                 .named("QRKURUM"));
    band.add(Item::label(QRectF(side, 9, width - 2 * side, 8), title, heading, Qt::AlignCenter).named("QRBASLIK"));
    band.add(Item::pageNumber(QRectF(width - side, 1, side, 5), QStringLiteral("Sayfa No: %1"), small,
                              Qt::AlignRight | Qt::AlignVCenter)
                 .named("QRSAYFA"));
    band.add(Item::label(QRectF(width - side, 7, side, 5), QStringLiteral("User: ") + header.user, small,
                         Qt::AlignRight | Qt::AlignVCenter)
                 .named("lbluser"));
    if (header.printDate.isValid())
        band.add(Item::label(QRectF(width - side, 13, side, 5),
                             QStringLiteral("Tarih: ") + header.printDate.toString(u"dd.MM.yyyy"), small,
                             Qt::AlignRight | Qt::AlignVCenter)
                     .named("QRTARIH"));
    // The closing rule lies at 23 mm, below the logo, which ends lowest of the items at 21 mm.
    band.add(Item::line(QPointF(0, kStandardHeaderHeightMm - 1), QPointF(width, kStandardHeaderHeightMm - 1), 0.3));
    return band;
}

} // namespace report
