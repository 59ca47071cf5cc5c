#include "collections/tqrthsicm2.h"

#include "platform/report/renderer.h"

namespace collections {

namespace {

struct Column {
    const char* field;
    const char* title;
    double x;
    double width;
};

const Column kColumns[] = {
    {"YHKOD", "Hes. Kodu", 0, 14},          {"YHADI", "Hesap Açıklaması", 15, 54},
    {"GECTHS", "Geçmiş Yıl Tutarı", 70, 24}, {"YILTHS", "Mevcut Yıl Tutarı", 94, 24},
    {"KDV", "K.D.V. Tutarı", 118, 24},       {"GEC", "Gecikme Bedeli", 142, 24},
    {"TOPTHS", "Tahsilat Toplamı", 166, 24},
};

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr double kRowMm = 4.5;
constexpr double kRangeTop = report::kStandardHeaderHeightMm;

} // namespace

DispatchSummaryPrint dispatchSummaryPrint(const CollectionDispatch& d, const ReceiptRange& range)
{
    DispatchSummaryPrint p;
    const DispatchSelection& sel = d.selection;
    p.QRLabel14 = sel.deskText;
    p.QRLabel16 = sel.paymentTypeText;
    p.header = summaryHeader(sel);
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
    p.QRNET = d.ThsNetTotal.toDisplay();
    p.QRUSR = sel.userChosen ? sel.userText : QStringLiteral(" ");
    return p;
}

TQRTHSICM2::TQRTHSICM2(const report::HeaderInfo& header) : header_(header) {}

report::PageModel TQRTHSICM2::render(const DispatchSummaryPrint& p) const
{
    using report::Band;
    using report::Item;
    report::Layout layout;
    layout.page = report::PageSetup::a4Portrait();
    layout.documentTitle = title();
    for (const Column& c : kColumns) layout.fields << c.field;

    QFont bold = report::defaultFont();
    bold.setBold(true);
    QFont small = report::defaultFont();
    small.setPointSizeF(small.pointSizeF() - 1);
    const double width = layout.page.bodyWidthMm();

    Band header = report::standardPageHeader(header_, title(), layout.page);
    header.heightMm = kRangeTop + 11;
    header.add(Item::label(QRectF(0, kRangeTop, 32, 5), p.header.caption1, bold).named("QRACK1"));
    header.add(Item::label(QRectF(33, kRangeTop, 28, 5), p.header.value1).named("QRDEG1"));
    header.add(Item::label(QRectF(62, kRangeTop, 24, 5), p.QRILKTAR).named("QRILKTAR"));
    header.add(Item::label(QRectF(0, kRangeTop + 5, 32, 5), p.header.caption2, bold).named("QRACK2"));
    header.add(Item::label(QRectF(33, kRangeTop + 5, 28, 5), p.header.value2).named("QRDEG2"));
    header.add(Item::label(QRectF(62, kRangeTop + 5, 24, 5), p.QRSONTAR).named("QRSONTAR"));
    header.add(Item::label(QRectF(width - 70, kRangeTop, 25, 5), QStringLiteral("Vezne No:"), bold));
    header.add(Item::label(QRectF(width - 45, kRangeTop, 45, 5), p.QRLabel14).named("QRLabel14"));
    header.add(Item::label(QRectF(width - 70, kRangeTop + 5, 25, 5), QStringLiteral("Tahsil Türü:"), bold));
    header.add(Item::label(QRectF(width - 45, kRangeTop + 5, 45, 5), p.QRLabel16).named("QRLabel16"));
    layout.pageHeader = header;

    Band heads(8);
    heads.add(Item::frame(QRectF(0, 1, width, 6.5), 0.3));
    for (const Column& c : kColumns)
        heads.add(Item::label(QRectF(c.x, 1, c.width, 6.5), QString::fromUtf8(c.title), bold, Qt::AlignCenter));
    layout.columnHeader = heads;

    Band detail(kRowMm);
    for (const Column& c : kColumns) {
        const QRectF rect(c.x, 0, c.width, kRowMm);
        const bool text = c.x < 70;
        detail.add(text ? Item::field(rect, c.field, small).named(c.field) : Item::amount(rect, c.field, small).named(c.field));
    }
    layout.detail = detail;

    // The totals as the screen shows them.
    Band summary(40);
    summary.add(Item::line(QPointF(0, 1), QPointF(width, 1), 0.3));
    summary.add(Item::label(QRectF(15, 2, 54, 5), QStringLiteral("Taksit Toplamı"), bold));
    summary.add(Item::label(QRectF(166, 2, 24, 5), p.QRTAKTUT, report::defaultFont(), kRight).named("QRTAKTUT"));
    summary.add(Item::label(QRectF(15, 8, 54, 5), QStringLiteral("TOPLAM"), bold));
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
    summary.add(Item::label(QRectF(15, 20, 54, 5), QStringLiteral("Net Tutar"), bold));
    summary.add(Item::label(QRectF(166, 20, 24, 5), p.QRNET, bold, kRight).named("QRNET"));
    summary.add(Item::label(QRectF(0, 27, 80, 5), p.QRUSR).named("QRUSR"));
    summary.add(Item::label(QRectF(150, 34, 40, 4), QStringLiteral("ZEMO Yazılım"), small, kRight));
    layout.summary = summary;

    report::Renderer renderer(layout);
    for (const SummaryRow& r : p.rows)
        renderer.addRow({r.YHKOD, r.YHADI, r.GECTHS.units(), r.YILTHS.units(), r.KDV.units(), r.GEC.units(),
                         r.TOPTHS.units()});
    return renderer.finish();
}

} // namespace collections
