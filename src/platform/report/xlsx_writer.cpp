#include "platform/report/xlsx_writer.h"

#include "platform/report/page_painter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace report {

namespace {

constexpr double kDefaultWidth = LXW_DEF_COL_WIDTH;
constexpr double kMaxWidth = 255;

} // namespace

XlsxWriter::XlsxWriter(const QString& path, const QString& sheetName)
    : path_(path), pathBytes_(QFile::encodeName(path))
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // The rows wait in a temporary file; the system's temporary folder is the place for it.
    tmpDirBytes_ = QFile::encodeName(QDir::tempPath());
    options.tmpdir = tmpDirBytes_.data();
    workbook_ = workbook_new_opt(pathBytes_.constData(), &options);
    if (!workbook_)
        throw ReportError(QStringLiteral("Excel dosyası oluşturulamadı: %1").arg(QFileInfo(path).absoluteFilePath()));

    // Sheet names may not hold some characters and are at most 31 long.
    QString name = sheetName;
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    for (QChar& c : name)
        if (forbidden.contains(c))
            c = u'_';
    name = name.left(31);
    const QByteArray nameBytes = name.toUtf8();
    sheet_ = workbook_add_worksheet(workbook_, nameBytes.isEmpty() ? nullptr : nameBytes.constData());
    if (!sheet_) {
        lxw_workbook_free(workbook_);
        workbook_ = nullptr;
        throw ReportError(QStringLiteral("Excel sayfası eklenemedi: %1").arg(name));
    }
}

XlsxWriter::~XlsxWriter()
{
    if (workbook_)
        lxw_workbook_free(workbook_);
}

QString XlsxWriter::columnName(int column)
{
    QString name;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

void XlsxWriter::check(int error, const char* what) const
{
    if (error != LXW_NO_ERROR)
        throw ReportError(QStringLiteral("Excel dosyası yazılamadı (%1: %2): %3")
                              .arg(QString::fromLatin1(what), QString::fromUtf8(lxw_strerror(lxw_error(error))),
                                   QFileInfo(path_).absoluteFilePath()));
}

void XlsxWriter::checkCell(int row, int column)
{
    if (!workbook_)
        throw ReportError(QStringLiteral("Excel dosyası kapandı: %1").arg(path_));
    if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns)
        throw ReportError(QStringLiteral("Excel sayfasının sınırı aşıldı: satır %1, sütun %2").arg(row + 1).arg(column + 1));
    // Rows that were left behind have already gone to disk; writing to one would be lost.
    if (row < lastRow_)
        throw ReportError(QStringLiteral("Excel satırları sırayla yazılmalı: satır %1").arg(row + 1));
    lastRow_ = row;
}

void XlsxWriter::noteWidth(int column, int length)
{
    if (!countWidths_)
        return;
    if (column >= int(widths_.size()))
        widths_.resize(column + 1, 0);
    widths_[column] = std::max(widths_[column], length);
}

lxw_format* XlsxWriter::format(const CellStyle& style)
{
    if (style == CellStyle{})
        return nullptr;
    for (const auto& [known, fmt] : formats_)
        if (known == style)
            return fmt;
    lxw_format* fmt = workbook_add_format(workbook_);
    if (style.bold)
        format_set_bold(fmt);
    if (!style.numberFormat.isEmpty())
        format_set_num_format(fmt, style.numberFormat.toUtf8().constData());
    if (style.border == 1)
        format_set_border(fmt, LXW_BORDER_THIN);
    else if (style.border >= 2)
        format_set_border(fmt, LXW_BORDER_MEDIUM);
    formats_.emplace_back(style, fmt);
    return fmt;
}

void XlsxWriter::writeText(int row, int column, const QString& text, const CellStyle& style)
{
    checkCell(row, column);
    const QString cut = text.size() > kMaxCellText ? text.left(kMaxCellText) : text;
    noteWidth(column, int(cut.size()));
    if (cut.isEmpty()) {
        // An empty string cell is not allowed; a blank with the style keeps borders.
        if (lxw_format* fmt = format(style))
            check(worksheet_write_blank(sheet_, row, lxw_col_t(column), fmt), "blank");
        return;
    }
    const QByteArray bytes = cut.toUtf8();
    check(worksheet_write_string(sheet_, row, lxw_col_t(column), bytes.constData(), format(style)), "text");
}

void XlsxWriter::writeNumber(int row, int column, double value, const CellStyle& style)
{
    checkCell(row, column);
    // The width a "#,##0.00" number takes on screen: digits, grouping dots and two decimals.
    const int digits = value == 0 ? 1 : int(std::floor(std::log10(std::fabs(value)))) + 1;
    noteWidth(column, std::max(digits, 1) + std::max(digits - 1, 0) / 3 + 4);
    check(worksheet_write_number(sheet_, row, lxw_col_t(column), value, format(style)), "number");
}

void XlsxWriter::writeFormula(int row, int column, const QString& formula, double value, const CellStyle& style)
{
    checkCell(row, column);
    const QByteArray bytes = formula.toUtf8();
    check(worksheet_write_formula_num(sheet_, row, lxw_col_t(column), bytes.constData(), format(style), value),
          "formula");
}

void XlsxWriter::setColumnStyle(int firstColumn, int lastColumn, const CellStyle& style)
{
    columnStyles_.push_back({{firstColumn, lastColumn}, style});
}

void XlsxWriter::fitColumns(int firstColumn, int lastColumn)
{
    if (lastColumn >= int(widths_.size()))
        widths_.resize(lastColumn + 1, 0);
    fitted_.push_back({firstColumn, lastColumn});
}

void XlsxWriter::setRowBreakAfter(int row)
{
    if (!workbook_)
        throw ReportError(QStringLiteral("Excel dosyası kapandı: %1").arg(path_));
    // A break after the very last row would have nothing to push onto a new page.
    if (row < 0 || row >= kMaxRows - 1)
        throw ReportError(QStringLiteral("Excel sayfasının sınırı aşıldı: satır %1").arg(row + 1));
    const auto at = std::lower_bound(rowBreaks_.begin(), rowBreaks_.end(), row);
    if (at != rowBreaks_.end() && *at == row)
        return;
    if (int(rowBreaks_.size()) >= kMaxRowBreaks)
        throw ReportError(QStringLiteral("Excel sayfasında en çok %1 sayfa sonu olabilir").arg(kMaxRowBreaks));
    rowBreaks_.insert(at, row);
}

void XlsxWriter::close()
{
    if (!workbook_)
        return;
    // Column settings go into the sheet's head, which the library writes at the end; they are
    // collected until now so that fitted widths know every row.
    int lastColumn = -1;
    for (const auto& [range, style] : columnStyles_)
        lastColumn = std::max(lastColumn, range.second);
    for (const auto& range : fitted_)
        lastColumn = std::max(lastColumn, range.second);
    for (int column = 0; column <= lastColumn; ++column) {
        lxw_format* fmt = nullptr;
        bool styled = false;
        for (const auto& [range, style] : columnStyles_)
            if (column >= range.first && column <= range.second) {
                fmt = format(style);
                styled = true;
            }
        double width = kDefaultWidth;
        bool fit = false;
        for (const auto& range : fitted_)
            if (column >= range.first && column <= range.second)
                fit = true;
        if (fit && column < int(widths_.size()) && widths_[column] > 0)
            width = std::min(kMaxWidth, std::max(kDefaultWidth, widths_[column] * 1.1 + 1));
        if (styled || fit)
            check(worksheet_set_column(sheet_, lxw_col_t(column), lxw_col_t(column), width, fmt), "column");
    }

    // The library counts a break by the row below it (from 0), which is the row number (from 1)
    // of the row above it; the list ends with 0 and lives until the workbook is written.
    std::vector<lxw_row_t> breaks;
    if (!rowBreaks_.empty()) {
        breaks.reserve(rowBreaks_.size() + 1);
        for (int row : rowBreaks_)
            breaks.push_back(lxw_row_t(row + 1));
        breaks.push_back(0);
        check(worksheet_set_h_pagebreaks(sheet_, breaks.data()), "page break");
    }

    lxw_workbook* workbook = workbook_;
    workbook_ = nullptr;
    const lxw_error error = workbook_close(workbook); // frees the workbook whatever happens
    if (error != LXW_NO_ERROR)
        throw ReportError(QStringLiteral("Excel dosyası yazılamadı (%1): %2")
                              .arg(QString::fromUtf8(lxw_strerror(error)), QFileInfo(path_).absoluteFilePath()));
}

} // namespace report
