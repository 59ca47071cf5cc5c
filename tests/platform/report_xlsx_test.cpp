/*
 * Writes small workbooks through XlsxWriter and writeTableXlsx, then reads the saved files back
 * and compares cells, styles, column widths and row breaks. Every test gets a temporary folder of
 * its own from the Xlsx fixture. The usual path is a writer, cells from the top row down, close(),
 * and then report_test::readSheet, because the file exists only after close(). Rows and columns
 * count from 0 in the writer and from 1 in the file, so row 3, column 1 is read back as B4.
 * Refused calls and a failed close() show up as ReportError.
 */
#include "platform/report/page_painter.h"
#include "platform/report/table_source.h"
#include "platform/report/xlsx_writer.h"
#include "platform/report_test_support.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QStandardItemModel>
#include <QTemporaryDir>

using namespace report;

namespace {

class Xlsx : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::ensureQApplication();
        ASSERT_TRUE(dir_.isValid());
    }
    QString file(const QString& name) const { return dir_.filePath(name); }
    // Removed with its workbooks when the test object is destroyed, so files of one test are not
    // seen by the next.
    QTemporaryDir dir_;
};

} // namespace

TEST_F(Xlsx, ColumnNamesGoPastZ)
{
    // There is no zero digit in these names: 25 is Z and 26 starts again at AA, so 29 = 26 + 3
    // gives AD. The two-letter names end at 26 + 676 - 1 = 701, and 702 is the first with three.
    const std::pair<int, const char*> cases[] = {{0, "A"},    {25, "Z"},    {26, "AA"},   {29, "AD"},
                                                 {51, "AZ"},  {52, "BA"},   {701, "ZZ"},  {702, "AAA"},
                                                 {16383, "XFD"}};
    for (const auto& [column, name] : cases)
        EXPECT_EQ(XlsxWriter::columnName(column), name) << column;
}

TEST_F(Xlsx, CellsKeepTheirKindsAndStyles)
{
    const QString path = file("cells.xlsx");
    {
        XlsxWriter w(path, "Liste");
        w.writeText(0, 0, "Başlık ığüşöç", {true, {}, 0});
        w.writeText(1, 0, "007", {false, "@", 1});
        w.writeNumber(1, 1, 1234.5, {false, "#,##0.00", 0});
        // Longer than a cell may hold. The text is cut to kMaxCellText without an error, as the
        // size of C2 shows below.
        w.writeText(1, 2, QString(40000, u'x'));
        // Row 2 is skipped, which is allowed. The writer stores the given result beside the
        // formula and drops the leading "=", so the formula is read back without it.
        w.writeFormula(3, 1, "=SUM(B2:B3)", 1234.5, {false, "#,##0.00", 0});
        w.close();
    }
    const report_test::Sheet s = report_test::readSheet(path);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.name, "Liste");
    EXPECT_EQ(s.text("A1"), "Başlık ığüşöç");
    EXPECT_TRUE(s.bold("A1"));
    EXPECT_EQ(s.text("A2"), "007");
    // The text type keeps the leading zeros of 007; as a number it would come back as 7.
    EXPECT_EQ(s.cells["A2"].type, "inlineStr");
    EXPECT_EQ(s.numberFormat("A2"), "@");
    EXPECT_TRUE(s.bordered("A2"));
    EXPECT_FALSE(s.bold("A2"));
    EXPECT_EQ(s.text("B2").toDouble(), 1234.5);
    EXPECT_EQ(s.numberFormat("B2"), "#,##0.00");
    EXPECT_EQ(s.text("C2").size(), XlsxWriter::kMaxCellText);
    EXPECT_EQ(s.formula("B4"), "SUM(B2:B3)");
    EXPECT_EQ(s.text("B4").toDouble(), 1234.5);
}

TEST_F(Xlsx, RowsGoTopToBottomWithinTheSheet)
{
    XlsxWriter w(file("order.xlsx"), "S");
    w.writeText(5, 0, "a");
    w.writeText(5, 3, "same row is fine");
    EXPECT_THROW(w.writeText(4, 0, "a row already on disk"), ReportError);
    // Rows count from 0, so kMaxRows itself is already one past the last row. The same holds for
    // kMaxColumns below.
    EXPECT_THROW(w.writeText(XlsxWriter::kMaxRows, 0, "past the last row"), ReportError);
    EXPECT_THROW(w.writeNumber(6, XlsxWriter::kMaxColumns, 1), ReportError);
    EXPECT_THROW(w.writeNumber(6, -1, 1), ReportError);
    // The refused calls leave the writer usable: it still closes and saves the file.
    w.close();
    EXPECT_TRUE(QFileInfo::exists(file("order.xlsx")));
}

TEST_F(Xlsx, AbandonedOrUnwritableWorkbooks)
{
    {
        XlsxWriter w(file("abandoned.xlsx"), "S");
        w.writeText(0, 0, "x");
    } // not closed: nothing is written
    EXPECT_FALSE(QFileInfo::exists(file("abandoned.xlsx")));

    // A missing folder is not reported by the constructor or by writeText; the error comes from
    // close().
    XlsxWriter w(file("no/such/folder/x.xlsx"), "S");
    w.writeText(0, 0, "x");
    EXPECT_THROW(w.close(), ReportError);
}

TEST_F(Xlsx, FittedColumnsFollowTheirLongestText)
{
    const QString path = file("fit.xlsx");
    XlsxWriter w(path, "S");
    w.writeText(0, 0, "kısa");
    w.writeText(0, 1, QString(60, u'u'));
    w.writeText(1, 2, QString(60, u'u'));
    w.fitColumns(0, 1); // the third column stays as it is
    w.close();
    const report_test::Sheet s = report_test::readSheet(path);
    ASSERT_TRUE(s.ok);
    const QStringList cols = s.cols.split(' ', Qt::SkipEmptyParts);
    // Each entry is "column:width" with columns from 1. Two entries mean that the third column got
    // no width, though its text is just as long.
    ASSERT_EQ(cols.size(), 2);
    EXPECT_TRUE(cols[0].startsWith("1:"));
    EXPECT_LT(cols[0].section(':', 1).toDouble(), 10); // short texts keep the default width
    EXPECT_TRUE(cols[1].startsWith("2:"));
    EXPECT_GT(cols[1].section(':', 1).toDouble(), 60);
}

TEST_F(Xlsx, GridModelAsPlainTable)
{
    QStandardItemModel model(0, 3);
    model.setHorizontalHeaderLabels({"Kod", "Adı", "Tarih"});
    model.appendRow({new QStandardItem("007"), new QStandardItem("Çağrı"), new QStandardItem("01.02.2024")});
    model.appendRow({new QStandardItem("010"), new QStandardItem("Işıl"), new QStandardItem("")});
    // The list holds model columns in output order: A takes model column 2 and B takes column 0.
    // Column 1 is left out, so C1 must not exist.
    ModelTableSource source(model, {2, 0}); // the grid shows two columns, date first
    const QString path = file("grid.xlsx");
    writeTableXlsx(source, path, "Grid");
    const report_test::Sheet s = report_test::readSheet(path);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.text("A1"), "Tarih");
    EXPECT_EQ(s.text("B1"), "Kod");
    EXPECT_EQ(s.text("A2"), "01.02.2024");
    EXPECT_EQ(s.text("B2"), "007");
    EXPECT_EQ(s.text("B3"), "010");
    EXPECT_FALSE(s.has("C1"));
    // One header row and two model rows.
    EXPECT_EQ(s.lastRow(), 3);
}

TEST_F(Xlsx, RowBreaksFollowTheirRowsInSchemaOrder)
{
    struct Case {
        const char* name;
        QList<int> after; // rows (from 0) given, in the order given
        QString written;  // what <rowBreaks> holds; empty: no element
    };
    // The expected text starts with the number of breaks, given twice, followed by one id/16383/1
    // group per break. The id is the row counted from 1, so row 4 becomes 5. Rows 9, 2, 9 are
    // sorted and the repeat is dropped, leaving 3 and 10.
    const Case cases[] = {
        {"none", {}, ""},
        {"one", {4}, "1/1 5/16383/1"},
        {"first row", {0}, "1/1 1/16383/1"},
        {"unordered, repeated", {9, 2, 9}, "2/2 3/16383/1 10/16383/1"},
        {"after the last written row", {40}, "1/1 41/16383/1"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QString path = file(QString("breaks-%1.xlsx").arg(k.name));
        XlsxWriter w(path, "S");
        for (int row = 0; row < 12; ++row)
            w.writeText(row, 0, QString::number(row + 1));
        for (int row : k.after)
            w.setRowBreakAfter(row);
        w.close();
        const report_test::Sheet s = report_test::readSheet(path);
        ASSERT_TRUE(s.ok);
        EXPECT_EQ(s.rowBreaks, k.written);
        EXPECT_EQ(s.text("A12"), "12");
        if (k.written.isEmpty()) {
            EXPECT_FALSE(s.parts.contains("rowBreaks"));
            continue;
        }
        // The schema's order: the breaks come after the page's margins and set-up and header.
        const qsizetype at = s.parts.indexOf("rowBreaks");
        ASSERT_GE(at, 0) << s.parts.join(' ').toStdString();
        for (const char* before : {"sheetData", "pageMargins", "pageSetup", "headerFooter"})
            EXPECT_LT(s.parts.indexOf(before), at) << before << " " << s.parts.join(' ').toStdString();
        // indexOf gives -1 for a missing part, which would also pass the comparison above, so
        // these two are checked for being there.
        EXPECT_GE(s.parts.indexOf("sheetData"), 0);
        EXPECT_GE(s.parts.indexOf("pageMargins"), 0);
        for (const char* after : {"colBreaks", "drawing", "legacyDrawing", "tableParts", "extLst"})
            if (s.parts.contains(after)) {
                EXPECT_GT(s.parts.indexOf(after), at) << after;
            }
    }
}

TEST_F(Xlsx, RowBreaksOutsideTheSheetAreRefused)
{
    const QString path = file("bad-breaks.xlsx");
    XlsxWriter w(path, "S");
    w.writeText(0, 0, "x");
    EXPECT_THROW(w.setRowBreakAfter(-1), ReportError);
    // The last row has no row after it to start a new page with.
    EXPECT_THROW(w.setRowBreakAfter(XlsxWriter::kMaxRows - 1), ReportError);
    // Fills the sheet to its limit with the even rows 0 to 2044, which are written as 1, 3, 5 up
    // to 2045.
    for (int row = 0; row < XlsxWriter::kMaxRowBreaks; ++row)
        w.setRowBreakAfter(row * 2);
    EXPECT_NO_THROW(w.setRowBreakAfter(10)); // already there: not one more
    // Row 1 is not in the set yet, so it would be one break too many.
    EXPECT_THROW(w.setRowBreakAfter(1), ReportError);
    w.close();
    // The file is already written, so a later break could not reach it.
    EXPECT_THROW(w.setRowBreakAfter(3), ReportError);
    const report_test::Sheet s = report_test::readSheet(path);
    ASSERT_TRUE(s.ok);
    EXPECT_TRUE(s.rowBreaks.startsWith("1023/1023 1/16383/1 3/16383/1 5/16383/1"));
    EXPECT_TRUE(s.rowBreaks.endsWith(" 2045/16383/1"));
}
