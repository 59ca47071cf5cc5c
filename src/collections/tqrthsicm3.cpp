#include "collections/tqrthsicm3.h"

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
    {"YHKOD", "Hes. Kodu", 0, 14},           {"YHADI", "Hesap Açıklaması", 15, 45},
    {"GECTHS", "Geçmiş Yıl Tutarı", 61, 25}, {"YILTHS", "Mevcut Yıl Tutarı", 87, 25},
    {"KDV", "K.D.V. Tutarı", 113, 25},       {"GEC", "Gecikme Bedeli", 139, 25},
    {"TOPTHS", "Tahsilat Toplamı", 165, 25},
};

constexpr double kRowMm = 4.5;
constexpr double kRangeTop = report::kStandardHeaderHeightMm;

} // namespace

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
    constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
    constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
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
    header.add(Item::label(QRectF(0, kRangeTop + 5, 32, 5), p.header.caption2, bold).named("QRACK2"));
    header.add(Item::label(QRectF(33, kRangeTop + 5, 28, 5), p.header.value2).named("QRDEG2"));
    header.add(Item::label(QRectF(width - 70, kRangeTop, 25, 5), QStringLiteral("Vezne No:"), bold));
    header.add(Item::label(QRectF(width - 45, kRangeTop, 45, 5), p.deskText).named("QRVEZNE"));
    header.add(Item::label(QRectF(width - 70, kRangeTop + 5, 25, 5), QStringLiteral("Tahsil Türü:"), bold));
    header.add(Item::label(QRectF(width - 45, kRangeTop + 5, 45, 5), p.paymentTypeText).named("QRODTUR"));
    layout.pageHeader = header;

    Band heads(8);
    heads.add(Item::frame(QRectF(0, 1, width, 6.5), 0.3));
    for (const Column& c : kColumns)
        heads.add(Item::label(QRectF(c.x, 1, c.width, 6.5), QString::fromUtf8(c.title), bold, Qt::AlignCenter));
    layout.columnHeader = heads;

    Band detail(kRowMm);
    for (const Column& c : kColumns) {
        const QRectF rect(c.x, 0, c.width, kRowMm);
        const QLatin1String field(c.field);
        if (field == QLatin1String("YHKOD") || field == QLatin1String("YHADI"))
            detail.add(Item::field(rect, c.field, small, kLeft).named(c.field));
        else
            detail.add(Item::amount(rect, c.field, small).named(c.field));
    }
    layout.detail = detail;

    const DetailedSummary& s = p.summary;
    Band summary(22);
    summary.add(Item::line(QPointF(0, 1), QPointF(width, 1), 0.3));
    summary.add(Item::label(QRectF(15, 3, 45, 5), QStringLiteral("TOPLAM"), bold, kRight));
    const std::pair<const char*, Money> totals[] = {{"QRGECTOP", s.GECTHS}, {"QRYILTOP", s.YILTHS},
                                                    {"QRKDV", s.KDV},       {"QRGEC", s.GEC},
                                                    {"QRTHSTOP", s.TOPTHS}};
    for (int k = 0; k < 5; ++k)
        summary.add(Item::label(QRectF(kColumns[k + 2].x, 3, kColumns[k + 2].width, 5), totals[k].second.toDisplay(),
                                bold, kRight)
                        .named(totals[k].first));
    summary.add(Item::label(QRectF(113, 9, 50, 5), QStringLiteral("Taksit Toplamı"), bold, kRight));
    summary.add(Item::label(QRectF(165, 9, 25, 5), QStringLiteral("0"), bold, kRight).named("QRTAK"));
    summary.add(Item::label(QRectF(0, 15, 80, 5), p.QRUSR).named("QRUSR"));
    layout.summary = summary;

    report::Renderer renderer(layout);
    for (const SummaryRow& r : s.rows)
        renderer.addRow({r.YHKOD, r.YHADI, r.GECTHS.units(), r.YILTHS.units(), r.KDV.units(), r.GEC.units(),
                         r.TOPTHS.units()});
    return renderer.finish();
}

} // namespace collections
