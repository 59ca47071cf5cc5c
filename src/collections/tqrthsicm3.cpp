/*
 * Prints the summary of the detailed list. detailedSummaryPrint joins the selection's texts with
 * an already computed summary, and render sets them out on the page. The amounts stay Money values
 * until render turns them into text, and the totals come from the summary, not from adding up the
 * printed rows.
 */
#include "collections/tqrthsicm3.h"

#include "collections/summary_bands.h"
#include "platform/report/renderer.h"

namespace collections {

namespace {

// Two text columns come first and the five amounts after them. render relies on this, because it
// finds the place of each total by index from 2 on.
const QList<SummaryColumn> kColumns = {
    {"YHKOD", "Hes. Kodu", 0, 14},           {"YHADI", "Hesap Açıklaması", 15, 45},
    {"GECTHS", "Geçmiş Yıl Tutarı", 61, 25}, {"YILTHS", "Mevcut Yıl Tutarı", 87, 25},
    {"KDV", "K.D.V. Tutarı", 113, 25},       {"GEC", "Gecikme Bedeli", 139, 25},
    {"TOPTHS", "Tahsilat Toplamı", 165, 25},
};

} // namespace

// The summary is taken over unchanged, so rows and totals stay those of one calculation. Without a
// chosen user the user line is a single space.
DetailedSummaryPrint detailedSummaryPrint(const DetailedSelection& selection, const DetailedSummary& summary)
{
    DetailedSummaryPrint p;
    p.header = detailedSummaryHeader(selection);
    p.deskText = selection.deskText;
    p.paymentTypeText = selection.paymentTypeText;
    p.summary = summary;
    p.QRUSR = selection.userChosen ? selection.userText : QStringLiteral(" ");
    return p;
}

TQRTHSICM3::TQRTHSICM3(const report::HeaderInfo& header) : header_(header) {}

report::PageModel TQRTHSICM3::render(const DetailedSummaryPrint& p) const
{
    using report::Band;
    using report::Item;
    constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
    report::Layout layout = summaryLayout(header_, title(), kColumns,
                                          {p.header, p.deskText, "QRVEZNE", p.paymentTypeText, "QRODTUR"});
    const QFont bold = summaryBold();
    const double width = layout.page.bodyWidthMm();

    const DetailedSummary& s = p.summary;
    Band summary(22);
    summary.add(Item::line(QPointF(0, 1), QPointF(width, 1), 0.3));
    summary.add(Item::label(QRectF(15, 3, 45, 5), QStringLiteral("TOPLAM"), bold, kRight));
    // The order must be that of the amount columns, since the loop below pairs the two by
    // position.
    const std::pair<const char*, Money> totals[] = {{"QRGECTOP", s.GECTHS}, {"QRYILTOP", s.YILTHS},
                                                    {"QRKDV", s.KDV},       {"QRGEC", s.GEC},
                                                    {"QRTHSTOP", s.TOPTHS}};
    // Total k goes under column k + 2: k = 0 puts QRGECTOP at 61 mm under GECTHS, and k = 4 puts
    // QRTHSTOP at 165 mm under TOPTHS. A column added or removed changes both the bound and the
    // offset.
    for (int k = 0; k < 5; ++k)
        summary.add(Item::label(QRectF(kColumns[k + 2].x, 3, kColumns[k + 2].width, 5), totals[k].second.toDisplay(),
                                bold, kRight)
                        .named(totals[k].first));
    summary.add(Item::label(QRectF(113, 9, 50, 5), QStringLiteral("Taksit Toplamı"), bold, kRight));
    summary.add(Item::label(QRectF(165, 9, 25, 5), QStringLiteral("0"), bold, kRight).named("QRTAK"));
    summary.add(Item::label(QRectF(0, 15, 80, 5), p.QRUSR).named("QRUSR"));
    layout.summary = summary;

    report::Renderer renderer(layout);
    // Only the account rows are fed here; the closing band already holds its totals as text.
    addSummaryRows(renderer, s.rows);
    return renderer.finish();
}

} // namespace collections
