#include "registry/tqrmuklist.h"

#include "platform/report/renderer.h"
#include "registry/registry_lists.h"

namespace registry {

namespace {

struct Column {
    const char* field;
    const char* title;
    double x;
    double width;
    bool number;
};

// Across the 277 mm body of the landscape page; the address gets the most room.
const Column kColumns[] = {
    {"MUKNO", "Mükellef No", 0, 20, true},       {"TEKSICNO", "Sicil No", 21, 18, true},
    {"BILGI", "Adı ve Soyadı", 40, 62, false},   {"BABA", "Baba Adı", 103, 28, false},
    {"TCKNO", "T.C. Kimlik No", 132, 24, false}, {"TEL", "Telefon Numarası", 157, 38, false},
    {"ADRES", "İkamet Adresi", 196, 81, false},
};

constexpr double kRowMm = 4.5;

} // namespace

TQRMUKLIST::TQRMUKLIST(const report::HeaderInfo& header)
{
    using report::Band;
    using report::Item;
    layout_.page = report::PageSetup::a4Landscape();
    layout_.documentTitle = title();
    for (const Column& c : kColumns) layout_.fields << c.field;
    layout_.pageHeader = report::standardPageHeader(header, title(), layout_.page);

    QFont bold = report::defaultFont();
    bold.setBold(true);
    QFont small = report::defaultFont();
    small.setPointSizeF(small.pointSizeF() - 1);
    const double width = layout_.page.bodyWidthMm();

    Band heads(11);
    heads.add(Item::frame(QRectF(0, 1, width, 9.5), 0.3));
    for (const Column& c : kColumns) {
        const QString text = QString::fromUtf8(c.title);
        if (QLatin1String(c.field) == QLatin1String("BILGI")) {
            heads.add(Item::label(QRectF(c.x, 1, c.width, 4.5), QStringLiteral("Mükellefin"), bold, Qt::AlignCenter)
                          .named(QStringLiteral("QRMUKELLEFIN")));
            heads.add(Item::label(QRectF(c.x, 5.5, c.width, 4.5), text, bold, Qt::AlignCenter));
        } else {
            heads.add(Item::label(QRectF(c.x, 1, c.width, 9.5), text, bold, Qt::AlignCenter));
        }
    }
    layout_.columnHeader = heads;

    Band detail(kRowMm);
    for (const Column& c : kColumns)
        detail.add(Item::field(QRectF(c.x, 0, c.width, kRowMm), c.field, small,
                               (c.number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter)
                       .named(c.field));
    layout_.detail = detail;
}

report::PageModel TQRMUKLIST::render(const QList<AddressListRow>& rows) const
{
    report::Renderer renderer(layout_);
    for (const AddressListRow& r : rows)
        renderer.addRow({r.MUKNO, r.TEKSICNO, r.BILGI(), r.BABA, r.TCKNO, r.TEL(), r.ADRES()});
    return renderer.finish();
}

} // namespace registry
