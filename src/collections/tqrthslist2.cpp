#include "collections/tqrthslist2.h"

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

// Across the 190 mm body, in the order the office reads a dispatch list.
const Column kColumns[] = {
    {"THSFISNO", "Ths. Fiş No", 0, 16, kRight},      {"TARIH", "Tahsil Tarihi", 17, 18, kLeft},
    {"MAKNO", "Makbuz No", 35, 16, kRight},          {"VEZNO", "Vezne No", 52, 12, kRight},
    {"ODTUR", "Tahsil Türü", 65, 19, kLeft},         {"MUKNO", "Mükellef No", 84, 16, kRight},
    {"TEKSICNO", "Ortak Sicil No", 101, 18, kRight}, {"BILGI", "Adı ve Soyadı", 120, 45, kLeft},
    {"TOPTHS", "Tahsilat Tutarı", 165, 25, kRight},
};

constexpr double kRowMm = 4.5;
constexpr double kRangeTop = report::kStandardHeaderHeightMm;

} // namespace

DispatchListPrint dispatchListHeads(db::Connection& connection, const DispatchSelection& selection,
                                    const QString& collector, const QString& chief, const QString& THS)
{
    DispatchListPrint p;
    p.QRLabel14 = selection.deskText;
    p.QRLabel16 = selection.paymentTypeText;
    p.header = listReportHeader(selection);
    p.range = MAKNOBUL(connection, selection);
    if (selection.mode == DispatchMode::ReceiptRange) {
        p.QRILKTAR = p.range.ThsDispatchFirstDate;
        p.QRSONTAR = p.range.ThsDispatchLastDate;
    }
    for (const PaymentTypeTotal& t : dispatchTypeTotals(connection, selection)) {
        const int slot = dispatchPaymentTypeSlot(t.ODTUR);
        if (slot == 0) continue;
        p.QROTACK[slot - 1] = dispatchPaymentTypeCaption(t.ODTUR);
        p.QROTTUT[slot - 1] = t.TOPTHS.toDisplay();
    }
    p.QRUSR = selection.userChosen ? selection.userText : QStringLiteral(" ");
    p.QRTHS = collector.trimmed().isEmpty() ? THS : collector;
    p.QRTHSSEF = chief;
    return p;
}

DispatchListPrint dispatchListPrint(db::Connection& connection, const DispatchSelection& selection,
                                    DispatchOrder order, const QString& collector, const QString& chief,
                                    const QString& THS)
{
    DispatchListPrint p = dispatchListHeads(connection, selection, collector, chief, THS);
    p.rows = dispatchList(connection, selection, order);
    return p;
}

TQRTHSLIST2::TQRTHSLIST2(const report::HeaderInfo& header) : header_(header) {}

report::Layout TQRTHSLIST2::frame()
{
    report::Layout layout;
    layout.page = report::PageSetup::a4Portrait();
    layout.documentTitle = title();
    return layout;
}

report::Layout TQRTHSLIST2::layout(const DispatchListPrint& p) const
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

    // The standard header, then the two range lines at the left and desk and type at the right.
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
        if (QLatin1String(c.field) == QLatin1String("TOPTHS"))
            detail.add(Item::amount(rect, c.field, small).named(c.field));
        else
            detail.add(Item::field(rect, c.field, small, c.align).named(c.field));
    }
    layout.detail = detail;

    // The summary: slots, user, total, the receipt sentence, the handwriting lines, signatures.
    Band summary(72);
    summary.add(Item::line(QPointF(0, 1), QPointF(width, 1), 0.3));
    const double slotWidth = width / 7;
    for (int k = 0; k < 7; ++k) {
        const QString n = QString::number(k + 1);
        summary.add(Item::label(QRectF(k * slotWidth, 3, slotWidth, 5), p.QROTACK[k], bold, Qt::AlignCenter)
                        .named("QROTACK" + n));
        summary.add(Item::label(QRectF(k * slotWidth, 8, slotWidth, 5), p.QROTTUT[k], report::defaultFont(),
                                Qt::AlignCenter)
                        .named("QROTTUT" + n));
    }
    summary.add(Item::label(QRectF(0, 15, 80, 5), p.QRUSR).named("QRUSR"));
    summary.add(Item::label(QRectF(125, 15, 38, 5), QStringLiteral("TOPLAM"), bold, kRight));
    summary.add(Item::sum(QRectF(165, 15, 25, 5), "TOPTHS", bold).named("QRTOPLAM"));
    const QString sentence = p.range.QRSER1 + QLatin1Char(' ') + p.range.QRMAKNO1 + QStringLiteral(" NOLU MAKBUZDAN ") +
                             p.range.QRSER1 + QLatin1Char(' ') + p.range.QRMAKNO2 +
                             QStringLiteral(" NOLU MAKBUZA KADAR BORDRO TOPLAMI ");
    summary.add(Item::label(QRectF(0, 22, 150, 5), sentence).named("QRSENTENCE"));
    summary.add(Item::sum(QRectF(150, 22, 25, 5), "TOPTHS", bold).named("QRTUT"));
    summary.add(Item::label(QRectF(176, 22, 14, 5), QStringLiteral("TL. dir.")));
    summary.add(Item::label(QRectF(0, 30, 60, 5), QStringLiteral("Teslimat No:")));
    summary.add(Item::label(QRectF(0, 36, 60, 5), QStringLiteral("Banka No:")));
    summary.add(Item::label(QRectF(0, 42, 60, 5), QStringLiteral("Bordro No:")));
    summary.add(Item::label(QRectF(70, 32, 55, 5), QStringLiteral("TAHSİLDAR"), bold, Qt::AlignCenter));
    summary.add(Item::label(QRectF(70, 40, 55, 5), p.QRTHS, report::defaultFont(), Qt::AlignCenter).named("QRTHS"));
    summary.add(Item::label(QRectF(130, 32, 60, 5), QStringLiteral("TAHSİLAT ŞEFİ"), bold, Qt::AlignCenter));
    summary.add(
        Item::label(QRectF(130, 40, 60, 5), p.QRTHSSEF, report::defaultFont(), Qt::AlignCenter).named("QRTHSSEF"));
    summary.add(Item::label(QRectF(150, 64, 40, 4), QStringLiteral("ZEMO Yazılım"), small, kRight));
    layout.summary = summary;

    return layout;
}

void TQRTHSLIST2::addRow(report::Renderer& renderer, const DispatchListRow& r)
{
    renderer.addRow({r.THSFISNO, r.TARIH, r.MAKNO, r.VEZNO, dispatchPaymentTypeName(r.ODTUR), r.MUKNO, r.TEKSICNO,
                     r.BILGI(), r.TOPTHS.units()});
}

report::PageModel TQRTHSLIST2::render(const DispatchListPrint& p) const
{
    report::Renderer renderer(layout(p));
    for (const DispatchListRow& r : p.rows) addRow(renderer, r);
    return renderer.finish();
}

} // namespace collections
