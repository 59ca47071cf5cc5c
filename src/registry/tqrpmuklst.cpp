/*
 * Lays out and prints a numbered list of taxpayers. The constructor builds the fixed design once,
 * with one column table feeding both the headings and the detail line so that they stay aligned.
 * render() works on a copy of that design, adds the user's name and passes the rows to a renderer
 * in the order they arrive.
 */
#include "registry/tqrpmuklst.h"

#include "platform/report/list_columns.h"
#include "platform/report/renderer.h"
#include "registry/taxpayer_lists.h"

namespace registry {

namespace {

// Across the 190 mm body. The taxpayer number's column is headed as what it prints.
const report::ListColumn kColumns[] = {
    {"SIRA", "Sıra No", 0, 12, false, true},    {"MUKNO", "Mükellef No", 12.5, 18, false, true},
    {"DURUM", "Durumu", 31, 16},                {"BILGI", "Adı ve Soyadı", 47.5, 50},
    {"BABA", "Baba Adı", 98, 25},               {"MESLEK", "Mesleği", 123.5, 29.5},
    {"BINA", "Bina", 153.5, 12, false, true},   {"ARSA", "Arsa", 166, 12, false, true},
    {"ARAZI", "Arazi", 178.5, 11.5, false, true},
};

constexpr double kRowMm = 4.5;

} // namespace

TQRPMUKLST::TQRPMUKLST(const report::HeaderInfo& header)
{
    using report::Band;
    using report::Item;
    report::startListLayout(layout_, report::PageSetup::a4Portrait(), header, title(), kColumns);
    const QFont bold = report::listBoldFont();
    const QFont small = report::listSmallFont();
    const double width = layout_.page.bodyWidthMm();

    layout_.columnHeader = report::columnHeadings(kColumns, 8, 1, 6.5, width, bold);
    layout_.detail = report::columnRow(kColumns, kRowMm, small);

    // The rule lies 1 mm down and the text runs from 2 to 7 mm, inside the band's 8 mm.
    Band summary(8);
    summary.add(Item::line(QPointF(0, 1), QPointF(width, 1), 0.3));
    summary.add(Item::parameter(QRectF(0, 2, width, 5), QStringLiteral("USER"), small).named(QStringLiteral("USER")));
    layout_.summary = summary;
}

report::PageModel TQRPMUKLST::render(const QList<TaxpayerListRow>& rows, const QString& userName) const
{
    // The user differs from call to call and render() is const, so the parameter goes into a copy.
    report::Layout layout = layout_;
    layout.parameters.insert(QStringLiteral("USER"), QStringLiteral("User: ") + userName);
    report::Renderer renderer(layout);
    int number = 0;
    // The nine values follow the order of kColumns; a column moved there must move here too.
    for (const TaxpayerListRow& r : rows)
        renderer.addRow({++number, r.MUKNO, r.durumText(), r.BILGI(), r.BABA, r.MESLEK, r.counts.BINA, r.counts.ARSA,
                         r.counts.ARAZI});
    return renderer.finish();
}

} // namespace registry
