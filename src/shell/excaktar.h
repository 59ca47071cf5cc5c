#pragma once

#include "platform/report/table_source.h"

#include <QList>
#include <QString>

#include <functional>

class QAbstractItemModel;

namespace shell {

// The titles and options of one export of a list to a spreadsheet, and the export itself.
//
// The sheet: the titles bold in A2, A3 and A4 (those that are not empty), the column captions
// bold in row 6, the rows from row 7 on, one empty row after them and then, under every
// numeric column, the formula adding up that column's rows. Numeric columns (an "E" in koltop)
// hold amounts in "#,##0.00"; every other column holds text, so codes keep their leading zeros.
//
// The rows are streamed into the file, never held in memory, so a list of any length can be
// exported; there may be any number of columns. Each export is a new file in the export folder
// (the user's documents folder), named after Klasor with the moment of the export (and a running
// number when needed) and the extension .xlsx, so no earlier export is replaced; it is opened with
// the desktop's program for spreadsheets.
struct TExcel {
    QString WorkSheetsAdi; // the sheet's name; empty: "ZmExcel"
    QString Klasor;        // the file's name ("ZemoExcel.xls" is written as ZemoExcel.xlsx)
    QString Baslik;        // A2
    QString AltBaslik;     // A3
    QString AltBaslik1;    // A4
    QString OtoGen;        // the columns fitted to their contents, as a range ("A6:Z6"); empty: the
                           // header row's columns, A to Z or to the last column when wider (the
                           // range used is stored back)
    bool Cizgi = false;    // cell borders: medium around the captions, thin around the rows
    QString koltop;        // one letter per column, the first for column A: "E" = numeric

    // Exports the rows and returns the file's path. Raises report::ReportError when the file
    // cannot be written, std::invalid_argument when a numeric column holds something that is not
    // an amount; no file is left half written.
    QString ExcAktar(report::TableSource& grid);
    // A grid's model as the grid shows it; columns: the model columns shown, in order.
    QString ExcAktar(QAbstractItemModel& grid, const QList<int>& columns = {});
};

// The one export record the list screens share.
extern TExcel SpreadsheetExport;

// Opens a written file with the desktop's default program. Tests install a recorder; an empty
// function restores the desktop. Returns the previous one.
using FileOpener = std::function<void(const QString& path)>;
FileOpener setSpreadsheetOpener(FileOpener opener);

// The folder exports are written into; empty restores the user's documents folder (the
// temporary folder when there is none). Returns the previous setting.
QString setSpreadsheetFolder(const QString& folder);
QString spreadsheetFolder();

// For exports with a sheet plan of their own: a new file in the export folder named after
// `baseName` with the moment of the export (never an earlier export's name; the empty file holds
// the name), and the opening of a written file the way ExcAktar opens its own.
QString newSpreadsheetPath(const QString& baseName);
void openSpreadsheet(const QString& path);

} // namespace shell
