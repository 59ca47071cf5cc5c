#include "property/tqrpaflist.h"

#include "platform/report/renderer.h"

namespace property {

namespace {

struct Column {
    const char* field;
    const char* title;
    double x;
    double width;
    bool right;
};

// Across the 277 mm body of a landscape page.
const Column kColumns[] = {
    {"SIRA", "Sıra No", 0, 13, true},        {"MUKNO", "Mükellef No", 14, 20, true},
    {"ADSOY", "Adı Soyadı", 35, 55, false},  {"MAHALLE", "Mahalle", 91, 38, false},
    {"CADDE", "Cadde/Sokak", 130, 38, false}, {"PAFTA", "Pafta", 169, 18, false},
    {"ADA", "Ada", 188, 16, false},          {"PARSEL", "Parsel", 205, 16, false},
    {"CILT", "Cilt", 222, 14, false},        {"SAYFA", "Sayfa", 237, 14, false},
    {"YUZOLC", "Yüzölçümü", 252, 25, true},
};

constexpr double kRowMm = 4.5;

} // namespace

TQRPAFLIST::TQRPAFLIST(const report::HeaderInfo& header)
{
    using report::Item;
    layout_.page = report::PageSetup::a4Landscape();
    layout_.documentTitle = title();
    for (const Column& c : kColumns) layout_.fields << c.field;
    layout_.pageHeader = report::standardPageHeader(header, title(), layout_.page);
    const double width = layout_.page.bodyWidthMm();
    QFont bold = report::defaultFont();
    bold.setBold(true);

    report::Band heads(8);
    heads.add(Item::frame(QRectF(0, 1, width, 6.5), 0.3));
    for (const Column& c : kColumns)
        heads.add(Item::label(QRectF(c.x, 1, c.width, 6.5), QString::fromUtf8(c.title), bold, Qt::AlignCenter));
    layout_.columnHeader = heads;

    QFont small = report::defaultFont();
    small.setPointSizeF(small.pointSizeF() - 1);
    report::Band detail(kRowMm);
    for (const Column& c : kColumns) {
        const QRectF rect(c.x, 0, c.width, kRowMm);
        const Qt::Alignment align = (c.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        if (QLatin1String(c.field) == QLatin1String("SIRA"))
            detail.add(Item::count(rect, "%1", small, align, report::SumScope::Report).named(c.field));
        else
            detail.add(Item::field(rect, c.field, small, align).named(c.field));
    }
    layout_.detail = detail;
}

report::PageModel TQRPAFLIST::render(const QList<ListedRow>& rows) const
{
    report::Renderer renderer(layout_);
    for (const ListedRow& r : rows)
        renderer.addRow({QVariant(), r.value("MUKNO"), personName(r), r.text("MAHALLE"), r.text("CADDE"),
                         r.text("PAFTA"), r.text("ADA"), r.text("PARSEL"), r.text("CILT"), r.text("SAYFA"),
                         plainText(r.value("YUZOLC"))});
    return renderer.finish();
}

} // namespace property
