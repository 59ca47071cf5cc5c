/*
 * Holds stationery texts by character cell and gives them two ways out: straight to a printer
 * through a QPainter, or as a page model with the cells converted to millimetres. put() records
 * each text twice, in placements_ for both outputs and in grid_ for reading back as lines. The two
 * differ where texts overlap: the grid keeps the later characters, while the placements keep both
 * texts.
 */
#include "platform/report/stationery.h"

#include "platform/report/page_painter.h"
#include "platform/report/print_at_cell.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPrinter>

#include <stdexcept>

namespace report {

QFont stationeryFont(double pointSize, bool bold)
{
    QFont font(QStringLiteral("Liberation Mono"));
    // The hint steers Qt to another monospaced font where the named one is not installed; a
    // proportional one would break the cell grid.
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

PageSetup stationerySetup()
{
    PageSetup page;
    page.leftMm = page.topMm = page.rightMm = page.bottomMm = 5;
    return page;
}

void StationeryPage::put(int column, int row, const QString& text)
{
    if (column < 0 || row < 0)
        throw std::invalid_argument("stationery: negative cell");
    placements_.append({column, row, text});
    while (grid_.size() <= row)
        grid_.append(QString());
    QString& line = grid_[row];
    // The line is padded first so that the replacement has characters to overwrite: "XY" put at
    // column 5 of "AB" pads the line to 7 and gives "AB   XY". Characters beyond the text stay as
    // they were.
    if (line.size() < column + text.size())
        line = line.leftJustified(column + text.size(), u' ');
    line.replace(column, text.size(), text);
}

QStringList StationeryPage::lines() const
{
    QStringList result;
    for (const QString& line : grid_) {
        qsizetype end = line.size();
        while (end > 0 && line.at(end - 1) == u' ')
            --end;
        result.append(line.left(end));
    }
    return result;
}

QString StationeryPage::textAt(int column, int row, int length) const
{
    const QString line = row >= 0 && row < grid_.size() ? grid_.at(row) : QString();
    // A row outside the grid reads as an empty line, and the padding brings any short result up to
    // the asked length.
    return line.mid(column, length).leftJustified(length, u' ');
}

void StationeryPage::paint(QPainter& painter) const
{
    for (const Placement& p : placements_)
        PrintAtCell(painter, p.column, p.row, p.text);
}

void printStationery(const StationeryDocument& document, QPrinter& printer)
{
    // With full page off, the painter's origin is the corner of the printable area, from which the
    // cells are counted.
    printer.setFullPage(false);
    printer.setDocName(document.title);
    for (const StationeryPage& page : document.pages) {
        // Every sheet is a job of its own, as the receipt printers expect: a printer fed single
        // forms starts each one fresh.
        QPainter painter;
        if (!painter.begin(&printer))
            throw ReportError(QStringLiteral("Yazıcı başlatılamadı: %1").arg(printer.printerName()));
        // Each page has a new painter, so font and pen are set again every time; the cell printing
        // relies on the painter's current font.
        painter.setFont(document.font);
        painter.setPen(Qt::black);
        page.paint(painter);
        painter.end();
    }
}

PageModel stationeryPageModel(const StationeryDocument& document, const PageSetup& setup)
{
    // Measured at 7200 dots per inch: fonts are sized in whole pixels, and at a hundred pixels a
    // point no rounding or hinting bends the letter widths any more.
    constexpr int kDpi = 7200;
    // The one-pixel image is never drawn on; it only lends its resolution to the font metrics. A
    // 10 point font measures 1000 pixels there.
    QImage probe(1, 1, QImage::Format_Mono);
    const int dotsPerMeter = qRound(kDpi / 0.0254);
    probe.setDotsPerMeterX(dotsPerMeter);
    probe.setDotsPerMeterY(dotsPerMeter);
    const QFontMetricsF metrics(document.font, &probe);
    const double mmPerDot = 25.4 / kDpi;
    const QSizeF cell(metrics.horizontalAdvance(QLatin1Char('X')) * mmPerDot, metrics.height() * mmPerDot);

    PageModel model;
    model.pageSize = QPageSize(setup.size);
    model.orientation = setup.orientation;
    model.title = document.title;
    // One source serves every text of the document, since font and alignment are the same
    // throughout; the items point to it by index 0.
    ItemSource source;
    source.kind = Item::Kind::Label;
    source.band = BandKind::Detail;
    source.name = QStringLiteral("stationery");
    source.font = document.font;
    source.flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip;
    model.sources.append(source);

    for (const StationeryPage& page : document.pages) {
        Page printed;
        for (const StationeryPage::Placement& p : page.placements()) {
            PageItem item;
            item.source = 0;
            // A text at column 10, row 2 with 5 characters starts 10 cell widths from the left
            // margin and 2 cell heights from the top one, and is 5 cell widths wide.
            item.rect = QRectF(setup.leftMm + p.column * cell.width(), setup.topMm + p.row * cell.height(),
                               p.text.size() * cell.width(), cell.height());
            item.text = p.text;
            printed.items.append(item);
        }
        model.pages.append(printed);
    }
    return model;
}

} // namespace report
