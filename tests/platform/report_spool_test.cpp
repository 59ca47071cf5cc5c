/*
 * Checks that a report sent page by page to a temporary file shows, prints and saves the same as
 * one held whole in memory. streamInto() renders spoolRows() with spoolLayout() into a sink, while
 * Renderer::render makes the same report as one PageModel to compare with. The tests also follow
 * the life of the file, which must be gone once its spool is destroyed or its preview is closed,
 * aborted or dropped. The fixture gives each test a spool folder of its own, so a leftover file
 * shows when that folder is listed.
 */
#include "platform/report/page_painter.h"
#include "platform/report/page_spool.h"
#include "platform/report/preview_window.h"
#include "platform/report/renderer.h"
#include "platform/report/report_sheet.h"
#include "report_test_support.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

using namespace report;

namespace {

// Groups repeating their headers on new pages, group, page and report sums, a page footer with
// the page number: pages of unequal content, so that a page read back from the wrong place
// shows.
Layout spoolLayout()
{
    Layout l;
    l.documentTitle = "BİRİKTİRME DENEMESİ";
    l.fields = {"G", "NAME", "AMT"};
    l.pageHeader = Band(20).add(Item::label(QRectF(0, 2, 50, 5), "Sayfa başı").named("PH"))
                       .add(Item::sum(QRectF(100, 2, 40, 5), "AMT").named("CARRIED"));
    l.title = Band(10).add(Item::label(QRectF(5, 1, 50, 5), "BAŞLIK").named("T"));
    l.columnHeader = Band(8).add(Item::label(QRectF(0, 0, 40, 8), "Adı").named("CH"));
    Group g;
    g.keyFields = {"G"};
    g.repeatHeaderOnNewPage = true;
    g.header = Band(6).add(Item::field(QRectF(0, 0, 40, 6), "G").named("GH"));
    g.footer = Band(6).add(Item::sum(QRectF(100, 0, 40, 6), "AMT").named("GSUM"));
    l.groups = {g};
    l.detail = Band(10)
                   .add(Item::field(QRectF(0, 0, 90, 10), "NAME").named("NAME"))
                   .add(Item::amount(QRectF(100, 0, 40, 10), "AMT").named("AMT"));
    l.summary = Band(10).add(Item::sum(QRectF(100, 0, 40, 10), "AMT").named("TOTAL"));
    // The pattern has the page's own number but no page count: a streamed page leaves the renderer
    // before the last row is in, when the count is not yet known.
    l.pageFooter = Band(10)
                       .add(Item::pageNumber(QRectF(0, 0, 40, 10), "Sayfa %1").named("PF"))
                       .add(Item::sum(QRectF(100, 0, 40, 10), "AMT").named("PAGESUM"));
    return l;
}

// The group number i / 7 + i / 29 only ever grows, so no key comes back later, but group sizes
// differ: row 28 is alone in G4, as row 29 already gives 4 + 1 = 5. Each amount is different,
// which makes a mixed-up row visible, and the names carry letters outside ASCII.
QList<QVariantList> spoolRows(int count)
{
    QList<QVariantList> result;
    for (int i = 0; i < count; ++i)
        result.append({QString("G%1").arg(i / 7 + i / 29), QString("Satır %1 ğüşıöç").arg(i), qint64(1000 * i + 37)});
    return result;
}

// Streams the rows into `sink`; the model finish() returns (no pages when streamed).
PageModel streamInto(const PageSink& sink, int rows, int stopAfter = -1)
{
    // The sink has to be set before the first row, as pages are handed over while rows still come
    // in.
    Renderer r(spoolLayout());
    EXPECT_TRUE(r.streamPagesTo(sink));
    const QList<QVariantList> data = spoolRows(rows);
    for (int i = 0; i < data.size(); ++i) {
        // Exactly stopAfter rows have been added here, and finish() is not called, so the last
        // page begun is not completed. The default -1 matches no row.
        if (i == stopAfter)
            return {};
        r.addRow(data[i]);
    }
    return r.finish();
}

// Reads the pages in the given order, so a page may be asked for repeatedly and out of sequence.
// Each read gives a model with a single page, hence index 0 there against p in the whole model. A
// failed ASSERT leaves only this helper; the calling test goes on.
void expectSamePages(const PageSource& got, const PageModel& want, const QList<int>& order)
{
    ASSERT_EQ(got.pageCount(), want.pages.size());
    EXPECT_EQ(got.document().title, want.title);
    EXPECT_EQ(got.document().pageSize, want.pageSize);
    EXPECT_EQ(got.document().orientation, want.orientation);
    ASSERT_EQ(got.document().sources.size(), want.sources.size());
    for (int s = 0; s < want.sources.size(); ++s)
        EXPECT_EQ(got.document().sources[s].name, want.sources[s].name);
    for (const int p : order) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const PageModel one = got.page(p);
        ASSERT_EQ(one.pages.size(), 1);
        const Page& g = one.pages[0];
        const Page& w = want.pages[p];
        ASSERT_EQ(g.items.size(), w.items.size());
        for (int i = 0; i < w.items.size(); ++i) {
            EXPECT_EQ(g.items[i].rect, w.items[i].rect);
            EXPECT_EQ(g.items[i].text, w.items[i].text);
            EXPECT_EQ(g.items[i].units, w.items[i].units);
            EXPECT_EQ(g.items[i].row, w.items[i].row);
            EXPECT_EQ(g.items[i].source, w.items[i].source);
        }
        ASSERT_EQ(g.bands.size(), w.bands.size());
        for (int b = 0; b < w.bands.size(); ++b) {
            EXPECT_EQ(g.bands[b].kind, w.bands[b].kind);
            EXPECT_EQ(g.bands[b].groupLevel, w.bands[b].groupLevel);
            EXPECT_EQ(g.bands[b].firstItem, w.bands[b].firstItem);
            EXPECT_EQ(g.bands[b].itemCount, w.bands[b].itemCount);
            EXPECT_EQ(g.bands[b].repeated, w.bands[b].repeated);
        }
        // The texts as a page of the whole model reads them.
        EXPECT_EQ(one.texts(0), want.texts(p));
    }
}

// Forward, backward, and jumping about: pages come from the file and from the few kept.
QList<int> readingOrder(int pages)
{
    QList<int> order;
    for (int p = 0; p < pages; ++p)
        order << p;
    for (int p = pages - 1; p >= 0; --p)
        order << p;
    // Takes pages from both ends in turn. With 4 pages this part adds 3, 0, 0, 3, so the same page
    // is also asked for twice running.
    for (int p = 0; p < pages; p += 3)
        order << (pages - 1 - p) << p;
    return order;
}

QStringList spoolFiles(const QString& folder)
{
    return QDir(folder).entryList({"zerpa-preview-*"}, QDir::Files);
}

// The spool folder is a setting shared by the whole program. SetUp keeps the previous one and
// TearDown puts it back, which happens before the QTemporaryDir member is destroyed and deletes
// the folder.
class ReportSpool : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::ensureQApplication();
        ASSERT_TRUE(folder.isValid());
        previousFolder = setSpoolFolder(folder.path());
    }
    void TearDown() override { setSpoolFolder(previousFolder); }
    QString file(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    QString previousFolder;
};

} // namespace

// Each row count is read back twice, from the spool and from a MemoryPageSource, so both kinds of
// source are held to the same pages. The spool's finish() comes after the renderer's, which hands
// over the last page. An index one past the end must throw.
TEST_F(ReportSpool, SpooledPagesReadBackAsThePagesOfTheWholeModel)
{
    // One page, a page just over, several pages with groups broken across them.
    for (const int rows : {0, 1, 23, 97}) {
        SCOPED_TRACE(std::to_string(rows) + " rows");
        const PageModel whole = Renderer::render(spoolLayout(), spoolRows(rows));
        PageSpool spool;
        const PageModel rest = streamInto(spool.sink(), rows);
        EXPECT_TRUE(rest.pages.isEmpty());
        spool.finish();
        expectSamePages(spool, whole, readingOrder(int(whole.pages.size())));
        expectSamePages(MemoryPageSource(whole), whole, readingOrder(int(whole.pages.size())));
        EXPECT_THROW(spool.page(int(whole.pages.size())), ReportError);
    }
}

TEST_F(ReportSpool, TheSpoolFileIsOnDiskWhileItLivesAndGoneAfter)
{
    QString path;
    {
        PageSpool spool;
        streamInto(spool.sink(), 60);
        spool.finish();
        path = spool.fileName();
        EXPECT_TRUE(path.startsWith(folder.path()));
        EXPECT_TRUE(QFile::exists(path));
        EXPECT_GT(QFileInfo(path).size(), 0);
        EXPECT_EQ(QFileInfo(path).size(), spool.bytesWritten());
        EXPECT_GE(spool.pageCount(), 3);
        // A spool damaged on the disk says so rather than showing a wrong page.
        QFile damage(path);
        ASSERT_TRUE(damage.open(QIODevice::ReadWrite));
        damage.seek(damage.size() - 64); // inside the last page
        // The overwritten bytes keep the file's length, so the damage has to be noticed from the
        // content. Page 0 lies outside them and must still be readable.
        damage.write(QByteArray(64, '\xff'));
        damage.close();
        EXPECT_THROW(spool.page(spool.pageCount() - 1), ReportError);
        EXPECT_NO_THROW(spool.page(0));
    }
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(spoolFiles(folder.path()).isEmpty());
}

TEST_F(ReportSpool, PreviewFromTheSpoolShowsPrintsAndSavesAsTheWholeModel)
{
    const int rows = 70;
    const PageModel whole = Renderer::render(spoolLayout(), spoolRows(rows));
    ASSERT_GE(whole.pages.size(), 3);
    writePdf(whole, file("whole.pdf"));
    writeReportXlsx(whole, file("whole.xlsx"));

    // The real preview window over the spool, driven from its own event loop.
    class Dialogs : public StandardPrintDialogs {
    public:
        QString pdf, xlsx, printed;
        bool setUpPrinter(QPrinter& printer) override
        {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printed);
            return true;
        }
        QString saveFileName(const QString& caption, const QString&, const QString&) override
        {
            return caption.contains("PDF") ? pdf : xlsx;
        }
        void showError(const QString& text) override { ADD_FAILURE() << text.toStdString(); }
    } dialogs;
    dialogs.pdf = file("spooled.pdf");
    dialogs.xlsx = file("spooled.xlsx");
    dialogs.printed = file("spooled-printed.pdf");

    SpooledPreview preview(spoolLayout(), dialogs);
    ASSERT_TRUE(preview.setUp());
    streamInto(preview.sink(), rows);
    const QString spoolPath = preview.spool()->fileName();
    ASSERT_TRUE(QFile::exists(spoolPath));

    // Set only after all the actions have run, so it stays false if the window never appeared or
    // the steps broke off early.
    bool driven = false;
    // Queued before preview.show(), which does not return until the window closes; the timer fires
    // inside that window's event loop. Closing has to be the last step, since it ends the loop.
    QTimer::singleShot(0, [&] {
        auto* window = dynamic_cast<PreviewWindow*>(QApplication::activeModalWidget());
        if (!window) {
            ADD_FAILURE() << "no preview window";
            return;
        }
        EXPECT_TRUE(QFile::exists(spoolPath));
        EXPECT_EQ(window->pageCount(), whole.pages.size());
        window->action("lastPage")->trigger();
        EXPECT_EQ(window->currentPage(), whole.pages.size() - 1);
        // Rendering the window into a pixmap makes it paint the current page.
        window->grab();
        window->action("previousPage")->trigger();
        window->grab();
        window->action("savePdf")->trigger();
        window->action("saveSpreadsheet")->trigger();
        window->action("print")->trigger();
        driven = true;
        window->action("close")->trigger();
    });
    // If the steps above never reach the close action, this closes the window after 20 seconds, so
    // show() returns and the test fails instead of hanging.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    watchdog.start(20000);
    preview.show();
    EXPECT_TRUE(driven);

    // The preview closed: its spool is gone.
    EXPECT_FALSE(QFile::exists(spoolPath));
    EXPECT_TRUE(spoolFiles(folder.path()).isEmpty());
    // The extracted text is compared rather than the files, as a PDF can carry its time of
    // creation. Finding row 69, the last of 70, first shows that the text is not empty or cut
    // short.
    const QString want = report_test::pdfText(file("whole.pdf"));
    ASSERT_TRUE(want.contains("Satır 69"));
    EXPECT_EQ(report_test::pdfText(dialogs.pdf), want);
    EXPECT_EQ(report_test::pdfText(dialogs.printed), want);
    const QByteArray sheet = report_test::zipMember(file("whole.xlsx"), "xl/worksheets/sheet1.xml");
    ASSERT_FALSE(sheet.isEmpty());
    EXPECT_EQ(report_test::zipMember(dialogs.xlsx, "xl/worksheets/sheet1.xml"), sheet);
}

// The file has to go on three paths: through abort() while the preview object still lives, through
// its destructor alone, and after a normal show(). Only the last may reach the dialogs.
TEST_F(ReportSpool, AStoppedOrFailedRunLeavesNoSpoolAndShowsNothing)
{
    struct Dialogs : PrintDialogs {
        int previews = 0;
        bool setUpPrinter(QPrinter&) override { return true; }
        void preview(const PageModel&, QPrinter&) override { ++previews; }
        QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
        void showError(const QString&) override {}
    } dialogs;

    // Stopped while rows are still read: the pages so far were on disk, and are gone.
    {
        SpooledPreview preview(spoolLayout(), dialogs);
        ASSERT_TRUE(preview.setUp());
        // Stops after 50 of the 80 rows, late enough for at least two full pages to have reached
        // the spool.
        streamInto(preview.sink(), 80, 50);
        ASSERT_GE(preview.spool()->pageCount(), 2);
        EXPECT_EQ(spoolFiles(folder.path()).size(), 1);
        preview.abort();
        EXPECT_TRUE(spoolFiles(folder.path()).isEmpty());
    }
    // Gone without show(), as when a row fails to be read.
    {
        SpooledPreview preview(spoolLayout(), dialogs);
        ASSERT_TRUE(preview.setUp());
        streamInto(preview.sink(), 80, 50);
        EXPECT_EQ(spoolFiles(folder.path()).size(), 1);
    }
    EXPECT_TRUE(spoolFiles(folder.path()).isEmpty());
    EXPECT_EQ(dialogs.previews, 0);

    // A whole run for comparison: dialogs without a window of their own see the whole document.
    {
        // These dialogs override preview() for a PageModel, so the spooled pages must reach them
        // as one model, in a single call.
        SpooledPreview preview(spoolLayout(), dialogs);
        ASSERT_TRUE(preview.setUp());
        streamInto(preview.sink(), 80);
        preview.show();
    }
    EXPECT_EQ(dialogs.previews, 1);
    EXPECT_TRUE(spoolFiles(folder.path()).isEmpty());
}

// H prints, E previews and X does neither. With PrinterSetUp::First a refused printer dialog ends
// in Cancelled, while X with OnlyBeforePrint gives NotShown although the dialogs would refuse,
// since nothing is to be printed.
TEST_F(ReportSpool, OnizChoosesBetweenPreviewAndPrintForASource)
{
    const PageModel whole = Renderer::render(spoolLayout(), spoolRows(50));
    writePdf(whole, file("whole.pdf"));
    PageSpool spool;
    streamInto(spool.sink(), 50);
    spool.finish();

    struct Dialogs : PrintDialogs {
        QString printed;
        bool accept = true;
        QList<PageModel> shown;
        bool setUpPrinter(QPrinter& printer) override
        {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printed);
            return accept;
        }
        void preview(const PageModel& model, QPrinter&) override { shown.append(model); }
        QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
        void showError(const QString&) override {}
    } dialogs;
    dialogs.printed = file("printed.pdf");

    EXPECT_EQ(previewOrPrint(spool, "H", PrinterSetUp::First, dialogs), PrintOutcome::Printed);
    EXPECT_EQ(report_test::pdfText(dialogs.printed), report_test::pdfText(file("whole.pdf")));
    EXPECT_TRUE(dialogs.shown.isEmpty());

    EXPECT_EQ(previewOrPrint(spool, "E", PrinterSetUp::First, dialogs), PrintOutcome::Previewed);
    ASSERT_EQ(dialogs.shown.size(), 1);
    expectSamePages(MemoryPageSource(dialogs.shown[0]), whole, readingOrder(int(whole.pages.size())));

    // Clears away the first print, so the later check for the file speaks only of the last two
    // calls. setUpPrinter() sets the output name even when it refuses, so a print made in spite of
    // the refusal would leave the file there again.
    QFile::remove(dialogs.printed);
    dialogs.accept = false;
    EXPECT_EQ(previewOrPrint(spool, "H", PrinterSetUp::First, dialogs), PrintOutcome::Cancelled);
    EXPECT_EQ(previewOrPrint(spool, "X", PrinterSetUp::OnlyBeforePrint, dialogs), PrintOutcome::NotShown);
    EXPECT_FALSE(QFile::exists(dialogs.printed));
    EXPECT_EQ(dialogs.shown.size(), 1);
}
