#include "platform/report/report_sheet.h"

#include "platform/report/page_spool.h"
#include "platform/report/xlsx_writer.h"

#include <algorithm>
#include <vector>

namespace report {

namespace {

// Texts whose edges lie closer than this stand in one column; it also keeps a right-aligned
// text that ends exactly where the next column starts in its own column.
constexpr double kSameEdgeMm = 0.5;

using Line = QList<const PageItem*>;

// The bands of a page; a page made without bands (stationery) is one band of detail.
QList<PlacedBand> bandsOf(const Page& page)
{
    if (!page.bands.isEmpty() || page.items.isEmpty())
        return page.bands;
    return {PlacedBand{BandKind::Detail, -1, 0, int(page.items.size()), false}};
}

// The printed lines of one placed band, top to bottom, each left to right. A text belongs to
// the line above when its middle is still above that line's bottom: texts of different heights
// printed side by side (a title beside a date) read as one line.
QList<Line> linesOf(const PageModel& model, const Page& page, const PlacedBand& band)
{
    Line texts;
    for (int i = band.firstItem; i < band.firstItem + band.itemCount; ++i) {
        const PageItem& item = page.items.at(i);
        const ItemSource& source = model.source(item);
        if (source.isText() && !source.pageBound)
            texts.append(&item);
    }
    std::stable_sort(texts.begin(), texts.end(),
                     [](const PageItem* a, const PageItem* b) { return a->rect.top() < b->rect.top(); });
    QList<Line> lines;
    double bottom = 0;
    for (const PageItem* item : texts) {
        if (lines.isEmpty() || item->rect.center().y() >= bottom) {
            lines.append(Line{});
            bottom = item->rect.bottom();
        } else {
            bottom = std::max(bottom, item->rect.bottom());
        }
        lines.last().append(item);
    }
    for (Line& line : lines)
        std::stable_sort(line.begin(), line.end(),
                         [](const PageItem* a, const PageItem* b) { return a->rect.left() < b->rect.left(); });
    return lines;
}

// Where the sheet's columns start on the paper: the left edges of the texts of the first
// printed detail line. A report without detail texts has one column, and its lines fill the
// columns left to right.
QList<double> columnEdges(const PageSource& source)
{
    for (int i = 0; i < source.pageCount(); ++i) {
        const PageModel one = source.page(i);
        const Page& page = one.pages.first();
        for (const PlacedBand& band : bandsOf(page)) {
            if (band.kind != BandKind::Detail)
                continue;
            const QList<Line> lines = linesOf(one, page, band);
            if (lines.isEmpty())
                continue;
            QList<double> edges;
            for (const PageItem* item : lines.first())
                if (edges.isEmpty() || item->rect.left() - edges.last() > kSameEdgeMm)
                    edges.append(item->rect.left());
            return edges;
        }
    }
    return {};
}

int anchorColumn(const QList<double>& edges, const PageItem& item, int flags)
{
    double x = item.rect.left() + kSameEdgeMm;
    if (flags & Qt::AlignRight)
        x = item.rect.right() - kSameEdgeMm;
    else if (flags & Qt::AlignHCenter)
        x = item.rect.center().x();
    int column = 0;
    while (column + 1 < edges.size() && edges.at(column + 1) <= x)
        ++column;
    return column;
}

// The head and foot of the report are long one-off texts (the institution, the title, a
// group's name) that spill over the empty cells beside them; fitted to them, the columns of the
// table would be far too wide.
bool countsForWidth(BandKind kind)
{
    return kind != BandKind::Title && kind != BandKind::PageHeader && kind != BandKind::PageFooter
           && kind != BandKind::GroupHeader;
}

} // namespace

void writeReportXlsx(const PageModel& model, const QString& path)
{
    writeReportXlsx(MemoryPageSource(model), path);
}

void writeReportXlsx(const PageSource& document, const QString& path)
{
    XlsxWriter writer(path, document.document().title);
    const QList<double> edges = columnEdges(document);
    const QString amountFormat = QStringLiteral("#,##0.00");
    const QString textFormat = QStringLiteral("@");

    int row = 0;
    int lastColumn = std::max(0, int(edges.size()) - 1);
    for (int i = 0; i < document.pageCount(); ++i) {
        const PageModel model = document.page(i);
        const Page& page = model.pages.first();
        for (const PlacedBand& band : bandsOf(page)) {
            if (band.repeated)
                continue;
            writer.setWidthCounting(countsForWidth(band.kind));
            for (const Line& line : linesOf(model, page, band)) {
                // A line of nothing but empty texts prints nothing and takes no row; a detail
                // line is a row of the data however empty.
                const bool empty = std::all_of(line.begin(), line.end(), [&](const PageItem* item) {
                    return item->text.isEmpty() && !model.source(*item).isAmount();
                });
                if (empty && band.kind != BandKind::Detail)
                    continue;
                std::vector<bool> taken;
                for (const PageItem* item : line) {
                    const ItemSource& source = model.source(*item);
                    int column = anchorColumn(edges, *item, source.flags);
                    while (column < int(taken.size()) && taken[column])
                        ++column;
                    if (column >= int(taken.size()))
                        taken.resize(column + 1, false);
                    taken[column] = true;
                    lastColumn = std::max(lastColumn, column);
                    const bool bold = source.font.bold();
                    if (source.isAmount())
                        writer.writeNumber(row, column, double(item->units) / 10000.0, {bold, amountFormat, 0});
                    else if (!item->text.isEmpty())
                        writer.writeText(row, column, item->text, {bold, textFormat, 0});
                }
                ++row;
            }
        }
    }
    writer.setWidthCounting(true);
    writer.fitColumns(0, lastColumn);
    writer.close();
}

} // namespace report
