#include "shell/excaktar.h"

#include "common/money.h"
#include "platform/report/page_painter.h"
#include "platform/report/xlsx_writer.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <vector>

namespace shell {

TExcel SpreadsheetExport;

namespace {

FileOpener& installedOpener()
{
    static FileOpener opener;
    return opener;
}

QString& installedFolder()
{
    static QString folder;
    return folder;
}

void openWithDesktop(const QString& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// Column number (from 0) of letters such as "A" or "AB".
int columnOfLetters(const QString& letters)
{
    int column = 0;
    for (QChar c : letters)
        column = column * 26 + (c.toUpper().unicode() - 'A' + 1);
    return column - 1;
}

// The columns of a range "A6:Z6" (or "B:D", or one cell "C6").
std::pair<int, int> columnsOfRange(const QString& range)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*([A-Za-z]{1,3})\\d*(?::([A-Za-z]{1,3})\\d*)?\\s*$"));
    const QRegularExpressionMatch m = pattern.match(range);
    if (!m.hasMatch())
        throw report::ReportError(QStringLiteral("Geçersiz sütun aralığı: %1").arg(range));
    const int first = columnOfLetters(m.captured(1));
    const int last = m.captured(2).isEmpty() ? first : columnOfLetters(m.captured(2));
    return {std::min(first, last), std::max(first, last)};
}

// The file name the caller chose, without any folder in it and without extension.
QString baseNameOf(const QString& klasor, const QString& sheet)
{
    QString base = QFileInfo(QString(klasor).replace(u'\\', u'/')).completeBaseName();
    base.remove(QRegularExpression(QStringLiteral("[<>:\"|?*\\x00-\\x1f]")));
    if (base.trimmed().isEmpty())
        base = sheet;
    return base;
}

// A new file in the folder for every export: the caller's name with the moment of the export,
// and a running number when that name is taken, so an earlier export (which the user may have
// worked on since) is never replaced. The empty file is made at once to hold the name.
QString newExportPath(const QString& folder, const QString& base)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1; n < 10000; ++n) {
        const QString name = n == 1 ? QStringLiteral("%1-%2.xlsx").arg(base, stamp)
                                    : QStringLiteral("%1-%2-%3.xlsx").arg(base, stamp).arg(n);
        const QString path = QDir(folder).filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return path;
        if (!QFileInfo::exists(path))
            throw report::ReportError(QStringLiteral("Dosya yazılamıyor: %1").arg(path));
    }
    throw report::ReportError(QStringLiteral("Dosya adı bulunamadı: %1").arg(base));
}

} // namespace

FileOpener setSpreadsheetOpener(FileOpener opener)
{
    FileOpener previous = installedOpener();
    installedOpener() = std::move(opener);
    return previous;
}

QString setSpreadsheetFolder(const QString& folder)
{
    const QString previous = installedFolder();
    installedFolder() = folder;
    return previous;
}

QString spreadsheetFolder()
{
    if (!installedFolder().isEmpty())
        return installedFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir().mkpath(documents))
        return documents;
    return QDir::tempPath();
}

QString newSpreadsheetPath(const QString& baseName)
{
    return newExportPath(spreadsheetFolder(), baseNameOf(baseName, QStringLiteral("ZmExcel")));
}

void openSpreadsheet(const QString& path)
{
    const FileOpener& opener = installedOpener();
    if (opener)
        opener(path);
    else
        openWithDesktop(path);
}

QString TExcel::ExcAktar(QAbstractItemModel& grid, const QList<int>& columns)
{
    report::ModelTableSource source(grid, columns);
    return ExcAktar(source);
}

QString TExcel::ExcAktar(report::TableSource& grid)
{
    using report::CellStyle;

    const int columns = grid.columnCount();
    const QString sheetName = WorkSheetsAdi.isEmpty() ? QStringLiteral("ZmExcel") : WorkSheetsAdi;
    if (OtoGen.isEmpty())
        OtoGen = QStringLiteral("A6:") + report::XlsxWriter::columnName(std::max(25, columns - 1)) + u'6';
    const auto [fitFirst, fitLast] = columnsOfRange(OtoGen);

    std::vector<bool> numeric(columns);
    for (int c = 0; c < columns; ++c)
        numeric[c] = c < koltop.size() && koltop.at(c) == u'E';

    const int line = Cizgi ? 1 : 0;
    const CellStyle titleStyle{true, {}, 0};
    const CellStyle headerStyle{true, QStringLiteral("@"), Cizgi ? 2 : 0};
    const CellStyle textStyle{false, QStringLiteral("@"), line};
    const CellStyle amountStyle{false, QStringLiteral("#,##0.00"), line};
    const CellStyle totalStyle{false, QStringLiteral("#,##0.00"), 0};

    const QString path = newExportPath(spreadsheetFolder(), baseNameOf(Klasor, sheetName));
    try {
        report::XlsxWriter sheet(path, sheetName);
        for (int c = 0; c < columns; ++c)
            sheet.setColumnStyle(c, c, numeric[c] ? CellStyle{false, QStringLiteral("#,##0.00"), 0}
                                                  : CellStyle{false, QStringLiteral("@"), 0});

        // Rows 2 to 4 (1 to 3 counted from 0): the titles.
        const QString titles[] = {Baslik, AltBaslik, AltBaslik1};
        for (int i = 0; i < 3; ++i)
            if (!titles[i].isEmpty())
                sheet.writeText(1 + i, 0, titles[i], titleStyle);

        // Row 6: the captions.
        constexpr int kHeaderRow = 5;
        constexpr int kFirstDataRow = 6;
        for (int c = 0; c < columns; ++c)
            sheet.writeText(kHeaderRow, c, grid.columnTitle(c), headerStyle);

        std::vector<Money> totals(columns);
        int row = kFirstDataRow;
        while (grid.next()) {
            for (int c = 0; c < columns; ++c) {
                const QVariant value = grid.value(c);
                if (numeric[c]) {
                    const Money amount = grid.columnKind(c) == report::TableSource::ColumnKind::Amount
                                             ? Money::fromUnits(value.toLongLong())
                                             : Money::fromVariant(value);
                    totals[c] += amount;
                    sheet.writeNumber(row, c, amount.toDouble(), amountStyle);
                } else {
                    sheet.writeText(row, c, report::displayText(value), textStyle);
                }
            }
            ++row;
        }

        // One empty row, then the sums over the rows and that empty row, as the office's
        // spreadsheets have always had them.
        const int rows = row - kFirstDataRow;
        const int totalRow = kFirstDataRow + rows + 1;
        for (int c = 0; c < columns; ++c) {
            if (!numeric[c])
                continue;
            const QString letters = report::XlsxWriter::columnName(c);
            const QString formula = QStringLiteral("=SUM(%1%2:%1%3)").arg(letters).arg(kFirstDataRow + 1).arg(rows + 7);
            sheet.writeFormula(totalRow, c, formula, totals[c].toDouble(), totalStyle);
        }

        sheet.fitColumns(fitFirst, std::min(fitLast, report::XlsxWriter::kMaxColumns - 1));
        sheet.close();
    } catch (...) {
        // A failure while writing leaves no file behind: neither the name held for this export
        // nor a broken spreadsheet.
        QFile::remove(path);
        throw;
    }

    const FileOpener& opener = installedOpener();
    if (opener)
        opener(path);
    else
        openWithDesktop(path);
    return path;
}

} // namespace shell
