/*
 * Lays out and renders the taxpayer address list as a landscape table. One column table supplies
 * positions, widths and titles for both the heading band and the detail row, so the two stay
 * aligned. The constructor builds the layout once, and render feeds it one row per taxpayer.
 */
#include "registry/tqrmuklist.h"

#include "platform/report/list_columns.h"
#include "platform/report/renderer.h"
#include "registry/registry_lists.h"

namespace registry {

namespace {

// Across the 277 mm body of the landscape page; the address gets the most room.
const report::ListColumn kColumns[] = {
    {"MUKNO", "Mükellef No", 0, 20, false, true},  {"TEKSICNO", "Sicil No", 21, 18, false, true},
    {"BILGI", "Adı ve Soyadı", 40, 62},            {"BABA", "Baba Adı", 103, 28},
    {"TCKNO", "T.C. Kimlik No", 132, 24},          {"TEL", "Telefon Numarası", 157, 38},
    {"ADRES", "İkamet Adresi", 196, 81},
};

constexpr double kRowMm = 4.5;

} // namespace

TQRMUKLIST::TQRMUKLIST(const report::HeaderInfo& header)
{
    using report::Band;
    using report::Item;
    // Comes first, because the body width used below is read from the page of this layout.
    report::startListLayout(layout_, report::PageSetup::a4Landscape(), header, title(), kColumns);
    const QFont bold = report::listBoldFont();
    const QFont small = report::listSmallFont();
    const double width = layout_.page.bodyWidthMm();

    Band heads(11);
    heads.add(Item::frame(QRectF(0, 1, width, 9.5), 0.3));
    for (const report::ListColumn& c : kColumns) {
        const QString text = QString::fromUtf8(c.title);
        // This column has a two-line heading: the upper half covers 1 to 5.5 mm and the lower 5.5
        // to 10 mm, both inside the frame that ends at 10.5 mm.
        if (QLatin1String(c.field) == QLatin1String("BILGI")) {
            heads.add(Item::label(QRectF(c.x, 1, c.width, 4.5), QStringLiteral("Mükellefin"), bold, Qt::AlignCenter)
                          .named(QStringLiteral("QRMUKELLEFIN")));
            heads.add(Item::label(QRectF(c.x, 5.5, c.width, 4.5), text, bold, Qt::AlignCenter));
        } else {
            heads.add(Item::label(QRectF(c.x, 1, c.width, 9.5), text, bold, Qt::AlignCenter));
        }
    }
    layout_.columnHeader = heads;

    layout_.detail = report::columnRow(kColumns, kRowMm, small);
}

report::PageModel TQRMUKLIST::render(const QList<AddressListRow>& rows) const
{
    report::Renderer renderer(layout_);
    // The values are matched to the columns by position, so their order must follow kColumns.
    for (const AddressListRow& r : rows)
        renderer.addRow({r.MUKNO, r.TEKSICNO, r.BILGI(), r.BABA, r.TCKNO, r.TEL(), r.ADRES()});
    return renderer.finish();
}

} // namespace registry
