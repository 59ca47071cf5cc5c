/*
 * Prints one voucher with its lines, and holds the sheet that the taxpayer's debt list is built on
 * too. voucherSheet sets up the page, the fields, the standard header, the label block and the
 * detail row, and leaves the column headings and the summary to its caller. The TQRTHKYAZ
 * constructor adds those two once; each render fills the parameters in a copy of that layout and
 * feeds the lines as rows.
 */
#include "accruals/tqrthkyaz.h"

#include "platform/report/list_columns.h"
#include "platform/report/renderer.h"

namespace accruals {

namespace {

// Each column's heading is two lines: the column's title, then this.
const report::ListColumn kColumns[] = {
    {"YHKOD", "Borç.", 0, 18, false},     {"YHADI", "Borç", 20, 70, false}, {"VTAR", "Vade", 92, 25, false},
    {"DONEM", "Dönemi", 119, 22, false}, {"TUTAR", "Tutarı", 143, 47, true},
};
// Taken by the same index as kColumns in the heading loop, which counts kColumns; a column added
// there needs an entry here, or the loop reads past the end.
const char* const kSecondTitles[] = {"Kodu", "Açıklama", "Tarihi", "", ""};

const char* const kLabels[] = {"Mükellef No....:", "Adı ve Soyadı..:", "Mesleği............:", "Adresi..............:",
                               "Fiş Tarihi.........:", "Fiş Numarası...:"};
// In step with kLabels, and the keys render must fill: a name changed here has to change in render
// as well.
const char* const kParams[] = {"MUKNO", "ADSOY", "MESLEK", "ADRES", "TARIH", "FISNO"};

} // namespace

// The loop counts the labels alone, so `params` must have at least as many entries. A caller's
// rows must follow the order of `columns`, which defines both the fields and the detail row.
report::Layout voucherSheet(const report::HeaderInfo& header, const QString& title,
                            std::span<const char* const> labels, std::span<const char* const> params,
                            std::span<const report::ListColumn> columns)
{
    using report::Item;
    report::Layout layout;
    // Set before the rest, because the page header and the body width below are worked out from
    // it.
    layout.page = report::PageSetup::a4Portrait();
    layout.documentTitle = title;
    report::addColumnFields(layout, columns);
    layout.pageHeader = report::standardPageHeader(header, title, layout.page);
    QFont bold = report::defaultFont();
    bold.setBold(true);
    const double width = layout.page.bodyWidthMm();
    const int lines = int(labels.size());
    // Each label takes a line of 5 mm and 2 mm stay free below: six labels make a band of 32 mm,
    // with the last line starting at 25.
    report::Band info(lines * 5 + 2);
    for (int i = 0; i < lines; ++i) {
        info.add(Item::label(QRectF(0, i * 5, 40, 5), QString::fromUtf8(labels[i]), bold));
        // The value begins 1 mm after the 40 mm label and takes what is left of the body width.
        // The item bears its parameter's name.
        info.add(Item::parameter(QRectF(41, i * 5, width - 41, 5), params[i]).named(params[i]));
    }
    layout.title = info;
    layout.detail = report::columnRow(columns, 5);
    return layout;
}

TQRTHKYAZ::TQRTHKYAZ(const report::HeaderInfo& header)
{
    using report::Band;
    using report::Item;
    layout_ = voucherSheet(header, title(), kLabels, kParams, kColumns);
    QFont bold = report::defaultFont();
    bold.setBold(true);
    const double width = layout_.page.bodyWidthMm();
    // Two lines of headings in one frame.
    Band heads(11);
    // The frame runs from 0.5 to 10.5 and so encloses both heading lines, which start at 0.5 and
    // 5.5 and are 5 mm high each.
    heads.add(Item::frame(QRectF(0, 0.5, width, 10), 0.3));
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        const report::ListColumn& c = kColumns[i];
        heads.add(Item::label(QRectF(c.x, 0.5, c.width, 5), QString::fromUtf8(c.title), bold, Qt::AlignCenter));
        heads.add(Item::label(QRectF(c.x, 5.5, c.width, 5), QString::fromUtf8(kSecondTitles[i]), bold, Qt::AlignCenter));
    }
    layout_.columnHeader = heads;

    Band summary(8);
    summary.add(Item::line(QPointF(0, 0.5), QPointF(width, 0.5), 0.3));
    summary.add(Item::label(QRectF(100, 1.5, 40, 5), QStringLiteral("TOPLAM"), bold, Qt::AlignRight | Qt::AlignVCenter));
    // A parameter and not a sum of the rows: the figure printed is the total handed over with the
    // voucher. Its box has the place and width of the TUTAR column.
    summary.add(Item::parameter(QRectF(143, 1.5, 47, 5), "TOPLAM", bold, Qt::AlignRight | Qt::AlignVCenter)
                    .named("QRTOPLAM"));
    layout_.summary = summary;
}

report::PageModel TQRTHKYAZ::render(const VoucherPrint& v) const
{
    report::Layout layout = layout_;
    layout.parameters.insert("MUKNO", v.panel.MUKNO);
    layout.parameters.insert("ADSOY", v.panel.name);
    layout.parameters.insert("MESLEK", v.panel.MESLEK);
    layout.parameters.insert("ADRES", v.panel.address);
    layout.parameters.insert("TARIH", v.TARIH.toString("dd.MM.yyyy"));
    layout.parameters.insert("FISNO", v.THKFISNO);
    layout.parameters.insert("TOPLAM", v.total.toDisplay());
    report::Renderer renderer(layout);
    // A code that has no entry in accountNames prints with an empty name. The period joins year
    // and number, so YIL 2024 with DONEM 3 reads "2024/3".
    for (const LedgerLine& l : v.lines)
        renderer.addRow({l.YHKOD, v.accountNames.value(l.YHKOD), l.VTAR.toString("dd.MM.yyyy"),
                         l.YIL + "/" + QString::number(l.DONEM), l.TUTAR.units()});
    return renderer.finish();
}

} // namespace accruals
