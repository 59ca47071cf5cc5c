/*
 * Turns a person's collection statement into a finished page model. The constructor keeps the
 * standard header data, and render takes the rest from the StatementPrint it is given, so one
 * object can print several statements. render first completes a layout of page header, columns and
 * closing band, then hands it to a renderer and feeds it the rows.
 */
#include "collections/tqrthsdok.h"

#include "collections/dispatch_print_bands.h"
#include "platform/report/renderer.h"

namespace collections {

namespace {

constexpr Qt::Alignment kLeft = kPrintLeft;
constexpr Qt::Alignment kRight = kPrintRight;

// Each entry gives field, heading, left edge and width in millimetres, and alignment. The order is
// a contract with addRow in render, which passes its values by position. The last column ends at
// 165 + 25 = 190.
const PrintColumn kColumns[] = {
    {"THSFISNO", "Fiş No", 0, 14, kRight},    {"ODTUR", "Türü", 15, 18, kLeft},
    {"MAKNO", "Makbuz No", 34, 16, kRight},   {"TARIH", "Tarih", 51, 18, kLeft},
    {"VEZNO", "V.No", 70, 9, kRight},         {"VEZNE", "Vezne Adı", 80, 28, kLeft},
    {"THKACIK", "Açıklama", 109, 55, kLeft},  {"TUTAR", "Tahsilat Tutarı", 165, 25, kRight},
};

constexpr double kTop = report::kStandardHeaderHeightMm;

} // namespace

TQRTHSDOK::TQRTHSDOK(const report::HeaderInfo& header) : header_(header) {}

report::PageModel TQRTHSDOK::render(const StatementPrint& p) const
{
    using report::Band;
    using report::Item;
    report::Layout layout;
    layout.page = report::PageSetup::a4Portrait();
    layout.documentTitle = title();
    const ListFonts fonts = listFonts();
    const QFont& bold = fonts.bold;
    const QFont& small = fonts.small;
    const double width = layout.page.bodyWidthMm();

    Band header = report::standardPageHeader(header_, title(), layout.page);
    // The three lines below start at 0, 5 and 10 mm under the standard header and are 5 mm high,
    // so they end at 15 and leave 1 mm before the columns.
    header.heightMm = kTop + 16;
    header.add(Item::label(QRectF(0, kTop, 50, 5), QStringLiteral("Abone / Sicil No............:"), bold));
    header.add(Item::label(QRectF(51, kTop, 80, 5), p.QRABNO).named("QRABNO"));
    header.add(Item::label(QRectF(0, kTop + 5, 50, 5), QStringLiteral("Adı ve Soyadı................:"), bold));
    header.add(Item::label(QRectF(51, kTop + 5, 100, 5), p.QRADSOY).named("QRADSOY"));
    header.add(Item::label(QRectF(0, kTop + 10, 50, 5), QStringLiteral("Adresi.............................:"), bold));
    header.add(Item::label(QRectF(51, kTop + 10, width - 51, 5), p.QRADRES).named("QRADRES"));
    layout.pageHeader = header;

    addListColumns(layout, kColumns, "TUTAR", fonts);

    Band summary(12);
    summary.add(Item::line(QPointF(0, 1), QPointF(width, 1), 0.3));
    summary.add(Item::label(QRectF(0, 3, 60, 5), QStringLiteral("ZEMO Yazılım"), small));
    summary.add(Item::label(QRectF(120, 3, 43, 5), QStringLiteral("Genel Toplam"), bold, kRight));
    // The total is the caller's text, not a sum over the rows, so it has to be supplied together
    // with them. It sits under the amount column, at 165 with width 25.
    summary.add(Item::label(QRectF(165, 3, 25, 5), p.QRTOP, bold, kRight).named("QRTOP"));
    layout.summary = summary;

    report::Renderer renderer(layout);
    // Values follow kColumns. The voucher number becomes text with a leading space, while the
    // amount goes in as units and not as display text.
    for (const StatementRow& r : p.rows)
        renderer.addRow({QStringLiteral(" %1").arg(r.THSFISNO), statementPaymentTypeName(r.ODTUR), r.MAKNO,
                         r.TARIH, r.VEZNO, r.VEZNE, r.THKACIK, r.TUTAR.units()});
    return renderer.finish();
}

} // namespace collections
