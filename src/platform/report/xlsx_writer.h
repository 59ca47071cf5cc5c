#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace report {

// How a cell looks. Cells with equal styles share one format of the workbook.
struct CellStyle {
    bool bold = false;
    QString numberFormat; // "@" text, "#,##0.00" amounts; empty: general
    int border = 0;       // 0 none, 1 thin, 2 medium

    bool operator==(const CellStyle&) const = default;
};

// One worksheet of a new .xlsx file, written row by row.
//
// The rows go to a temporary file as they are written (libxlsxwriter's constant-memory mode), so
// a list of a million rows costs no more memory than one row. The price: rows must be written
// top to bottom; a cell of a row above the current one can no longer be written and raises.
// Rows and columns are counted from 0 as in the library ("A1" is 0, 0).
//
// Column widths can be fitted to the texts written (fitColumns); the writer keeps the longest
// text length of every column for that, a number per column.
class XlsxWriter {
public:
    // Creates the workbook; nothing is on disk until close(). Raises ReportError.
    XlsxWriter(const QString& path, const QString& sheetName);
    // Abandons an unclosed workbook: its temporary files go, the target file is not written.
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;
    // The longest text a cell takes; longer ones are cut.
    static constexpr int kMaxCellText = 32767;

    void writeText(int row, int column, const QString& text, const CellStyle& style = {});
    void writeNumber(int row, int column, double value, const CellStyle& style = {});
    // A formula ("=SUM(E7:E9)") with the value it comes to, shown by programs that do not
    // recalculate.
    void writeFormula(int row, int column, const QString& formula, double value, const CellStyle& style = {});
    // The default style of whole columns, e.g. text ("@") so that what users type stays text.
    void setColumnStyle(int firstColumn, int lastColumn, const CellStyle& style);
    // Widths of the columns from the longest text written into each (and at least the default
    // width), as a spreadsheet's "fit to contents" would.
    void fitColumns(int firstColumn, int lastColumn);
    // Whether the cells written from now on count for fitColumns (they do at first). A heading
    // spills over the empty cells beside it in a spreadsheet program and need not widen its
    // column.
    void setWidthCounting(bool on) { countWidths_ = on; }
    // A manual page break after `row` (from 0): a print of the sheet starts the rows below it on
    // a new page. Any row may get one, in any order; a repeated row counts once. Raises
    // ReportError for a row outside the sheet, past the spreadsheet's 1023 breaks, or after close.
    void setRowBreakAfter(int row);
    static constexpr int kMaxRowBreaks = 1023;

    // Writes the file; raises ReportError naming it when that fails.
    void close();

    // "A" for 0, "Z" for 25, "AA" for 26 ... "XFD" for 16383.
    static QString columnName(int column);

private:
    lxw_format* format(const CellStyle& style);
    void check(int error, const char* what) const;
    void checkCell(int row, int column);
    void noteWidth(int column, int length);

    QString path_;
    QByteArray pathBytes_;
    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    std::vector<std::pair<CellStyle, lxw_format*>> formats_;
    std::vector<int> widths_;
    std::vector<std::pair<std::pair<int, int>, CellStyle>> columnStyles_;
    std::vector<std::pair<int, int>> fitted_;
    std::vector<int> rowBreaks_;   // rows (from 0) a page break follows, ascending
    QByteArray tmpDirBytes_;
    int lastRow_ = -1;
    bool countWidths_ = true;
};

} // namespace report
