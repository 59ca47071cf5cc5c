/*
 * Builds the A4 portrait page the collection summaries share and feeds rows into it. summaryLayout
 * turns the caller's column list into field names, column heads and one detail band, under a page
 * header widened by the panel, desk and payment lines. addSummaryRows then passes values without
 * names, so the two halves meet only through order. A caller's columns must therefore name the
 * seven values in the order addSummaryRows writes them.
 */
#include "collections/summary_bands.h"

#include "platform/report/renderer.h"

namespace collections {

namespace {

constexpr double kRowMm = 4.5;

} // namespace

QFont summaryBold()
{
    QFont bold = report::defaultFont();
    bold.setBold(true);
    return bold;
}

// Needs a default font sized in points, because Qt reports a point size of -1 for one sized in
// pixels.
QFont summarySmall()
{
    QFont small = report::defaultFont();
    small.setPointSizeF(small.pointSizeF() - 1);
    return small;
}

report::Layout summaryLayout(const report::HeaderInfo& info, const QString& title, const QList<SummaryColumn>& columns,
                             const SummaryHeading& heading)
{
    using report::Band;
    using report::Item;
    report::Layout layout;
    layout.page = report::PageSetup::a4Portrait();
    layout.documentTitle = title;
    for (const SummaryColumn& c : columns) layout.fields << c.field;
    const QFont bold = summaryBold();
    const QFont small = summarySmall();
    const double width = layout.page.bodyWidthMm();
    constexpr double top = kSummaryPanelTop;

    Band header = report::standardPageHeader(info, title, layout.page);
    // The panel's two 5 mm lines end 10 mm below its top, which leaves 1 mm free before the column
    // heads.
    header.heightMm = top + 11;
    header.add(Item::label(QRectF(0, top, 32, 5), heading.panel.caption1, bold).named("QRACK1"));
    header.add(Item::label(QRectF(33, top, 28, 5), heading.panel.value1).named("QRDEG1"));
    header.add(Item::label(QRectF(0, top + 5, 32, 5), heading.panel.caption2, bold).named("QRACK2"));
    header.add(Item::label(QRectF(33, top + 5, 28, 5), heading.panel.value2).named("QRDEG2"));
    // The right-hand block hangs from the right edge: 25 mm of caption and 45 mm of value fill the
    // last 70 mm.
    header.add(Item::label(QRectF(width - 70, top, 25, 5), QStringLiteral("Vezne No:"), bold));
    header.add(Item::label(QRectF(width - 45, top, 45, 5), heading.deskText).named(heading.deskName));
    header.add(Item::label(QRectF(width - 70, top + 5, 25, 5), QStringLiteral("Tahsil Türü:"), bold));
    header.add(Item::label(QRectF(width - 45, top + 5, 45, 5), heading.paymentText).named(heading.paymentName));
    layout.pageHeader = header;

    Band heads(8);
    heads.add(Item::frame(QRectF(0, 1, width, 6.5), 0.3));
    for (const SummaryColumn& c : columns)
        heads.add(Item::label(QRectF(c.x, 1, c.width, 6.5), QString::fromUtf8(c.title), bold, Qt::AlignCenter));
    layout.columnHeader = heads;

    Band detail(kRowMm);
    for (const SummaryColumn& c : columns) {
        const QRectF rect(c.x, 0, c.width, kRowMm);
        // Any field other than these two is laid out as an amount, to match the units() numbers in
        // the rows.
        const QLatin1String field(c.field);
        if (field == QLatin1String("YHKOD") || field == QLatin1String("YHADI"))
            detail.add(Item::field(rect, c.field, small).named(c.field));
        else
            detail.add(Item::amount(rect, c.field, small).named(c.field));
    }
    layout.detail = detail;
    return layout;
}

void addSummaryRows(report::Renderer& renderer, const QList<SummaryRow>& rows)
{
    for (const SummaryRow& r : rows)
        renderer.addRow({r.YHKOD, r.YHADI, r.GECTHS.units(), r.YILTHS.units(), r.KDV.units(), r.GEC.units(),
                         r.TOPTHS.units()});
}

} // namespace collections
