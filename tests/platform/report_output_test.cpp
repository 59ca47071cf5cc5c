/*
 * Checks what a rendered report becomes on paper, on screen and in a spreadsheet. Each test
 * renders rows or a small hand-made layout into a PageModel, hands it to one output (PDF, printer,
 * preview window, xlsx or a painter) and reads the result back with report_test helpers or from
 * pixels. Expected totals and rows are worked out here from the input, not taken from the model.
 * The print dialogs are replaced by scripted ones or by overrides, so no test waits for a person.
 */
#include "common/money.h"
#include "platform/report/page_painter.h"
#include "platform/report/preview_window.h"
#include "platform/report/print_dialogs.h"
#include "platform/report/renderer.h"
#include "platform/report/report_sheet.h"
#include "platform/report/sample_list_report.h"
#include "platform/report/scripted_print_dialogs.h"
#include "platform/report_test_support.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>

using namespace report;

namespace {

// Turkish letters outside ASCII, put into the header's first text so that an output which loses or
// swaps one of them fails the text comparisons.
const QString kTurkish = QStringLiteral("ığüşöçİĞÜŞÖÇ");

// The date is fixed because the spreadsheet test looks for it as the text "Tarih: 17.05.2024";
// changing any value here changes texts expected further down.
HeaderInfo sampleHeader()
{
    QImage logo(60, 60, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    return {kTurkish + QStringLiteral(" Belediyesi"), QStringLiteral("Şükrü Ağaoğlu"), logo, QDate(2024, 5, 17)};
}

// Each test gets a fresh fixture and so a temporary folder of its own, which QTemporaryDir removes
// with its files when the fixture is destroyed.
class ReportOutput : public ::testing::Test {
protected:
    // The application object has to exist before a test touches fonts, printers or widgets. A
    // failed assertion here makes gtest skip the test body.
    void SetUp() override
    {
        testing_support::ensureQApplication();
        ASSERT_TRUE(dir_.isValid());
    }
    // Only builds a path and creates nothing, so a name with subfolders points into folders that
    // do not exist.
    QString file(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
};

// Gives 0 for empty text, so a PDF that could not be read shows up as a wrong page count.
int pdfPageCount(const QString& text)
{
    // pdftotext ends every page with a form feed.
    return int(text.count(QChar(u'\f')));
}

} // namespace

TEST_F(ReportOutput, PdfHoldsTheTurkishTextsAndTheTotals)
{
    // Sixty demo rows fill exactly two pages; the page counts in the tests that use them depend on
    // it.
    const QList<SampleListRow> rows = SampleListReport::demoRows(60);
    const PageModel m = SampleListReport(sampleHeader()).render(rows);
    const QString pdf = file("liste.pdf");
    writePdf(m, pdf);

    const QString text = report_test::pdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext could not read " << pdf.toStdString();
    EXPECT_EQ(pdfPageCount(text), 2);

    // Added up from the rows again, so the printed grand totals are compared with a sum the
    // renderer had no part in.
    Money amount, charge;
    for (const SampleListRow& r : rows) {
        amount += Money::fromUnits(r.amount);
        charge += Money::fromUnits(r.charge);
    }
    // The amount of the first row and the name of the last one stand for the detail lines: if
    // either end of the list were cut off, one of them would be missing.
    const QStringList expected = {
        kTurkish + " Belediyesi",
        "MAHALLE BAZINDA TAHAKKUK LİSTESİ",
        "User: Şükrü Ağaoğlu",
        "Sayfa No: 1",
        "Sayfa No: 2 / 2",
        "Tahakkuk Tutarı",
        "Mahalle: 0002 Gülbahçe",
        "Genel Toplam (60 kayıt)",
        amount.toDisplay(),
        charge.toDisplay(),
        Money::fromUnits(rows[0].amount).toDisplay(),
        rows[59].name,
    };
    for (const QString& t : expected)
        EXPECT_TRUE(text.contains(t)) << t.toStdString();
    // The codes keep their leading zeros on paper too.
    EXPECT_TRUE(text.contains(QRegularExpression("\\b007\\b")));
}

TEST_F(ReportOutput, PdfOfAnUnwritableFileRaises)
{
    // A report without rows still renders to a model, so the only thing left to fail is opening a
    // file in a folder that was never created.
    const PageModel m = SampleListReport(sampleHeader()).render({});
    EXPECT_THROW(writePdf(m, file("no/such/folder/x.pdf")), ReportError);
}

// Runs previewOrPrint over combinations of answer, moment of the printer set-up and acceptance,
// and checks the outcome together with its side effects: dialogs asked, previews opened, file
// written.
TEST_F(ReportOutput, OnizChoosesBetweenPreviewPrintAndNothing)
{
    const PageModel m = SampleListReport(sampleHeader()).render(SampleListReport::demoRows(60));
    struct Case {
        // "E" previews and "H" prints. Anything else, the lower-case "e" and the empty text
        // included, shows nothing.
        const char* oniz;
        // With First the set-up is asked before the answer matters, so even "" counts one call.
        // With OnlyBeforePrint it is asked only when printing, so "E" and "X" count none.
        PrinterSetUp setUp;
        // What the scripted set-up dialog answers. It has no effect where the dialog is not asked:
        // "E" with OnlyBeforePrint and false is still Previewed.
        bool accept;
        PrintOutcome outcome;
        int setUpCalls;
        int previews;
        bool printed;
    };
    const Case cases[] = {
        {"E", PrinterSetUp::First, true, PrintOutcome::Previewed, 1, 1, false},
        {"E", PrinterSetUp::First, false, PrintOutcome::Cancelled, 1, 0, false},
        {"H", PrinterSetUp::First, true, PrintOutcome::Printed, 1, 0, true},
        {"H", PrinterSetUp::First, false, PrintOutcome::Cancelled, 1, 0, false},
        {"", PrinterSetUp::First, true, PrintOutcome::NotShown, 1, 0, false},
        {"e", PrinterSetUp::First, true, PrintOutcome::NotShown, 1, 0, false},
        {"E", PrinterSetUp::OnlyBeforePrint, false, PrintOutcome::Previewed, 0, 1, false},
        {"H", PrinterSetUp::OnlyBeforePrint, true, PrintOutcome::Printed, 1, 0, true},
        {"H", PrinterSetUp::OnlyBeforePrint, false, PrintOutcome::Cancelled, 1, 0, false},
        {"X", PrinterSetUp::OnlyBeforePrint, true, PrintOutcome::NotShown, 0, 0, false},
    };
    int n = 0;
    // The dialogs are made anew for each case, so the call count and the list of previews start
    // from nothing every time.
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        ScriptedPrintDialogs dialogs; // installed for every print command while it lives
        dialogs.acceptSetUp = c.accept;
        // A file name of its own for each case keeps the existence check below from finding the
        // output of an earlier one. The counter moves on only here, after the trace has taken its
        // value.
        dialogs.printToFile = file(QString("printed%1.pdf").arg(n++));
        EXPECT_EQ(previewOrPrint(m, c.oniz, c.setUp), c.outcome);
        EXPECT_EQ(dialogs.setUpCalls, c.setUpCalls);
        // Has to stop the test on a mismatch, because the next check reads the first element.
        ASSERT_EQ(dialogs.previewed.size(), c.previews);
        if (c.previews) {
            EXPECT_EQ(dialogs.previewed[0].pages.size(), 2);
        }
        // Checked for the cancelled and previewed cases too: they must leave no file behind.
        EXPECT_EQ(QFileInfo::exists(dialogs.printToFile), c.printed);
        if (c.printed) {
            EXPECT_EQ(pdfPageCount(report_test::pdfText(dialogs.printToFile)), 2);
        }
    }
}

TEST_F(ReportOutput, PrintingHonoursThePageRangeChosenInTheDialog)
{
    const PageModel m = SampleListReport(sampleHeader()).render(SampleListReport::demoRows(60));
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, m);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file("second.pdf"));
    // Both calls are needed: the range mode makes the printer use the limits, and setFromTo counts
    // pages from 1, so 2 to 2 is the last page alone.
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 2);
    printPages(m, printer);
    const QString text = report_test::pdfText(file("second.pdf"));
    EXPECT_EQ(pdfPageCount(text), 1);
    // The printed page keeps its number and the total of the whole report, although the file holds
    // a single page.
    EXPECT_TRUE(text.contains("Sayfa No: 2 / 2"));
    EXPECT_FALSE(text.contains("Sayfa No: 1 / 2"));
}

TEST_F(ReportOutput, PreviewWindowPagesZoomsPrintsAndSaves)
{
    const QList<SampleListRow> rows = SampleListReport::demoRows(60);
    const PageModel m = SampleListReport(sampleHeader()).render(rows);

    // The real preview window, driven from the event loop it runs; a watchdog closes whatever
    // is still open so that a failure can never leave the test waiting.
    class Dialogs : public StandardPrintDialogs {
    public:
        QString pdf, xlsx, printed;
        // Stands in for the set-up dialog: it sends the output to a PDF file and returns true, as
        // if the user had accepted.
        bool setUpPrinter(QPrinter& printer) override
        {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printed);
            return true;
        }
        // The caption is the only thing that tells the two save commands apart; one without "PDF"
        // in it gets the spreadsheet path.
        QString saveFileName(const QString& caption, const QString&, const QString&) override
        {
            return caption.contains("PDF") ? pdf : xlsx;
        }
        // An error becomes a test failure instead of a message box, which would block the event
        // loop.
        void showError(const QString& text) override { ADD_FAILURE() << text.toStdString(); }
    } dialogs;
    dialogs.pdf = file("preview.pdf");
    dialogs.xlsx = file("preview.xlsx");
    dialogs.printed = file("preview-printed.pdf");

    // Set only after the last command has run, so a callback that never ran or returned early is
    // noticed after the preview ends.
    bool driven = false;
    // Queued before the preview opens, because previewOrPrint returns only when the window is
    // closed. The timer fires once the window's own event loop runs, and the captured locals
    // outlive that call.
    QTimer::singleShot(0, [&] {
        auto* window = dynamic_cast<PreviewWindow*>(QApplication::activeModalWidget());
        // Returning here leaves the window open if some other modal widget is in front; the
        // watchdog then ends the wait.
        if (!window) {
            ADD_FAILURE() << "no preview window";
            return;
        }
        EXPECT_EQ(window->pageCount(), 2);
        EXPECT_EQ(window->currentPage(), 0);
        EXPECT_FALSE(window->action("previousPage")->isEnabled());
        window->action("nextPage")->trigger();
        EXPECT_EQ(window->currentPage(), 1);
        EXPECT_FALSE(window->action("nextPage")->isEnabled());
        window->action("nextPage")->trigger(); // stays on the last page
        EXPECT_EQ(window->currentPage(), 1);
        window->action("firstPage")->trigger();
        EXPECT_EQ(window->currentPage(), 0);
        // Zooming in and out again must land on the starting value, so the steps may not drift.
        const double zoom = window->zoom();
        window->action("zoomIn")->trigger();
        EXPECT_GT(window->zoom(), zoom);
        window->action("zoomOut")->trigger();
        EXPECT_DOUBLE_EQ(window->zoom(), zoom);
        window->grab(); // paints the page at the current zoom
        window->action("savePdf")->trigger();
        window->action("saveSpreadsheet")->trigger();
        window->action("print")->trigger();
        driven = true;
        // Closing comes last because it ends the event loop that previewOrPrint is waiting in.
        window->action("close")->trigger();
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    // Twenty seconds is only the limit for a run that hangs; a normal run closes the window itself
    // long before.
    watchdog.start(20000);

    EXPECT_EQ(previewOrPrint(m, "E", PrinterSetUp::OnlyBeforePrint, dialogs), PrintOutcome::Previewed);
    EXPECT_TRUE(driven);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // The files are read only now, when the window is gone and every command has finished.
    EXPECT_EQ(pdfPageCount(report_test::pdfText(dialogs.pdf)), 2);
    EXPECT_EQ(pdfPageCount(report_test::pdfText(dialogs.printed)), 2);
    // The saved spreadsheet is the whole report, down to the grand total.
    const report_test::Sheet sheet = report_test::readSheet(dialogs.xlsx);
    ASSERT_TRUE(sheet.ok);
    // The last quarter takes 22 rows: its header, 20 rows and its totals. With the grand total in
    // the last row L, the totals stand in L - 1, the rows in L - 21 to L - 2 and the header in L -
    // 22.
    EXPECT_EQ(sheet.text("A" + QString::number(sheet.lastRow() - 22)), "Mahalle: " + rows[40].quarter);
    EXPECT_EQ(sheet.text("B" + QString::number(sheet.lastRow())), "Genel Toplam (60 kayıt)");
}

TEST_F(ReportOutput, SpreadsheetHoldsTheWholeReportReadOnce)
{
    const QList<SampleListRow> rows = SampleListReport::demoRows(60);
    const PageModel m = SampleListReport(sampleHeader()).render(rows);
    // Two pages and three quarters; the second page repeats the headers and, above the footer
    // of the quarter it continues, that quarter's header. The sheet reads all of it once.
    ASSERT_EQ(m.pages.size(), 2);
    const QList<PageItem> groupsOnSecondPage = m.named(1, "GRPBAS");
    // One is the repeated header of the quarter with rows 20 to 39, the other opens the quarter
    // that starts at row 40. Without this repetition the test would not show that the sheet drops
    // duplicates.
    ASSERT_EQ(groupsOnSecondPage.size(), 2);
    ASSERT_EQ(groupsOnSecondPage[0].text, "Mahalle: " + rows[39].quarter);
    ASSERT_EQ(rows[39].quarter, rows[20].quarter);

    const QString path = file("report.xlsx");
    writeReportXlsx(m, path);
    const report_test::Sheet sheet = report_test::readSheet(path);
    ASSERT_TRUE(sheet.ok);

    // The head: the column heads in one bold row, and every text of the page header and the
    // title once above it. Page numbers mean nothing without pages.
    const QStringList heads = {"Sicil No", "Adı Soyadı", "Yıl", "Tahakkuk Tutarı", "Gecikme Bedeli"};
    // Sheet rows count from 1, so 0 means that the heads have not been found yet.
    int headRow = 0;
    // Counts every cell text of the whole sheet, body included, so a head or title repeated at the
    // page break gives 2 instead of 1.
    QHash<QString, int> seen;
    QHash<QString, int> firstSeen;
    for (int r = 1; r <= sheet.lastRow(); ++r) {
        if (sheet.row(r) == heads && headRow == 0)
            headRow = r;
        for (const QString& text : sheet.row(r)) {
            EXPECT_FALSE(text.contains("Sayfa")) << r;
            // The count is still 0 at the first meeting, which is when the row is noted; later
            // meetings only raise it.
            if (!seen[text]++)
                firstSeen[text] = r;
        }
    }
    ASSERT_GT(headRow, 1);
    for (int c = 1; c <= heads.size(); ++c)
        EXPECT_TRUE(sheet.bold(report_test::cellRef(headRow, c)));
    // Works on a copy, since heads itself must keep its five entries for the comparisons above.
    const QStringList once = QStringList(heads)
                             << kTurkish + " Belediyesi" << "MAHALLE BAZINDA TAHAKKUK LİSTESİ"
                             << "User: Şükrü Ağaoğlu" << "Tarih: 17.05.2024"
                             << "Listede her mahallenin tahakkukları ve gecikme bedelleri toplanır.";
    for (const QString& text : once) {
        EXPECT_EQ(seen.value(text), 1) << text.toStdString();
        EXPECT_LE(firstSeen.value(text), headRow) << text.toStdString();
    }

    // The body, worked out from the rows: each quarter's header, its rows and its totals, then
    // the grand total as the last row. Amounts are numbers (qint64 here), texts are texts, an
    // invalid value is a cell that must not be there.
    struct Line {
        bool bold;
        // An entry's position is its column and its type decides the check: qint64 is a number
        // cell, a string is a text cell, and an invalid value marks a gap.
        QVariantList cells;
    };
    QList<Line> body;
    qint64 totalAmount = 0, totalCharge = 0;
    // The loop has no step of its own: the inner loop moves i past the quarter. It always takes at
    // least one row, because the quarter's name was read from row i.
    for (qsizetype i = 0; i < rows.size();) {
        const QString quarter = rows[i].quarter;
        body.append({true, {"Mahalle: " + quarter}});
        qint64 amount = 0, charge = 0;
        int count = 0;
        for (; i < rows.size() && rows[i].quarter == quarter; ++i, ++count) {
            const SampleListRow& r = rows[i];
            // The year is turned into text because the sheet is expected to hold it as text, while
            // the two amounts stay qint64 and are checked as numbers.
            body.append({false, {r.code, r.name, QString::number(r.year), r.amount, r.charge}});
            amount += r.amount;
            charge += r.charge;
        }
        body.append({true, {QVariant(), QString("Mahalle Toplamı (%1 kayıt)").arg(count), QVariant(), amount, charge}});
        totalAmount += amount;
        totalCharge += charge;
    }
    body.append({true, {QVariant(), QString("Genel Toplam (%1 kayıt)").arg(rows.size()), QVariant(), totalAmount,
                        totalCharge}});
    // Three quarters of a header, 20 rows and a totals line make 66 lines, and the grand total
    // makes 67.
    ASSERT_EQ(body.size(), 3 * 22 + 1);

    // The body starts directly under the heads and nothing follows the grand total, so a blank or
    // extra row fails here.
    ASSERT_EQ(sheet.lastRow(), headRow + body.size());
    for (int k = 0; k < body.size(); ++k) {
        const int r = headRow + 1 + k;
        SCOPED_TRACE(r);
        EXPECT_EQ(sheet.row(r).size(), body[k].cells.size());
        for (int c = 0; c < body[k].cells.size(); ++c) {
            const QString ref = report_test::cellRef(r, c + 1);
            const QVariant& want = body[k].cells[c];
            if (!want.isValid()) {
                // The cell must be absent, not merely empty; the row's text list alone would not
                // show the difference.
                EXPECT_FALSE(sheet.has(ref)) << ref.toStdString();
                continue;
            }
            ASSERT_TRUE(sheet.has(ref)) << ref.toStdString();
            EXPECT_EQ(sheet.bold(ref), body[k].bold) << ref.toStdString();
            if (want.typeId() == QMetaType::LongLong) {
                EXPECT_EQ(sheet.cells[ref].type, "") << ref.toStdString();
                EXPECT_EQ(sheet.numberFormat(ref), "#,##0.00") << ref.toStdString();
                // The cell holds whole currency, the rows hold ten-thousandths: 1234.56 times
                // 10000 gives 12345600. Rounding takes away the error of the floating-point value.
                EXPECT_EQ(qRound64(sheet.text(ref).toDouble() * 10000), want.toLongLong()) << ref.toStdString();
            } else {
                EXPECT_EQ(sheet.cells[ref].type, "inlineStr") << ref.toStdString();
                EXPECT_EQ(sheet.text(ref), want.toString()) << ref.toStdString();
            }
        }
    }
}

TEST_F(ReportOutput, SpreadsheetTextsStandInTheColumnsTheyArePrintedUnder)
{
    // The detail band makes three columns starting at 0, 50 and 100 mm; the summary's labels
    // of each case must land as the rows given (A first).
    const auto left = Qt::AlignLeft | Qt::AlignVCenter;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    const auto centre = Qt::AlignCenter;
    struct Label {
        // Left, top, width and height; the horizontal edges decide the column, the vertical extent
        // decides the line.
        QRectF mm;
        Qt::Alignment align;
        QString text;
    };
    struct Case {
        const char* what;
        QList<Label> labels;
        QList<QStringList> rows;
    };
    // Left-aligned text goes by its left edge, centred text by its middle (0 to 140 gives 70, the
    // second column) and right-aligned text by its right edge. An edge of exactly 50 still belongs
    // to the first column. In the taken-column case "b" starts at 20, inside the first column that
    // "a" holds, so it moves to the second. Heights 0 to 10 and 3 to 7 overlap and share a line; 0
    // to 5 and 5 to 10 only touch and make two.
    const Case cases[] = {
        {"left edge on a column", {{{50, 0, 30, 5}, left, "x"}}, {{"", "x"}}},
        {"left edge a hair before a column", {{{49.8, 0, 30, 5}, left, "x"}}, {{"", "x"}}},
        {"wide, left aligned", {{{0, 0, 140, 5}, left, "x"}}, {{"x"}}},
        {"wide, centred", {{{0, 0, 140, 5}, centre, "x"}}, {{"", "x"}}},
        {"right aligned, ending in the last column", {{{60, 0, 80, 5}, right, "x"}}, {{"", "", "x"}}},
        {"right aligned, ending where the next column starts", {{{0, 0, 50, 5}, right, "x"}}, {{"x"}}},
        {"a taken column sends the text on to the right",
         {{{0, 0, 20, 5}, left, "a"}, {{20, 0, 20, 5}, left, "b"}, {{100, 0, 40, 5}, right, "c"}},
         {{"a", "b", "c"}}},
        {"past the last column", {{{100, 0, 40, 5}, right, "a"}, {{120, 0, 10, 5}, left, "b"}}, {{"", "", "a", "b"}}},
        {"side by side at different heights: one line",
         {{{0, 0, 40, 10}, left, "a"}, {{100, 3, 40, 4}, right, "b"}},
         {{"a", "", "b"}}},
        {"one above the other: two lines", {{{0, 0, 40, 5}, left, "a"}, {{50, 5, 40, 5}, left, "b"}}, {{"a"}, {"", "b"}}},
        {"empty texts take no row", {{{0, 0, 40, 5}, left, ""}, {{0, 6, 40, 5}, left, "b"}}, {{"b"}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Layout l;
        l.fields = {"N", "T", "A"};
        l.detail = Band(5)
                       .add(Item::field({0, 0, 40, 5}, "N"))
                       .add(Item::field({50, 0, 40, 5}, "T"))
                       .add(Item::amount({100, 0, 40, 5}, "A"));
        Band summary(20);
        for (const Label& label : c.labels)
            summary.add(Item::label(label.mm, label.text, defaultFont(), label.align));
        l.summary = summary;
        const QString path = file(QString("columns%1.xlsx").arg(n++));
        // One detail row is enough to set the columns; its amount of 12345600 must read 1234.56 in
        // the sheet.
        writeReportXlsx(Renderer::render(l, {{"n", "t", 12345600}}), path);

        const report_test::Sheet sheet = report_test::readSheet(path);
        ASSERT_TRUE(sheet.ok);
        EXPECT_EQ(sheet.row(1), QStringList({"n", "t", "1234.56"}));
        // The layout has no headers, so the detail row is row 1 and the summary's lines start at
        // row 2.
        ASSERT_EQ(sheet.lastRow(), 1 + c.rows.size());
        for (int r = 0; r < c.rows.size(); ++r)
            EXPECT_EQ(sheet.row(2 + r), c.rows[r]) << r;
    }
}

TEST_F(ReportOutput, SpreadsheetLeavesOutWhatOnlyPagesMean)
{
    // Page numbers, page sums and sums carried over from earlier pages go; the page footer's
    // other texts come once, at the very end, after the summary.
    Layout l;
    l.fields = {"N", "A"};
    l.pageHeader = Band(10)
                       .add(Item::label({0, 0, 40, 5}, "BAŞLIK"))
                       .add(Item::pageNumber({50, 0, 40, 5}, "Sayfa %1"))
                       .add(Item::sum({100, 0, 40, 5}, "A").named("DEVREDEN"));
    l.columnHeader = Band(6).add(Item::label({0, 0, 40, 5}, "Adı")).add(Item::label({100, 0, 40, 5}, "Tutar"));
    // At 10 mm a row, sixty rows need 600 mm of height, which spreads them over several pages and
    // makes the headers and footers repeat.
    l.detail = Band(10).add(Item::field({0, 0, 40, 10}, "N")).add(Item::amount({100, 0, 40, 10}, "A"));
    l.summary = Band(10).add(Item::sum({100, 0, 40, 10}, "A").named("TOPLAM"));
    l.pageFooter = Band(10)
                       .add(Item::label({0, 0, 40, 5}, "Düzenleyen"))
                       .add(Item::pageNumber({50, 0, 40, 5}, "%1 / %2"))
                       .add(Item::sum({100, 0, 40, 5}, "A").named("SAYFATOPLAMI"))
                       .add(Item::count({0, 5, 40, 5}, "%1 kayıt", defaultFont(), Qt::AlignLeft, SumScope::Page));
    QList<QVariantList> rows;
    // Row i is worth i + 1 in whole currency, so the amounts read 1 to 60 and add up to 60 * 61 /
    // 2 = 1830.
    for (int i = 0; i < 60; ++i)
        rows.append({QString("N%1").arg(i), qint64(10000 * (i + 1))});
    const PageModel m = Renderer::render(l, rows);
    ASSERT_GE(m.pages.size(), 3);

    const QString path = file("pages.xlsx");
    writeReportXlsx(m, path);
    const report_test::Sheet sheet = report_test::readSheet(path);
    ASSERT_TRUE(sheet.ok);
    // Two header rows, sixty detail rows, the summary and the one footer text that is kept: 64 in
    // all.
    ASSERT_EQ(sheet.lastRow(), 2 + 60 + 1 + 1);
    EXPECT_EQ(sheet.row(1), QStringList({"BAŞLIK"}));
    EXPECT_EQ(sheet.row(2), QStringList({"Adı", "Tutar"}));
    for (int i = 0; i < 60; ++i) {
        EXPECT_EQ(sheet.text(report_test::cellRef(3 + i, 1)), QString("N%1").arg(i));
        EXPECT_EQ(sheet.text(report_test::cellRef(3 + i, 2)).toInt(), i + 1);
    }
    EXPECT_EQ(sheet.row(63), QStringList({"", "1830"}));
    EXPECT_EQ(sheet.row(64), QStringList({"Düzenleyen"}));
}

TEST_F(ReportOutput, PreviewShowsWhitePaperOnGreyAndEveryCommandOnItsToolbar)
{
    const PageModel m = SampleListReport(sampleHeader()).render(SampleListReport::demoRows(60));
    QPrinter printer;
    ScriptedPrintDialogs dialogs;
    // The style belongs to the whole application, so the one in use is remembered and put back
    // after the loop for the tests that follow.
    const QString appStyle = QApplication::style()->name();
    // The list of styles depends on the platform and its plugins; size hints and colours differ
    // between them, so each one is tried.
    for (const QString& styleName : QStyleFactory::keys()) {
        SCOPED_TRACE(styleName.toStdString());
        QApplication::setStyle(styleName);
        // Built after the style is set, so that its first size and its toolbar are worked out with
        // that style.
        PreviewWindow window(m, printer, dialogs);
        // At half size the page is narrower than the view, which leaves grey beside it to be
        // looked at.
        window.setZoom(0.5);
        window.show();
        QApplication::processEvents();

        // The toolbar fits the window's first size: no command behind the overflow arrow.
        auto* toolbar = window.findChild<QToolBar*>();
        ASSERT_NE(toolbar, nullptr);
        EXPECT_LE(toolbar->sizeHint().width(), window.width());
        EXPECT_LE(window.width(), 900);
        int commands = 0;
        for (QAction* action : toolbar->actions()) {
            QWidget* button = toolbar->widgetForAction(action);
            if (action->isSeparator() || !button)
                continue;
            ++commands;
            EXPECT_TRUE(button->isVisible()) << action->objectName().toStdString();
            EXPECT_TRUE(toolbar->rect().contains(button->geometry())) << action->objectName().toStdString();
        }
        EXPECT_EQ(commands, 12); // eleven commands and the page label
        // This is the object name Qt gives a toolbar's overflow button. It may not exist at all,
        // and that is fine too.
        if (auto* more = toolbar->findChild<QToolButton*>("qt_toolbar_ext_button")) {
            EXPECT_FALSE(more->isVisible());
        }

        // White paper, even in its margins where nothing is printed; grey around it.
        auto* scroll = window.findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        QWidget* canvas = scroll->widget();
        const QImage shot = window.grab().toImage();
        // Halfway down and 5/210 of the width in from the left edge: 5 mm on paper 210 mm wide,
        // inside the margin.
        const QPoint paper = canvas->mapTo(&window, QPoint(canvas->width() * 5 / 210, canvas->height() / 2));
        const QPoint corner = canvas->mapTo(&window, QPoint(1, 1));
        const QPoint beside = canvas->mapTo(&window, QPoint(-10, canvas->height() / 2));
        // The grey sample lies 10 pixels left of the page, so there has to be more room than that
        // or the point would fall outside the view.
        ASSERT_GT(canvas->x(), 10);
        EXPECT_EQ(QColor(shot.pixel(paper)), QColor(Qt::white));
        EXPECT_EQ(QColor(shot.pixel(corner)), QColor(Qt::white));
        const QColor grey = shot.pixel(beside);
        // Nearly equal red, green and blue make a neutral grey of any shade; the two lightness
        // limits then rule out near white and near black.
        EXPECT_LE(std::max({grey.red(), grey.green(), grey.blue()}) - std::min({grey.red(), grey.green(), grey.blue()}), 8);
        EXPECT_LT(grey.lightness(), 224);
        EXPECT_GT(grey.lightness(), 64);
    }
    QApplication::setStyle(appStyle);
}

TEST_F(ReportOutput, PaintedPageScalesWithTheDevice)
{
    // The same page painted at two resolutions puts its ink at the same place on the paper:
    // fonts follow the millimetre scale, not the device's own resolution.
    Layout l;
    l.fields = {"X"};
    QFont big = defaultFont();
    big.setPointSizeF(40);
    l.title = Band(30).add(Item::label(QRectF(50, 5, 100, 20), "WWWW", big));
    const PageModel m = Renderer::render(l, {});

    // Paints the page at the given resolution and returns the rectangle around its dark pixels in
    // millimetres, so results from different resolutions can be compared directly.
    auto inkBox = [&](int dpi) {
        const double dotsPerMm = dpi / 25.4;
        QImage image(QSizeF(m.paperMm() * dotsPerMm).toSize(), QImage::Format_RGB32);
        // The image is given its real resolution (72 dpi is about 2835 dots a metre), so a font
        // sized by the device as well as by the scale would come out wrong.
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        image.fill(Qt::white);
        QPainter painter(&image);
        paintPage(painter, m, 0, dotsPerMm);
        // The painter has to let go of the image before its pixels are read.
        painter.end();
        QRect box;
        // The title is near the top, so the upper quarter is enough to search. The box starts null
        // and grows by each dark pixel; a blank page leaves it empty.
        for (int y = 0; y < image.height() / 4; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    box |= QRect(x, y, 1, 1);
        return QRectF(box.x() / dotsPerMm, box.y() / dotsPerMm, box.width() / dotsPerMm, box.height() / dotsPerMm);
    };
    const QRectF at72 = inkBox(72);
    const QRectF at200 = inkBox(200);
    ASSERT_FALSE(at72.isEmpty());
    // A dot at 72 dpi is about 0.35 mm, so the tolerance is some four dots, enough for rounding
    // and font hinting at the low resolution.
    EXPECT_NEAR(at72.width(), at200.width(), 1.5);
    EXPECT_NEAR(at72.left(), at200.left(), 1.0);
    EXPECT_NEAR(at72.top(), at200.top(), 1.0);
    // Four 40 pt letters are far wider than 20 mm: the font really has its paper size.
    EXPECT_GT(at200.width(), 40);
    // The limit lies 10 mm to the right of the label's own x of 50, less half a millimetre, which
    // is about four dots at 200 dpi.
    EXPECT_GE(at200.left(), 60 - 0.5);
}
