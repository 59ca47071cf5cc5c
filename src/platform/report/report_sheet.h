#pragma once

#include "platform/report/page_model.h"

#include <QString>

namespace report {

// The whole rendered report as a spreadsheet file, read the way a person reads the pages, once:
// the page header, the title and the column header at the top, then the group headers, detail
// rows, group footers and the summary in their order, the page footer at the end. What the
// pages only repeat (the headers of later pages, group headers carried onto a new page, the
// footers of all pages but the last) is left out, and so are page numbers and page sums, which
// mean nothing on a sheet without pages.
//
// Every printed line of a band is a row. The columns are the detail band's texts: each text
// goes into the column it stands under by its alignment (a left-aligned text by its left edge, a
// right-aligned one by its right edge, a centred one by its middle); a text whose column is
// already taken on its line moves to the next free column on the right. Amounts are numbers
// shown "#,##0.00", everything else text; bold print stays bold.
//
// The rows are streamed in constant memory like every spreadsheet of the program. Raises
// ReportError.
void writeReportXlsx(const PageModel& model, const QString& path);
// The same read a page at a time from a source (a spooled preview): the columns come from the
// first detail line, so only the pages up to it and the page being written are held.
class PageSource;
void writeReportXlsx(const PageSource& source, const QString& path);

} // namespace report
