/*
 * Prints the detailed collection list, one row per ledger line. The heads come from the selection
 * and the officer's name alone, without a database read. layout turns them into page header,
 * columns and closing band, and addRow supplies the rows. render joins these steps for rows held
 * in memory; a caller that reads rows one at a time can use layout and addRow with its own
 * renderer.
 */
#include "collections/tqrthslist3.h"

#include "collections/dispatch_print_bands.h"
#include "platform/report/renderer.h"

namespace collections {

namespace {

constexpr Qt::Alignment kLeft = kPrintLeft;
constexpr Qt::Alignment kRight = kPrintRight;

// The positions are millimetres across the body, up to 165 + 25 = 190. addRow passes its values in
// this order, so a column inserted here needs its value at the same place there.
const PrintColumn kColumns[] = {
    {"TARIH", "Tahsil Tarihi", 0, 18, kLeft},        {"MAKBEL", "Makbuz No", 19, 16, kRight},
    {"VEZNO", "Vez. No", 36, 10, kRight},            {"ODTUR", "Tahsil Türü", 47, 18, kLeft},
    {"MUKNO", "Mükellef Sicil No", 66, 22, kRight},  {"BILGI", "Adı ve Soyadı", 89, 45, kLeft},
    {"YHADI", "Zuven Türü", 135, 30, kLeft},         {"TUTAR", "Tahsilat Tutarı", 165, 25, kRight},
};

} // namespace

// Builds on the heads, so a print made in one go and one fed row by row carry the same texts.
DetailedListPrint detailedListPrint(const DetailedSelection& selection, const QList<DetailedListRow>& rows,
                                    const QString& THS)
{
    DetailedListPrint p = detailedListHeads(selection, THS);
    p.rows = rows;
    return p;
}

DetailedListPrint detailedListHeads(const DetailedSelection& selection, const QString& THS)
{
    DetailedListPrint p;
    p.header = detailedListReportHeader(selection);
    p.deskText = selection.deskText;
    p.paymentTypeText = selection.paymentTypeText;
    // Without a chosen user the line holds a single space and not the selection's user text.
    p.QRUSR = selection.userChosen ? selection.userText : QStringLiteral(" ");
    p.THS = THS;
    return p;
}

TQRTHSLIST3::TQRTHSLIST3(const report::HeaderInfo& header) : header_(header) {}

// layout starts from this frame, which keeps the paper and title given to the printer equal to
// those of the report.
report::Layout TQRTHSLIST3::frame()
{
    report::Layout layout;
    layout.page = report::PageSetup::a4Portrait();
    layout.documentTitle = title();
    return layout;
}

report::Layout TQRTHSLIST3::layout(const DetailedListPrint& p) const
{
    using report::Band;
    using report::Item;
    report::Layout layout = frame();
    const ListFonts fonts = listFonts();
    const QFont& bold = fonts.bold;
    const double width = layout.page.bodyWidthMm();

    Band header = report::standardPageHeader(header_, title(), layout.page);
    // The missing dates are passed as nullopt, since this list prints no first and last voucher
    // date beside its range lines.
    addRangeAndDesk(header, width, p.header, std::nullopt, p.deskText, QStringLiteral("QRVEZNE"), p.paymentTypeText,
                    QStringLiteral("QRODTUR"), bold);
    layout.pageHeader = header;
    addListColumns(layout, kColumns, "TUTAR", fonts);

    Band summary(30);
    summary.add(Item::line(QPointF(0, 1), QPointF(width, 1), 0.3));
    summary.add(Item::label(QRectF(0, 3, 80, 5), p.QRUSR).named("QRUSR"));
    summary.add(Item::label(QRectF(125, 3, 38, 5), QStringLiteral("TOPLAM"), bold, kRight));
    // The renderer sums TUTAR over the rows it is fed, so the total needs no figure in the heads.
    // Rows of 120 and 80 give 200.
    summary.add(Item::sum(QRectF(165, 3, 25, 5), "TUTAR", bold).named("QRTOPLAM"));
    summary.add(Item::label(QRectF(70, 12, 55, 5), QStringLiteral("TAHSİLDAR"), bold, Qt::AlignCenter));
    summary.add(Item::label(QRectF(70, 18, 55, 5), p.THS, report::defaultFont(), Qt::AlignCenter).named("QRTHS"));
    layout.summary = summary;

    return layout;
}

// One value per column of kColumns, with no hidden fields behind them. The amount goes in as units
// because the closing sum is built from this field.
void TQRTHSLIST3::addRow(report::Renderer& renderer, const DetailedListRow& r)
{
    renderer.addRow({r.TARIH, r.MAKBEL(), r.VEZNO, detailedPaymentTypeName(r.ODTUR), r.MUKNO, r.BILGI, r.YHADI,
                     r.TUTAR.units()});
}

report::PageModel TQRTHSLIST3::render(const DetailedListPrint& p) const
{
    // The rows in p are not used by the layout; they enter only through the loop below. With no
    // rows the document still has its header and closing band.
    report::Renderer renderer(layout(p));
    for (const DetailedListRow& r : p.rows) addRow(renderer, r);
    return renderer.finish();
}

} // namespace collections
