/*
 * Prints the dispatch list of a desk. dispatchListHeads reads what surrounds the rows, and
 * dispatchListPrint adds the rows themselves. TQRTHSLIST2 turns the heads into a layout and feeds
 * vouchers and reversals as rows. A caller may use render for everything at once, or build a
 * renderer from layout and call addRow and addReversalRow itself. In both cases the heads must be
 * complete first, because the layout depends on whether there are reversals.
 */
#include "collections/tqrthslist2.h"

#include "collections/dispatch_print_bands.h"
#include "platform/report/renderer.h"

namespace collections {

namespace {

constexpr Qt::Alignment kLeft = kPrintLeft;
constexpr Qt::Alignment kRight = kPrintRight;

// Across the 190 mm body, in the order the office reads a dispatch list.
const PrintColumn kColumns[] = {
    {"THSFISNO", "Ths. Fiş No", 0, 16, kRight},      {"TARIH", "Tahsil Tarihi", 17, 18, kLeft},
    {"MAKNO", "Makbuz No", 35, 16, kRight},          {"VEZNO", "Vezne No", 52, 12, kRight},
    {"ODTUR", "Tahsil Türü", 65, 19, kLeft},         {"MUKNO", "Mükellef No", 84, 16, kRight},
    {"TEKSICNO", "Ortak Sicil No", 101, 18, kRight}, {"BILGI", "Adı ve Soyadı", 120, 45, kLeft},
    {"TOPTHS", "Tahsilat Tutarı", 165, 25, kRight},
};

} // namespace

// Runs three reads on the connection, for the receipt range, the totals per payment type and the
// reversals, and leaves rows empty. The texts of the selection are copied as they stand.
DispatchListPrint dispatchListHeads(db::Connection& connection, const DispatchSelection& selection,
                                    const QString& collector, const QString& chief, const QString& THS)
{
    DispatchListPrint p;
    p.QRLabel14 = selection.deskText;
    p.QRLabel16 = selection.paymentTypeText;
    p.header = listReportHeader(selection);
    // The range is needed in every mode for the receipt sentence, while its two dates are taken
    // over only in receipt range mode. Otherwise they stay empty.
    p.range = MAKNOBUL(connection, selection);
    if (selection.mode == DispatchMode::ReceiptRange) {
        p.QRILKTAR = p.range.ThsDispatchFirstDate;
        p.QRSONTAR = p.range.ThsDispatchLastDate;
    }
    for (const PaymentTypeTotal& t : dispatchTypeTotals(connection, selection)) {
        const int slot = dispatchPaymentTypeSlot(t.ODTUR);
        // Slots count from 1, and 0 marks a payment type without a place in the band, which is
        // left out. A type in slot 3 fills index 2 of both arrays. Slots that no total reaches
        // keep empty texts and print blank.
        if (slot == 0) continue;
        p.QROTACK[slot - 1] = dispatchPaymentTypeCaption(t.ODTUR);
        p.QROTTUT[slot - 1] = t.TOPTHS.toDisplay();
    }
    p.QRUSR = selection.userChosen ? selection.userText : QStringLiteral(" ");
    // A collector name of blanks alone counts as not typed and gives way to the setting. A real
    // name is kept as typed, including outer spaces.
    p.QRTHS = collector.trimmed().isEmpty() ? THS : collector;
    p.QRTHSSEF = chief;
    p.reversals = dispatchReversals(connection, selection);
    return p;
}

// Needs the same selection for heads and rows, since the type totals and the receipt sentence
// describe the vouchers listed. The order affects only the rows.
DispatchListPrint dispatchListPrint(db::Connection& connection, const DispatchSelection& selection,
                                    DispatchOrder order, const QString& collector, const QString& chief,
                                    const QString& THS)
{
    DispatchListPrint p = dispatchListHeads(connection, selection, collector, chief, THS);
    p.rows = dispatchList(connection, selection, order);
    return p;
}

TQRTHSLIST2::TQRTHSLIST2(const report::HeaderInfo& header) : header_(header) {}

// Shared with layout, so a printer set up from the frame gets the same paper and title as the full
// report.
report::Layout TQRTHSLIST2::frame()
{
    report::Layout layout;
    layout.page = report::PageSetup::a4Portrait();
    layout.documentTitle = title();
    return layout;
}

// Reads only the heads; from the reversals it uses nothing but whether there are any. The sums are
// left to the renderer, which is why the rows can follow later.
report::Layout TQRTHSLIST2::layout(const DispatchListPrint& p) const
{
    using report::Band;
    using report::Item;
    report::Layout layout = frame();
    const ListFonts fonts = listFonts();
    const QFont& bold = fonts.bold;
    const QFont& small = fonts.small;
    const double width = layout.page.bodyWidthMm();

    // The standard header, then the two range lines at the left and desk and type at the right.
    Band header = report::standardPageHeader(header_, title(), layout.page);
    addRangeAndDesk(header, width, p.header, RangeDates{p.QRILKTAR, p.QRSONTAR}, p.QRLabel14, QStringLiteral("QRLabel14"),
                    p.QRLabel16, QStringLiteral("QRLabel16"), bold);
    layout.pageHeader = header;
    addListColumns(layout, kColumns, "TOPTHS", fonts);
    // The vouchers' amounts and the reversals' apart, summed but not printed as columns.
    layout.fields << QStringLiteral("NORMAL") << QStringLiteral("TERS");

    // The summary: slots, user, total, the reversals, the receipt sentence, the handwriting lines,
    // signatures.
    const bool reversals = !p.reversals.isEmpty();
    // The two extra total lines at 21 and 27 mm need 12 mm more. Everything from the receipt
    // sentence down moves by this amount: the sentence goes from 22 to 34 mm, and the band grows
    // from 72 to 84 mm.
    const double shift = reversals ? 12 : 0;
    Band summary(72 + shift);
    summary.add(Item::line(QPointF(0, 1), QPointF(width, 1), 0.3));
    // Seven equal slots across the body: at 190 mm each is about 27.1 mm wide, so the third one, k
    // = 2, starts near 54.3 mm.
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
    // Sums NORMAL and not the printed column, because TOPTHS also holds the reversals. With
    // vouchers of 500 and 300 and a reversal shown as -100, NORMAL gives 800, TERS -100 and TOPTHS
    // 700.
    summary.add(Item::sum(QRectF(165, 15, 25, 5), "NORMAL", bold).named("QRTOPLAM"));
    if (reversals) {
        summary.add(Item::label(QRectF(95, 21, 68, 5), QStringLiteral("İPTAL TERS KAYITLARI"), bold, kRight));
        summary.add(Item::sum(QRectF(165, 21, 25, 5), "TERS", bold).named("QRTERS"));
        summary.add(Item::label(QRectF(95, 27, 68, 5), QStringLiteral("MUHASEBEYE AKTARILAN"), bold, kRight));
        summary.add(Item::sum(QRectF(165, 27, 25, 5), "TOPTHS", bold).named("QRNET"));
    }
    // Both receipt numbers carry the series QRSER1, as the range belongs to a single series.
    const QString sentence = p.range.QRSER1 + QLatin1Char(' ') + p.range.QRMAKNO1 + QStringLiteral(" NOLU MAKBUZDAN ") +
                             p.range.QRSER1 + QLatin1Char(' ') + p.range.QRMAKNO2 +
                             QStringLiteral(" NOLU MAKBUZA KADAR BORDRO TOPLAMI ");
    summary.add(Item::label(QRectF(0, 22 + shift, 150, 5), sentence).named("QRSENTENCE"));
    // The same sum as QRTOPLAM, so the amount in the sentence agrees with the total above it, with
    // or without reversals.
    summary.add(Item::sum(QRectF(150, 22 + shift, 25, 5), "NORMAL", bold).named("QRTUT"));
    summary.add(Item::label(QRectF(176, 22 + shift, 14, 5), QStringLiteral("TL. dir.")));
    summary.add(Item::label(QRectF(0, 30 + shift, 60, 5), QStringLiteral("Teslimat No:")));
    summary.add(Item::label(QRectF(0, 36 + shift, 60, 5), QStringLiteral("Banka No:")));
    summary.add(Item::label(QRectF(0, 42 + shift, 60, 5), QStringLiteral("Bordro No:")));
    summary.add(Item::label(QRectF(70, 32 + shift, 55, 5), QStringLiteral("TAHSİLDAR"), bold, Qt::AlignCenter));
    summary.add(Item::label(QRectF(70, 40 + shift, 55, 5), p.QRTHS, report::defaultFont(), Qt::AlignCenter).named("QRTHS"));
    summary.add(Item::label(QRectF(130, 32 + shift, 60, 5), QStringLiteral("TAHSİLAT ŞEFİ"), bold, Qt::AlignCenter));
    summary.add(
        Item::label(QRectF(130, 40 + shift, 60, 5), p.QRTHSSEF, report::defaultFont(), Qt::AlignCenter).named("QRTHSSEF"));
    summary.add(Item::label(QRectF(150, 64 + shift, 40, 4), QStringLiteral("ZEMO Yazılım"), small, kRight));
    layout.summary = summary;

    return layout;
}

// The nine printed columns come first, then NORMAL and TERS in the order layout appended them to
// the fields. The amount is given twice, for the column and for NORMAL, and TERS stays null so
// that a voucher does not count as a reversal.
void TQRTHSLIST2::addRow(report::Renderer& renderer, const DispatchListRow& r)
{
    renderer.addRow({r.THSFISNO, r.TARIH, r.MAKNO, r.VEZNO, dispatchPaymentTypeName(r.ODTUR), r.MUKNO, r.TEKSICNO,
                     r.BILGI(), r.taken().units(), r.taken().units(), QVariant()});
}

// Mirrors addRow with the last two values swapped: NORMAL is null and TERS carries the amount.
// Date and desk are left blank, and so is a receipt number of 0 or less, which would otherwise
// print as a number.
void TQRTHSLIST2::addReversalRow(report::Renderer& renderer, const ReversalRow& r)
{
    renderer.addRow({r.THSFISNO, QVariant(), r.MAKNO > 0 ? QVariant(r.MAKNO) : QVariant(), QVariant(),
                     dispatchPaymentTypeName(r.ODTUR), r.MUKNO, r.TEKSICNO, r.caption(), r.shown().units(), QVariant(),
                     r.shown().units()});
}

// Vouchers go first and reversals after them. The closing sums do not depend on this order, since
// each kind of row fills its own hidden field.
report::PageModel TQRTHSLIST2::render(const DispatchListPrint& p) const
{
    report::Renderer renderer(layout(p));
    for (const DispatchListRow& r : p.rows) addRow(renderer, r);
    for (const ReversalRow& r : p.reversals) addReversalRow(renderer, r);
    return renderer.finish();
}

} // namespace collections
