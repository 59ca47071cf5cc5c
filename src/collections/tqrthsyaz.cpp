/*
 * Prints a collection receipt in two stages: the constructor fixes the geometry once, and render
 * fills it for one voucher. The column table drives the field list, the column titles, the detail
 * boxes and the totals, so their edges line up. Header and summary values are parameters that
 * render supplies under the names the constructor gave them, while the lines reach the renderer as
 * positional rows.
 */
#include "collections/tqrthsyaz.h"

#include "platform/report/list_columns.h"
#include "platform/report/renderer.h"

namespace collections {

namespace {

using report::ListColumn;

// The order matters: the totals row takes entries 2 to 5 by index, and render passes its row
// values in this same sequence. Each x is the previous x plus the previous width, as in 90 + 25 =
// 115 for KDV, so the boxes touch.
const ListColumn kColumns[] = {
    {"DONEMI", "Dönemi", 0, 20, false},        {"HESAD", "Açıklama", 20, 70, false},
    {"TUTAR", "Tutar", 90, 25, true},          {"KDV", "K.D.V\nTutarı", 115, 25, true},
    {"GEC", "Gecikme\nBedeli", 140, 25, true}, {"TOPLAM", "Tahsil\nTutarı", 165, 25, true},
};

constexpr double kRowMm = 5;

} // namespace

TQRTHSYAZ::TQRTHSYAZ(const report::HeaderInfo& header)
{
    using report::Band;
    using report::Item;
    layout_.page = report::PageSetup::a4Portrait();
    layout_.documentTitle = title();
    report::addColumnFields(layout_, kColumns);

    QFont bold = report::defaultFont();
    bold.setBold(true);
    const QFont plain = report::defaultFont();
    const double width = layout_.page.bodyWidthMm();

    // The standard header (logo, institution, title, user) with the taxpayer and the voucher below.
    Band head = report::standardPageHeader(header, title(), layout_.page);
    const double top = report::kStandardHeaderHeightMm + 1;
    struct Caption { const char* text; const char* name; double x; double row; };
    const Caption captions[] = {
        {"Mükellef No...:", "QRABNO", 0, 0},       {"Adı ve Soyadı..:", "QRADSOY", 0, 1},
        {"Mesleği...........:", "QRMES", 0, 2},    {"Adresi..............:", "QRADRES", 0, 3},
        {"Fiş Tarihi.........:", "QRTAR", 120, 0}, {"Fiş Numarası...:", "QRNO", 120, 1},
    };
    for (const Caption& c : captions) {
        const double y = top + c.row * kRowMm;
        head.add(Item::label(QRectF(c.x, y, 28, kRowMm), QString::fromUtf8(c.text), bold));
        // The value starts 1 mm after its 28 mm caption. In the left block it ends at 29 + 88 =
        // 117 mm, short of the right block at 120 mm.
        head.add(Item::parameter(QRectF(c.x + 29, y, c.x == 0 ? 88 : 40, kRowMm), QString::fromLatin1(c.name), plain)
                     .named(QString::fromLatin1(c.name)));
    }
    // Four caption rows take 20 mm, and 2 mm more separate them from the column titles.
    const double titles = top + 4 * kRowMm + 2;
    head.add(Item::frame(QRectF(0, titles, width, 9), 0.3));
    for (const ListColumn& c : kColumns)
        head.add(Item::label(QRectF(c.x, titles, c.width, 9), QString::fromUtf8(c.title), bold, Qt::AlignCenter));
    head.heightMm = titles + 9;
    layout_.pageHeader = head;

    Band detail(kRowMm);
    for (const ListColumn& c : kColumns) {
        detail.add(Item::frame(QRectF(c.x, 0, c.width, kRowMm), 0.2));
        const QRectF cell(c.x + 1, 0, c.width - 2, kRowMm);
        detail.add(c.amount ? Item::amount(cell, c.field, plain).named(c.field)
                            : Item::field(cell, c.field, plain).named(c.field));
    }
    layout_.detail = detail;

    Band summary(2 * kRowMm + 3);
    summary.add(Item::frame(QRectF(0, 0, width, kRowMm + 1), 0.3));
    // The label ends at 89 mm, 1 mm before the first amount column.
    summary.add(Item::label(QRectF(1, 0, 88, kRowMm + 1), QStringLiteral("TOPLAM"), bold, Qt::AlignRight | Qt::AlignVCenter));
    const char* totals[] = {"QRTUT", "QRKDV", "QRGEC", "QRTOPLAM"};
    for (int i = 0; i < 4; ++i) {
        // Skips the two text columns: i = 0 puts QRTUT under TUTAR, and i = 3 puts QRTOPLAM under
        // TOPLAM.
        const ListColumn& c = kColumns[2 + i];
        summary.add(Item::parameter(QRectF(c.x + 1, 0, c.width - 2, kRowMm + 1), QString::fromLatin1(totals[i]), bold,
                                    Qt::AlignRight | Qt::AlignVCenter)
                        .named(QString::fromLatin1(totals[i])));
    }
    summary.add(Item::label(QRectF(0, kRowMm + 2, 12, kRowMm), QStringLiteral("User:"), plain));
    summary.add(Item::label(QRectF(12, kRowMm + 2, 80, kRowMm), header.user, plain).named(QStringLiteral("lbluser")));
    layout_.summary = summary;
}

report::PageModel TQRTHSYAZ::render(const ReceiptData& data) const
{
    // Working on a copy keeps one voucher's values out of layout_, so the same object can render
    // another.
    report::Layout layout = layout_;
    layout.parameters.insert(QStringLiteral("QRABNO"), data.STMUKNO);
    layout.parameters.insert(QStringLiteral("QRADSOY"), data.STBILGI);
    layout.parameters.insert(QStringLiteral("QRMES"), data.STMES);
    layout.parameters.insert(QStringLiteral("QRADRES"), data.STADR);
    layout.parameters.insert(QStringLiteral("QRTAR"), data.ETAR);
    layout.parameters.insert(QStringLiteral("QRNO"), data.EFISNO);
    layout.parameters.insert(QStringLiteral("QRTUT"), data.lineTotal.toDisplay());
    layout.parameters.insert(QStringLiteral("QRKDV"), data.vatTotal.toDisplay());
    layout.parameters.insert(QStringLiteral("QRGEC"), data.chargeTotal.toDisplay());
    layout.parameters.insert(QStringLiteral("QRTOPLAM"), data.grandTotal().toDisplay());
    report::Renderer renderer(layout);
    // Year and period are joined as in 2024/3, and amounts go as raw units rather than display
    // text.
    for (const ReceiptLine& l : data.lines)
        renderer.addRow({QString::number(l.YIL) + QLatin1Char('/') + QString::number(l.DONEM), l.HESAD, l.TUTAR.units(),
                         l.KDV.units(), l.GEC.units(), l.TOPLAM().units()});
    return renderer.finish();
}

} // namespace collections
