#pragma once

#include "platform/report/page_model.h"
#include "platform/report/report_layout.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

class QPainter;
class QPrinter;

namespace report {

// Liberation Mono, the fixed-pitch font that stands for the office's stationery font ("COURIER
// NEW" in the stationery layouts): same letter width, so the character cells match the forms.
QFont stationeryFont(double pointSize = 10, bool bold = false);

// One sheet of pre-printed stationery: texts placed at character cells. The page keeps the
// texts in the order they were placed, for printing with PrintAtCell, and a grid of characters
// that reads back as lines of text, which is what the tests of the receipt and notice layouts
// check.
class StationeryPage {
public:
    struct Placement {
        int column;
        int row;
        QString text;
    };

    // Places a text at a cell (both from 0); later texts overwrite earlier ones on the grid.
    // Negative cells are refused with std::invalid_argument.
    void put(int column, int row, const QString& text);

    // The grid as lines, from row 0 through the last row used, trailing blanks cut.
    QStringList lines() const;
    // length characters of the grid from a cell (blanks where nothing was placed).
    QString textAt(int column, int row, int length) const;
    const QList<Placement>& placements() const { return placements_; }

    // Prints every text with PrintAtCell in the painter's current font.
    void paint(QPainter& painter) const;

private:
    QList<Placement> placements_;
    QList<QString> grid_;
};

struct StationeryDocument {
    QString title;
    QFont font = stationeryFont();
    QList<StationeryPage> pages;
};

// Prints each page as a print job of its own, with the cells counted from the top left of the
// printer's printable area. Raises ReportError when the printer cannot be started.
void printStationery(const StationeryDocument& document, QPrinter& printer);

// A4 portrait with 5 mm margins, close to what office printers cannot print on.
PageSetup stationerySetup();

// The pages as a page model, for the preview and PDF files: the cells are measured on a fine
// grid of the font and start at the page's left and top margins, which stand for the printable
// area's corner of a printer.
PageModel stationeryPageModel(const StationeryDocument& document, const PageSetup& page = stationerySetup());

} // namespace report
