/*
 * Prints what a taxpayer still owes, one row per unpaid line, with a total and a fixed note at the
 * end. The constructor takes the common sheet from voucherSheet and adds the column headings and
 * the summary band; render then fills in the taxpayer's parameters and feeds the rows.
 */
#include "accruals/tqrthktopyaz.h"

#include "accruals/tqrthkyaz.h"
#include "platform/report/list_columns.h"
#include "platform/report/renderer.h"

namespace accruals {

namespace {

// Each column starts 1 mm after the one before it ends: THKFISNO covers 0 to 18, TARIH 19 to 45,
// and TOPLAM ends at 155 + 35 = 190. Rows must give their values in this order.
const report::ListColumn kColumns[] = {
    {"THKFISNO", "Fiş No", 0, 18, false},         {"TARIH", "Tahakkuk Tarihi", 19, 26, false},
    {"YHADI", "Borç Açıklama", 46, 56, false},    {"DON", "Dönemi", 103, 20, false},
    {"VTAR", "Son Ödeme Tarihi", 124, 30, false}, {"TOPLAM", "Tutarı", 155, 35, true},
};

const char* const kLabels[] = {"Mükelle No..........:", "Adı ve Soyadı.....:", "Adresi.................:",
                               "Mesleği.............:", "Durumu............:"};
// Paired with kLabels by index. The same names are the keys under which render inserts the values.
const char* const kParams[] = {"MUKNO", "ADSOY", "ADRES", "MESLEK", "DURUM"};

} // namespace

TQRTHKTOPYAZ::TQRTHKTOPYAZ(const report::HeaderInfo& header)
{
    using report::Band;
    using report::Item;
    layout_ = voucherSheet(header, title(), kLabels, kParams, kColumns);
    QFont bold = report::defaultFont();
    bold.setBold(true);
    const double width = layout_.page.bodyWidthMm();
    layout_.columnHeader = report::columnHeadings(kColumns, 8, 0.5, 7, width, bold);

    Band summary(14);
    summary.add(Item::line(QPointF(0, 0.5), QPointF(width, 0.5), 0.3));
    summary.add(Item::label(QRectF(110, 1.5, 40, 5), QStringLiteral("TOPLAM"), bold, Qt::AlignRight | Qt::AlignVCenter));
    // Adds up the TOPLAM values of the rows over the whole report. The box repeats the column's
    // 155 and 35, so the total stands under the amounts.
    summary.add(Item::sum(QRectF(155, 1.5, 35, 5), "TOPLAM", bold, Qt::AlignRight | Qt::AlignVCenter,
                          report::SumScope::Report)
                    .named("QRTOPLAM"));
    summary.add(Item::label(QRectF(0, 8, width, 5), note()).named("QRNOT"));
    layout_.summary = summary;
}

report::PageModel TQRTHKTOPYAZ::render(const TaxpayerPanel& panel, const QList<UnpaidLine>& lines) const
{
    // Works on a copy, so the layout kept in the object holds no taxpayer's values from an earlier
    // print.
    report::Layout layout = layout_;
    layout.parameters.insert("MUKNO", QString::number(panel.MUKNO) + " / " + QString::number(panel.TEKSICNO));
    layout.parameters.insert("ADSOY", panel.name);
    layout.parameters.insert("ADRES", panel.address);
    layout.parameters.insert("MESLEK", panel.MESLEK);
    layout.parameters.insert("DURUM", panel.status);
    report::Renderer renderer(layout);
    for (const UnpaidLine& l : lines)
        renderer.addRow({l.THKFISNO, l.TARIH.toString("dd.MM.yyyy"), l.YHADI, l.DON(), l.VTAR.toString("dd.MM.yyyy"),
                         l.TOPLAM.units()});
    return renderer.finish();
}

} // namespace accruals
