#include "collections/tqrthslist3.h"

#include "platform/report/renderer.h"

namespace collections {

namespace {

struct Column {
    const char* field;
    const char* title;
    double x;
    double width;
    Qt::Alignment align;
};

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

const Column kColumns[] = {
    {"TARIH", "Tahsil Tarihi", 0, 18, kLeft},        {"MAKBEL", "Makbuz No", 19, 16, kRight},
    {"VEZNO", "Vez. No", 36, 10, kRight},            {"ODTUR", "Tahsil Türü", 47, 18, kLeft},
    {"MUKNO", "Mükellef Sicil No", 66, 22, kRight},  {"BILGI", "Adı ve Soyadı", 89, 45, kLeft},
    {"YHADI", "Zuven Türü", 135, 30, kLeft},         {"TUTAR", "Tahsilat Tutarı", 165, 25, kRight},
};

constexpr double kRowMm = 4.5;
constexpr double kRangeTop = report::kStandardHeaderHeightMm;

} // namespace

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
    p.QRUSR = selection.userChosen ? selection.userText : QStringLiteral(" ");
    p.THS = THS;
    return p;
}

TQRTHSLIST3::TQRTHSLIST3(const report::HeaderInfo& header) : header_(header) {}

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
        if (QLatin1String(c.field) == QLatin1String("TUTAR"))
            detail.add(Item::amount(rect, c.field, small).named(c.field));
        else
            detail.add(Item::field(rect, c.field, small, c.align).named(c.field));
    }
    layout.detail = detail;

    Band summary(30);
    summary.add(Item::line(QPointF(0, 1), QPointF(width, 1), 0.3));
    summary.add(Item::label(QRectF(0, 3, 80, 5), p.QRUSR).named("QRUSR"));
    summary.add(Item::label(QRectF(125, 3, 38, 5), QStringLiteral("TOPLAM"), bold, kRight));
    summary.add(Item::sum(QRectF(165, 3, 25, 5), "TUTAR", bold).named("QRTOPLAM"));
    summary.add(Item::label(QRectF(70, 12, 55, 5), QStringLiteral("TAHSİLDAR"), bold, Qt::AlignCenter));
    summary.add(Item::label(QRectF(70, 18, 55, 5), p.THS, report::defaultFont(), Qt::AlignCenter).named("QRTHS"));
    layout.summary = summary;

    return layout;
}

void TQRTHSLIST3::addRow(report::Renderer& renderer, const DetailedListRow& r)
{
    renderer.addRow({r.TARIH, r.MAKBEL(), r.VEZNO, detailedPaymentTypeName(r.ODTUR), r.MUKNO, r.BILGI, r.YHADI,
                     r.TUTAR.units()});
}

report::PageModel TQRTHSLIST3::render(const DetailedListPrint& p) const
{
    report::Renderer renderer(layout(p));
    for (const DetailedListRow& r : p.rows) addRow(renderer, r);
    return renderer.finish();
}

} // namespace collections
