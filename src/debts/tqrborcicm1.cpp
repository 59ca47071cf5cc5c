/*
 * Lays out the debt summary by account. All heads and the total are fixed into the layout by the
 * constructor, so other heads need a new object, while render() only adds rows and may be called
 * repeatedly. Nothing is summed here: the closing figure is the text handed in with the heads.
 */
#include "debts/tqrborcicm1.h"

#include "platform/report/renderer.h"

namespace debts {

TQRBORCICM1::TQRBORCICM1(const DebtSummaryReportHeads& heads)
{
    using report::Band;
    using report::Item;
    layout_.page = report::PageSetup::a4Portrait();
    layout_.documentTitle = title();
    // render() passes its values in this order.
    layout_.fields << "YHKOD" << "YHADI" << "TOPBORC";
    const double width = layout_.page.bodyWidthMm();
    QFont bold = report::defaultFont();
    bold.setBold(true);

    // The frame of the column heads ends at 30 + 6.5 = 36.5, leaving 1.5 mm before the first row.
    Band header(38);
    header.add(Item::label(QRectF(0, 0, width, 6), heads.institution, bold, Qt::AlignCenter).named("QRKUR"));
    header.add(Item::label(QRectF(0, 6, width, 6), title(), bold, Qt::AlignCenter));
    header.add(Item::label(QRectF(width - 50, 13, 50, 5),
                           QStringLiteral("Tarihi    : ") + heads.printDate.toString("dd.MM.yyyy")));
    header.add(Item::pageNumber(QRectF(width - 50, 18, 50, 5), QStringLiteral("Sayfa No: %1")));
    header.add(Item::label(QRectF(0, 13, 25, 5), QStringLiteral("Türü")));
    header.add(Item::label(QRectF(26, 13, 60, 5), heads.personText).named("QRGTUR"));
    header.add(Item::label(QRectF(0, 18, 25, 5), QStringLiteral("Thk. Yılı")));
    header.add(Item::label(QRectF(26, 18, 60, 5), heads.yearsText).named("QRYIL"));
    header.add(Item::label(QRectF(0, 23, 25, 5), QStringLiteral("Thk.Dönemi")));
    header.add(Item::label(QRectF(26, 23, 60, 5), heads.periodText).named("QRDON"));
    header.add(Item::frame(QRectF(0, 30, width, 6.5), 0.3));
    // The three column boxes (0 to 25, 26 to 136, 140 to 190) are written out again in the detail
    // band, and the total repeats the last one; move them together.
    header.add(Item::label(QRectF(0, 30, 25, 6.5), QStringLiteral("Hesap Kodu"), bold, Qt::AlignCenter));
    header.add(Item::label(QRectF(26, 30, 110, 6.5), QStringLiteral("Hesap Adı"), bold, Qt::AlignCenter));
    header.add(Item::label(QRectF(140, 30, 50, 6.5), QStringLiteral("Borç Toplamı"), bold, Qt::AlignCenter));
    layout_.pageHeader = header;

    Band detail(4.5);
    detail.add(Item::field(QRectF(0, 0, 25, 4.5), "YHKOD", report::defaultFont(), Qt::AlignCenter).named("YHKOD"));
    detail.add(Item::field(QRectF(26, 0, 110, 4.5), "YHADI").named("YHADI"));
    // Takes units and formats them itself, unlike the total below, which is already text.
    detail.add(Item::amount(QRectF(140, 0, 50, 4.5), "TOPBORC").named("TOPBORC"));
    layout_.detail = detail;

    Band summary(14);
    summary.add(Item::line(QPointF(0, 0.5), QPointF(width, 0.5), 0.3));
    summary.add(Item::label(QRectF(100, 1, 35, 5), QStringLiteral("TOPLAM"), bold));
    // A plain label rather than a sum item, so it prints as given even where the rows would add up
    // to something else.
    summary.add(Item::label(QRectF(140, 1, 50, 5), heads.totalText, bold, Qt::AlignRight | Qt::AlignVCenter)
                    .named("QRTHK"));
    summary.add(Item::label(QRectF(width - 70, 7, 70, 5), QStringLiteral("User: ") + heads.user).named("lbluser"));
    layout_.summary = summary;
}

// Each call starts its own renderer on the unchanged layout, so no rows carry over from an earlier
// print. With no rows, finish() still produces the report.
report::PageModel TQRBORCICM1::render(const QList<DebtSummaryRow>& rows) const
{
    report::Renderer renderer(layout_);
    for (const DebtSummaryRow& r : rows) renderer.addRow({r.YHKOD, r.YHADI, r.TOPBORC.units()});
    return renderer.finish();
}

} // namespace debts
