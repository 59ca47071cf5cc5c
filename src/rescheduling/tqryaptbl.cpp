/*
 * Prints a payment schedule as a narrow three-column table. The constructor builds the bands from
 * the same print head that the detail list and the petition use, and render() adds one line per
 * schedule row. The total under the table is the head's own text, not a sum of the printed
 * instalments, so both must stem from the same calculation.
 */
#include "rescheduling/tqryaptbl.h"

#include "platform/report/renderer.h"

namespace rescheduling {

TQRYAPTBL::TQRYAPTBL(const report::HeaderInfo& header, const RestructuringPrintHead& head)
{
    using report::Band;
    using report::Item;
    layout_.page = report::PageSetup::a4Portrait();
    layout_.documentTitle = head.lawNo + QStringLiteral(" S.K. ÖDEME TABLOSU");
    // render() passes its values in this order, and the detail items refer to these names, so a
    // renamed field must change here and in the detail band.
    layout_.fields = {"KAYNO", "THKTAR", "TUTAR"};
    QFont bold = report::defaultFont();
    bold.setBold(true);
    const double width = layout_.page.bodyWidthMm();

    Band top = report::standardPageHeader(header, layout_.documentTitle, layout_.page);
    const double y = report::kStandardHeaderHeightMm + 1;
    const QList<std::pair<QString, QString>> lines = {
        {QStringLiteral("Mükellef No....:"), head.STABNO},
        {QStringLiteral("Adı ve Soyadı..:"), head.STBILGI},
        {QStringLiteral("Fiş Tarihi.........:"), head.ETAR},
        {QStringLiteral("Düzenleyen......:"), head.EDUZ},
    };
    for (int i = 0; i < lines.size(); ++i) {
        top.add(Item::label(QRectF(0, y + i * 5, 30, 5), lines[i].first, bold));
        top.add(Item::label(QRectF(31, y + i * 5, 150, 5), lines[i].second).named("HEAD" + QString::number(i)));
    }
    // Makes room for the four lines under the standard header: y already includes 1 of space, the
    // lines take 20 and 1 is left below.
    top.heightMm = y + lines.size() * 5 + 1;
    layout_.pageHeader = top;

    // The frame runs from 20 to 150, exactly around the three columns of 30, 50 and 50. The detail
    // band and the summary line repeat these edges.
    Band heads(8);
    heads.add(Item::frame(QRectF(20, 1, 130, 6.5), 0.3));
    heads.add(Item::label(QRectF(20, 1, 30, 6.5), QStringLiteral("Taksit No"), bold, Qt::AlignCenter));
    heads.add(Item::label(QRectF(50, 1, 50, 6.5), QStringLiteral("Son Ödeme Tarihi"), bold, Qt::AlignCenter));
    heads.add(Item::label(QRectF(100, 1, 50, 6.5), QStringLiteral("Taksit Tutarı"), bold, Qt::AlignCenter));
    layout_.columnHeader = heads;

    Band detail(5);
    detail.add(Item::field(QRectF(20, 0, 30, 5), "KAYNO", report::defaultFont(), Qt::AlignCenter).named("KAYNO"));
    detail.add(Item::field(QRectF(50, 0, 50, 5), "THKTAR", report::defaultFont(), Qt::AlignCenter).named("THKTAR"));
    detail.add(Item::amount(QRectF(100, 0, 50, 5), "TUTAR").named("TUTAR"));
    layout_.detail = detail;

    Band summary(26);
    summary.add(Item::line(QPointF(20, 0.5), QPointF(150, 0.5), 0.3));
    summary.add(Item::label(QRectF(50, 1, 50, 5), QStringLiteral("TOPLAM"), bold, Qt::AlignRight | Qt::AlignVCenter));
    // Sits in the TUTAR column, from 100 to 150, and prints STYAPTUT as received; with an empty
    // text the caption stands alone.
    summary.add(Item::label(QRectF(100, 1, 50, 5), head.STYAPTUT, bold, Qt::AlignRight | Qt::AlignVCenter)
                    .named("STYAPTUT"));
    summary.add(Item::label(QRectF(0, 9, 120, 5), QStringLiteral("User: ") + head.userFullName).named("USER"));
    summary.add(Item::label(QRectF(0, 18, width, 5), kMakerCredit, report::defaultFont(),
                            Qt::AlignRight | Qt::AlignVCenter));
    layout_.summary = summary;
}

report::PageModel TQRYAPTBL::render(const QList<ScheduleRow>& rows) const
{
    report::Renderer renderer(layout_);
    // The amount goes in as integer units, which the amount item formats. An empty list adds no
    // lines, and the total from the head is still part of the layout.
    for (const ScheduleRow& r : rows) renderer.addRow({r.KAYNO, r.THKTAR, r.TUTAR.units()});
    return renderer.finish();
}

} // namespace rescheduling
