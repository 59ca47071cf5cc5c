/*
 * Prints the voucher list of one taxpayer. The constructor builds the fixed layout once: page
 * header, taxpayer labels, column heads, row and totals, with the columns all drawn from one
 * table. render copies that layout, fills in the taxpayer and the totals as named parameters and
 * feeds the vouchers row by row. The totals come from the caller and are not added up from the
 * rows.
 */
#include "accruals/tqrthkbyaz.h"

#include "platform/report/renderer.h"

namespace accruals {

namespace {

// One printed column; x and width are in millimetres from the left edge of the body, and amount
// selects an amount item instead of a plain field.
struct Column {
    const char* field;
    const char* title;
    double x;
    double width;
    bool amount;
};

// Each column starts 1 mm after the one before ends: 0 + 20 gives 20, so the next starts at 21.
// The last ends at 166 + 24 = 190. The order here is also the field order that render must follow
// in addRow.
const Column kColumns[] = {
    {"THKFISNO", "Fiş No", 0, 20, false}, {"TARIH", "Tarihi", 21, 25, false}, {"ACIK", "Açıklama", 47, 85, false},
    {"TUTAR", "Tutar", 133, 32, true},    {"ODENDI", "Durum", 166, 24, false},
};

} // namespace

TQRTHKBYAZ::TQRTHKBYAZ(const report::HeaderInfo& header)
{
    using report::Band;
    using report::Item;
    layout_.page = report::PageSetup::a4Portrait();
    layout_.documentTitle = title();
    for (const Column& c : kColumns) layout_.fields << c.field;
    layout_.pageHeader = report::standardPageHeader(header, title(), layout_.page);
    QFont bold = report::defaultFont();
    bold.setBold(true);
    const double width = layout_.page.bodyWidthMm();

    // Three lines of 5 mm and 2 mm of space below them.
    Band info(3 * 5 + 2);
    const char* const labels[] = {"Mükellef No.......:", "Adı ve Soyadı.....:", "Adresi................:"};
    const char* const names[] = {"QRABNO", "QRADSOY", "QRADRES"};
    for (int i = 0; i < 3; ++i) {
        info.add(Item::label(QRectF(0, i * 5, 40, 5), QString::fromUtf8(labels[i]), bold));
        info.add(Item::parameter(QRectF(41, i * 5, width - 41, 5), names[i]).named(names[i]));
    }
    layout_.title = info;

    Band heads(8);
    heads.add(Item::frame(QRectF(0, 0.5, width, 7), 0.3));
    for (const Column& c : kColumns)
        heads.add(Item::label(QRectF(c.x, 0.5, c.width, 7), QString::fromUtf8(c.title), bold, Qt::AlignCenter));
    layout_.columnHeader = heads;

    Band detail(5);
    for (const Column& c : kColumns) {
        const QRectF r(c.x, 0, c.width, 5);
        detail.add((c.amount ? Item::amount(r, c.field) : Item::field(r, c.field)).named(c.field));
    }
    layout_.detail = detail;

    Band summary(18);
    // The totals stand at 133 with a width of 32, the same as the TUTAR column, so they line up
    // under the amounts. The third line ends at 1.5 + 2 * 5 + 5 = 16.5, inside the 18 mm band.
    summary.add(Item::line(QPointF(0, 0.5), QPointF(width, 0.5), 0.3));
    const char* const totals[] = {"Tahakkuk Toplamı", "Ödenen Tutar", "Kalan Borç"};
    const char* const totalNames[] = {"QRTHK", "QRODEN", "QRKAL"};
    for (int i = 0; i < 3; ++i) {
        summary.add(Item::label(QRectF(90, 1.5 + i * 5, 42, 5), QString::fromUtf8(totals[i]), bold,
                                Qt::AlignRight | Qt::AlignVCenter));
        summary.add(Item::parameter(QRectF(133, 1.5 + i * 5, 32, 5), totalNames[i]).named(totalNames[i]));
    }
    layout_.summary = summary;
}

report::PageModel TQRTHKBYAZ::render(const TaxpayerPanel& panel, const QList<AccrualListRow>& rows,
                                     const TaxpayerTotals& totals) const
{
    // The parameters go into a copy, so layout_ stays free of one taxpayer's values and render can
    // be const.
    report::Layout layout = layout_;
    layout.parameters.insert("QRABNO", QString::number(panel.MUKNO));
    layout.parameters.insert("QRADSOY", panel.name);
    layout.parameters.insert("QRADRES", panel.address);
    layout.parameters.insert("QRTHK", totals.accrued.toDisplay());
    layout.parameters.insert("QRODEN", totals.paid.toDisplay());
    layout.parameters.insert("QRKAL", totals.remaining().toDisplay());
    report::Renderer renderer(layout);
    // Values are matched to fields by position. TUTAR goes in as units for its amount item, while
    // the date is already text; an uncollected voucher gets an empty status.
    for (const AccrualListRow& r : rows)
        renderer.addRow({r.THKFISNO, r.TARIH.toString("dd.MM.yyyy"), r.ACIK, r.TUTAR.units(),
                         r.collected ? QStringLiteral("Ödendi") : QString()});
    return renderer.finish();
}

} // namespace accruals
