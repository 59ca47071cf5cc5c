/*
 * Builds the desk summary print in two steps. dispatchSummaryPrint flattens a dispatch and its
 * receipt range into display texts and row lists, and render places these on the page without
 * computing any amount. Totals are therefore settled before render runs, and the rows fed to the
 * renderer do not change them.
 */
#include "collections/tqrthsicm2.h"

#include "collections/summary_bands.h"
#include "platform/report/renderer.h"

namespace collections {

namespace {

// Left edge and width in millimetres. The five amount columns stand 24 mm apart from 70 to 166,
// and render repeats these left edges for its totals, so a column moved here must be moved there
// too.
const QList<SummaryColumn> kColumns = {
    {"YHKOD", "Hes. Kodu", 0, 14},          {"YHADI", "Hesap Açıklaması", 15, 54},
    {"GECTHS", "Geçmiş Yıl Tutarı", 70, 24}, {"YILTHS", "Mevcut Yıl Tutarı", 94, 24},
    {"KDV", "K.D.V. Tutarı", 118, 24},       {"GEC", "Gecikme Bedeli", 142, 24},
    {"TOPTHS", "Tahsilat Toplamı", 166, 24},
};

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

} // namespace

// Copies the figures already held by the dispatch and reads nothing from the database. The range
// serves only for its two dates.
DispatchSummaryPrint dispatchSummaryPrint(const CollectionDispatch& d, const ReceiptRange& range)
{
    DispatchSummaryPrint p;
    const DispatchSelection& sel = d.selection;
    p.QRLabel14 = sel.deskText;
    p.QRLabel16 = sel.paymentTypeText;
    p.header = summaryHeader(sel);
    // In the other modes both dates stay empty, and render still adds their labels, which then
    // print blank.
    if (sel.mode == DispatchMode::ReceiptRange) {
        p.QRILKTAR = range.ThsDispatchFirstDate;
        p.QRSONTAR = range.ThsDispatchLastDate;
    }
    p.rows = d.rows;
    p.QRTAKTUT = d.ThsInstalmentTotal.toDisplay();
    p.QRGECTOP = d.GECTHS.toDisplay();
    p.QRYILTOP = d.YILTHS.toDisplay();
    p.QRkdv = d.KDV.toDisplay();
    p.QRGEC = d.GEC.toDisplay();
    p.QRTHSTOP = d.ThsSummaryTotal.toDisplay();
    p.QRIADE = QStringLiteral("0");
    for (const ReversalRow& r : d.reversals) p.reversals << r.shownRow();
    // The sign is turned for print: a reversal total of 150 appears as -150. The net total is
    // taken from the dispatch as it is and is not derived from this text.
    p.QRTERS = (-d.ThsReversalTotal).toDisplay();
    p.QRNET = d.ThsNetTotal.toDisplay();
    p.QRUSR = sel.userChosen ? sel.userText : QStringLiteral(" ");
    return p;
}

TQRTHSICM2::TQRTHSICM2(const report::HeaderInfo& header) : header_(header) {}

report::PageModel TQRTHSICM2::render(const DispatchSummaryPrint& p) const
{
    using report::Band;
    using report::Item;
    // summaryLayout has already set the page header, which is why the two date labels below can be
    // added through layout.pageHeader.
    report::Layout layout =
        summaryLayout(header_, title(), kColumns, {p.header, p.QRLabel14, "QRLabel14", p.QRLabel16, "QRLabel16"});
    const QFont bold = summaryBold();
    const QFont small = summarySmall();
    const double width = layout.page.bodyWidthMm();
    // The first and last voucher date beside the panel, in "Makbuz Arası" only.
    layout.pageHeader->add(Item::label(QRectF(62, kSummaryPanelTop, 24, 5), p.QRILKTAR).named("QRILKTAR"));
    layout.pageHeader->add(Item::label(QRectF(62, kSummaryPanelTop + 5, 24, 5), p.QRSONTAR).named("QRSONTAR"));

    // The totals as the screen shows them.
    Band summary(46);
    summary.add(Item::line(QPointF(0, 1), QPointF(width, 1), 0.3));
    summary.add(Item::label(QRectF(15, 2, 54, 5), QStringLiteral("Taksit Toplamı"), bold));
    summary.add(Item::label(QRectF(166, 2, 24, 5), p.QRTAKTUT, report::defaultFont(), kRight).named("QRTAKTUT"));
    summary.add(Item::label(QRectF(15, 8, 54, 5), QStringLiteral("TOPLAM"), bold));
    // Pairs each total with its label name and the left edge of its column in kColumns. The texts
    // are pointers into p, which outlives the loop, so no string is copied.
    const struct {
        const QString* text;
        const char* name;
        double x;
    } totals[] = {{&p.QRGECTOP, "QRGECTOP", 70}, {&p.QRYILTOP, "QRYILTOP", 94}, {&p.QRkdv, "QRkdv", 118},
                  {&p.QRGEC, "QRGEC", 142},      {&p.QRTHSTOP, "QRTHSTOP", 166}};
    for (const auto& t : totals)
        summary.add(Item::label(QRectF(t.x, 8, 24, 5), *t.text, bold, kRight).named(t.name));
    summary.add(Item::label(QRectF(15, 14, 54, 5), QStringLiteral("İade Olunan Tutar"), bold));
    summary.add(Item::label(QRectF(166, 14, 24, 5), p.QRIADE, report::defaultFont(), kRight).named("QRIADE"));
    summary.add(Item::label(QRectF(15, 20, 54, 5), QStringLiteral("İptal Ters Kaydı"), bold));
    summary.add(Item::label(QRectF(166, 20, 24, 5), p.QRTERS, report::defaultFont(), kRight).named("QRTERS"));
    summary.add(Item::label(QRectF(15, 26, 54, 5), QStringLiteral("Net Tutar"), bold));
    summary.add(Item::label(QRectF(166, 26, 24, 5), p.QRNET, bold, kRight).named("QRNET"));
    summary.add(Item::label(QRectF(0, 33, 80, 5), p.QRUSR).named("QRUSR"));
    summary.add(Item::label(QRectF(150, 40, 40, 4), QStringLiteral("ZEMO Yazılım"), small, kRight));
    // The band is filled completely before it goes into the layout, and the layout is complete
    // before the renderer is built from it.
    layout.summary = summary;

    report::Renderer renderer(layout);
    addSummaryRows(renderer, p.rows);
    // Reversals come after the accounts and use the same columns. Either list may be empty, and
    // the closing band is still printed.
    addSummaryRows(renderer, p.reversals);
    return renderer.finish();
}

} // namespace collections
