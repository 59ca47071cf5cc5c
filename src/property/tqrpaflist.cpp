/*
 * Prints the parcel search result as a landscape table. One column table, kColumns, drives the
 * field names, the headings and the row items, so a change of place or width is made once. The
 * constructor builds the layout without any rows, and render feeds them in the order given, so the
 * same object can print several results.
 */
#include "property/tqrpaflist.h"

#include "platform/report/renderer.h"
#include "platform/report/text_columns.h"

namespace property {

namespace {

// Across the 277 mm body of a landscape page.
const report::ListColumn kColumns[] = {
    {"SIRA", "Sıra No", 0, 13},        {"MUKNO", "Mükellef No", 14, 20},
    {"ADSOY", "Adı Soyadı", 35, 55},  {"MAHALLE", "Mahalle", 91, 38},
    {"CADDE", "Cadde/Sokak", 130, 38}, {"PAFTA", "Pafta", 169, 18},
    {"ADA", "Ada", 188, 16},          {"PARSEL", "Parsel", 205, 16},
    {"CILT", "Cilt", 222, 14},        {"SAYFA", "Sayfa", 237, 14},
    {"YUZOLC", "Yüzölçümü", 252, 25},
};

constexpr double kRowMm = 4.5;

} // namespace

TQRPAFLIST::TQRPAFLIST(const report::HeaderInfo& header)
{
    using report::Item;
    layout_.page = report::PageSetup::a4Landscape();
    layout_.documentTitle = title();
    // Registers the fields in the order of kColumns. render passes its values by position, so a
    // column added or moved there has to be added or moved in addRow too.
    report::addColumnFields(layout_, kColumns);
    layout_.pageHeader = report::standardPageHeader(header, title(), layout_.page);
    const double width = layout_.page.bodyWidthMm();
    QFont bold = report::defaultFont();
    bold.setBold(true);

    layout_.columnHeader = report::columnHeadings(kColumns, 8, 1, 6.5, width, bold);

    QFont small = report::defaultFont();
    small.setPointSizeF(small.pointSizeF() - 1);
    report::Band detail(kRowMm);
    // The line number counts the rows printed; the numbers and the area stand right.
    const report::ListColumn& line = kColumns[0];
    detail.add(Item::count(QRectF(line.x, 0, line.width, kRowMm), "%1", small, Qt::AlignRight | Qt::AlignVCenter,
                           report::SumScope::Report)
                   .named(line.field));
    // Starts after SIRA, which the count item above already prints; including it would add a
    // second item on the same spot.
    report::addTextColumns(detail, std::span(kColumns).subspan(1), 0, kRowMm, small,
                           {QStringLiteral("MUKNO"), QStringLiteral("YUZOLC")});
    layout_.detail = detail;
}

report::PageModel TQRPAFLIST::render(const QList<ListedRow>& rows) const
{
    report::Renderer renderer(layout_);
    // The first value is an empty QVariant that only holds the place of SIRA. Leaving it out would
    // shift MUKNO and everything after it one column to the left.
    for (const ListedRow& r : rows)
        renderer.addRow({QVariant(), r.value("MUKNO"), personName(r), r.text("MAHALLE"), r.text("CADDE"),
                         r.text("PAFTA"), r.text("ADA"), r.text("PARSEL"), r.text("CILT"), r.text("SAYFA"),
                         plainText(r.value("YUZOLC"))});
    return renderer.finish();
}

} // namespace property
