/*
 * Builds the printed form of a list report from its column descriptions and feeds the rows through
 * it. listLayout sets up the header values, column titles, detail line and summary as separate
 * bands that share one set of scaled column positions, so titles, values and sums line up.
 * renderList makes that layout anew for each call and hands it to the renderer with the rows.
 */
#include "accruals/accrual_lists_layout.h"

#include "platform/report/renderer.h"

namespace accruals {

report::Layout listLayout(const report::HeaderInfo& header, const ListReport& listed)
{
    using report::Band;
    using report::Item;
    report::Layout layout;
    layout.page = listed.page;
    layout.documentTitle = listed.title;
    for (const ListColumn& c : listed.columns) layout.fields << c.field;
    layout.pageHeader = report::standardPageHeader(header, listed.title, layout.page);
    QFont bold = report::defaultFont();
    bold.setBold(true);
    const double width = layout.page.bodyWidthMm();

    // Each header value takes 6 mm and the band adds 2 mm below, so three values make 20 mm. A
    // value with an empty caption keeps its place and simply prints without one.
    if (!listed.headerValues.isEmpty()) {
        Band values(6 * listed.headerValues.size() + 2);
        for (int i = 0; i < listed.headerValues.size(); ++i) {
            const auto& [caption, value] = listed.headerValues[i];
            if (!caption.isEmpty())
                values.add(Item::label(QRectF(0, i * 6, 45, 6), caption + " :", bold).named("CAPTION" + QString::number(i)));
            values.add(Item::label(QRectF(46, i * 6, width - 46, 6), value).named("VALUE" + QString::number(i)));
        }
        layout.title = values;
    }

    double total = 0;
    for (const ListColumn& c : listed.columns) total += c.widthMm;
    // Columns shrink to fit but are never stretched: widths adding up to 240 mm on a 180 mm body
    // are multiplied by 0.75, while 150 mm stay as given. Every later position must use the scaled
    // width, or titles and sums drift apart.
    const double scale = total > width ? width / total : 1.0;
    Band heads(11);
    heads.add(Item::frame(QRectF(0, 0.5, width, 10), 0.3));
    Band detail(5);
    Band summary(8);
    summary.add(Item::line(QPointF(0, 0.5), QPointF(width, 0.5), 0.3));
    // "TOPLAM" stands left of the first amount column (of the text column when the summary is a
    // text), printed before the sums so the band reads left to right.
    double firstAmountX = -1, lastAmountX = 0;
    {
        double at = 0;
        for (const ListColumn& c : listed.columns) {
            if (c.amount) {
                if (firstAmountX < 0) firstAmountX = at;
                lastAmountX = at;
            }
            at += c.widthMm * scale;
        }
    }
    // The label box is 24 mm wide and ends 1 mm before this x. The floor of 25 keeps it from
    // starting left of the body when the first amount column stands near the edge or there is none
    // (firstAmountX is then -1).
    const double labelRight = listed.summaryAsText ? lastAmountX : (firstAmountX > 25 ? firstAmountX : 25);
    summary.add(Item::label(QRectF(labelRight - 25, 1.5, 24, 5), QStringLiteral("TOPLAM"), bold,
                            Qt::AlignRight | Qt::AlignVCenter)
                    .named("TOPLAM"));
    double x = 0;
    double lastAmountW = 0;
    for (const ListColumn& c : listed.columns) {
        const double w = c.widthMm * scale;
        heads.add(Item::label(QRectF(x, 0.5, w, 10), c.title, bold, Qt::AlignCenter).wrapped().named("H_" + c.field));
        const QRectF r(x, 0, w, 5);
        // An empty amount cell prints nothing; the sums count it as 0.
        detail.add((c.amount ? Item::field(r, c.field, report::defaultFont(), Qt::AlignRight | Qt::AlignVCenter,
                                           [](const QVariant& v) {
                                               return v.isNull() ? QString() : report::amountText(v.toLongLong());
                                           })
                             : Item::field(r, c.field))
                       .named(c.field));
        if (c.amount) {
            lastAmountW = w;
            if (!listed.summaryAsText)
                summary.add(Item::sum(QRectF(x, 1.5, w, 5), c.field, bold).named("SUM_" + c.field));
        }
        x += w;
    }
    // lastAmountX was measured in the first pass over the columns and lastAmountW in the second,
    // so the text can be placed only here.
    if (listed.summaryAsText)
        summary.add(Item::label(QRectF(lastAmountX, 1.5, lastAmountW, 5), listed.summaryText, bold,
                                Qt::AlignRight | Qt::AlignVCenter)
                        .named("SUM_TEXT"));
    layout.columnHeader = heads;
    layout.detail = detail;
    layout.summary = summary;
    for (const ListColumn& c : listed.columns)
        if (c.amount) layout.summedFields << c.field;
    return layout;
}

report::PageModel renderList(const report::HeaderInfo& header, const ListReport& listed, const QList<QVariantList>& rows)
{
    return report::Renderer::render(listLayout(header, listed), rows);
}

} // namespace accruals
