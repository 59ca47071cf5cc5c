#pragma once

#include "platform/report/report_layout.h"
#include "platform/report/standard_header.h"

#include <span>

namespace report {

// One printed column of a list layout: the row field it shows, its heading, where it stands
// (millimetres from the body's left edge), whether it prints as an amount, and whether it is a
// plain number (a count, a taxpayer number) that stands right-aligned as printed.
struct ListColumn {
    const char* field;
    const char* title;
    double x;
    double width;
    bool amount = false;
    bool number = false;
};

// A list print's opening: its page, its title as the document's and under the standard page
// header, and the columns' fields in their order.
void startListLayout(Layout& layout, const PageSetup& page, const HeaderInfo& header, const QString& title,
                     std::span<const ListColumn> columns);

// The fonts of a list print: the default made bold (headings, totals) and the default one point
// smaller (rows).
QFont listBoldFont();
QFont listSmallFont();

// The columns' fields in their order, as the rows are fed.
void addColumnFields(Layout& layout, std::span<const ListColumn> columns);

// The column heading band: a frame `height` tall from `top` over `bodyWidth`, every title centred
// in its column.
Band columnHeadings(std::span<const ListColumn> columns, double bandHeight, double top, double height,
                    double bodyWidth, const QFont& font);

// One row of the list: every column's field (an amount column with the layout's amount rules, a
// number column right-aligned), each item named by its field.
Band columnRow(std::span<const ListColumn> columns, double rowMm, const QFont& font = defaultFont());

// The exact sum of every amount column at `top`, `height` tall, named prefix + field.
void addColumnSums(Band& band, std::span<const ListColumn> columns, double top, double height, const QFont& font,
                   const QString& prefix);

} // namespace report
