#include "registry/tqrpmuklst.h"

#include "platform/report/renderer.h"
#include "registry/taxpayer_lists.h"

namespace registry {

namespace {

struct Column {
    const char* field;
    const char* title;
    double x;
    double width;
    bool number;
};

// Across the 190 mm body. The taxpayer number's column is headed as what it prints.
const Column kColumns[] = {
    {"SIRA", "Sıra No", 0, 12, true},          {"MUKNO", "Mükellef No", 12.5, 18, true},
    {"DURUM", "Durumu", 31, 16, false},        {"BILGI", "Adı ve Soyadı", 47.5, 50, false},
    {"BABA", "Baba Adı", 98, 25, false},       {"MESLEK", "Mesleği", 123.5, 29.5, false},
    {"BINA", "Bina", 153.5, 12, true},         {"ARSA", "Arsa", 166, 12, true},
    {"ARAZI", "Arazi", 178.5, 11.5, true},
};

constexpr double kRowMm = 4.5;

} // namespace

TQRPMUKLST::TQRPMUKLST(const report::HeaderInfo& header)
{
    using report::Band;
    using report::Item;
    layout_.page = report::PageSetup::a4Portrait();
    layout_.documentTitle = title();
    for (const Column& c : kColumns) layout_.fields << c.field;
    layout_.pageHeader = report::standardPageHeader(header, title(), layout_.page);

    QFont bold = report::defaultFont();
    bold.setBold(true);
    QFont small = report::defaultFont();
    small.setPointSizeF(small.pointSizeF() - 1);
    const double width = layout_.page.bodyWidthMm();

    Band heads(8);
    heads.add(Item::frame(QRectF(0, 1, width, 6.5), 0.3));
    for (const Column& c : kColumns)
        heads.add(Item::label(QRectF(c.x, 1, c.width, 6.5), QString::fromUtf8(c.title), bold, Qt::AlignCenter));
    layout_.columnHeader = heads;

    Band detail(kRowMm);
    for (const Column& c : kColumns)
        detail.add(Item::field(QRectF(c.x, 0, c.width, kRowMm), c.field, small,
                               (c.number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter)
                       .named(c.field));
    layout_.detail = detail;

    Band summary(8);
    summary.add(Item::line(QPointF(0, 1), QPointF(width, 1), 0.3));
    summary.add(Item::parameter(QRectF(0, 2, width, 5), QStringLiteral("USER"), small).named(QStringLiteral("USER")));
    layout_.summary = summary;
}

report::PageModel TQRPMUKLST::render(const QList<TaxpayerListRow>& rows, const QString& userName) const
{
    report::Layout layout = layout_;
    layout.parameters.insert(QStringLiteral("USER"), QStringLiteral("User: ") + userName);
    report::Renderer renderer(layout);
    int number = 0;
    for (const TaxpayerListRow& r : rows)
        renderer.addRow({++number, r.MUKNO, r.durumText(), r.BILGI(), r.BABA, r.MESLEK, r.counts.BINA, r.counts.ARSA,
                         r.counts.ARAZI});
    return renderer.finish();
}

} // namespace registry
