/*
 * Checks that a report handed out page by page equals the one built as a whole model, first in
 * memory and then as PDF text. Most tests share one layout and one row generator, so whole and
 * streamed runs get identical input. In a streamed run the sink is attached first, then the rows
 * are added, then finish() gives out the last page and returns a model without pages; a PDF or
 * print target is ended after that. The rest covers when streaming is refused, what becomes of an
 * unfinished file, and printing only a range of pages.
 */
#include "platform/report/page_painter.h"
#include "platform/report/page_stream.h"
#include "platform/report/renderer.h"
#include "report_test_support.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QUuid>

using namespace report;

namespace {

// Groups whose headers repeat on new pages, group, page and report sums, and a page footer with
// the page number: every band that a page break can touch. 22 rows fit the first page.
Layout streamLayout(const QString& pageNumberText)
{
    Layout l;
    l.documentTitle = "AKIŞ DENEMESİ";
    // The order of the fields is the order of the values in rows(): the total in the first test
    // reads AMT as r[2].
    l.fields = {"G", "NAME", "AMT"};
    l.pageHeader = Band(20).add(Item::label(QRectF(0, 2, 50, 5), "Sayfa başı").named("PH"))
                       .add(Item::sum(QRectF(100, 2, 40, 5), "AMT").named("CARRIED"));
    l.title = Band(10).add(Item::label(QRectF(5, 1, 50, 5), "BAŞLIK").named("T"));
    l.columnHeader = Band(8).add(Item::label(QRectF(0, 0, 40, 8), "Adı").named("CH"));
    Group g;
    // A change in G closes one group and opens the next, so rows() has to deliver equal keys next
    // to each other.
    g.keyFields = {"G"};
    g.repeatHeaderOnNewPage = true;
    g.header = Band(6).add(Item::field(QRectF(0, 0, 40, 6), "G").named("GH"));
    g.footer = Band(6)
                   .add(Item::sum(QRectF(100, 0, 40, 6), "AMT").named("GSUM"))
                   .add(Item::count(QRectF(0, 0, 40, 6), "%1 kayıt").named("GCOUNT"));
    l.groups = {g};
    l.detail = Band(10)
                   .add(Item::field(QRectF(0, 0, 90, 10), "NAME").named("NAME"))
                   .add(Item::amount(QRectF(100, 0, 40, 10), "AMT").named("AMT"));
    l.summary = Band(10)
                    .add(Item::sum(QRectF(100, 0, 40, 10), "AMT").named("TOTAL"))
                    .add(Item::count(QRectF(0, 0, 40, 10), "%1 satır").named("ROWS"));
    l.pageFooter = Band(10)
                       .add(Item::pageNumber(QRectF(0, 0, 40, 10), pageNumberText).named("PF"))
                       .add(Item::sum(QRectF(100, 0, 40, 10), "AMT").named("PAGESUM"));
    return l;
}

// Rows in groups of unequal length, so that groups end on, before and after page breaks.
QList<QVariantList> rows(int count)
{
    QList<QVariantList> result;
    // The key never falls as i grows, so no group comes back later. Rows 0 to 6 are G0 and 21 to
    // 27 are G3; row 28 stands alone in G4 (4 + 0), and row 29 already starts G5 (4 + 1). The 37
    // in each amount makes a sum show how many rows went into it: 23 rows give 253000 + 23 * 37 =
    // 253851.
    for (int i = 0; i < count; ++i)
        result.append({QString("G%1").arg(i / 7 + i / 29), QString("Satır %1").arg(i),
                       qint64(1000 * i + 37)});
    return result;
}

// numbers[i] belongs to pages[i], since the sink appends to both in the same call.
struct Streamed {
    PageModel frame;   // what finish() returned: the sources without pages
    QList<Page> pages;
    QList<int> numbers;
    QList<QList<ItemSource>> sourcesSeen;
};

Streamed stream(const Layout& layout, const QList<QVariantList>& data)
{
    Streamed s;
    Renderer r(layout);
    // The sink has to be set before the first row, because a renderer that already holds rows
    // throws. It captures s by reference, which is sound here as it runs only during addRow() and
    // finish(), before s is returned.
    const bool streamed = r.streamPagesTo([&](const PageModel& page, int number) {
        EXPECT_EQ(page.pages.size(), 1);
        // value(0) gives an empty page when the model has none, so a wrong page count is reported
        // as a failure instead of reading out of bounds.
        s.pages.append(page.pages.value(0));
        s.numbers.append(number);
    });
    EXPECT_TRUE(streamed);
    for (const QVariantList& row : data)
        r.addRow(row);
    // The last page reaches the sink only in this call; without it s.pages would lack the summary.
    s.frame = r.finish();
    return s;
}

// The sizes are asserted before the loops index both lists. A failed ASSERT leaves only this
// helper, so the caller goes on to the next page; the traces name the item or band that differs.
void expectSamePage(const Page& got, const Page& want)
{
    ASSERT_EQ(got.items.size(), want.items.size());
    for (int i = 0; i < want.items.size(); ++i) {
        SCOPED_TRACE("item " + std::to_string(i));
        EXPECT_EQ(got.items[i].rect, want.items[i].rect);
        EXPECT_EQ(got.items[i].text, want.items[i].text);
        EXPECT_EQ(got.items[i].units, want.items[i].units);
        EXPECT_EQ(got.items[i].row, want.items[i].row);
        EXPECT_EQ(got.items[i].source, want.items[i].source);
    }
    ASSERT_EQ(got.bands.size(), want.bands.size());
    for (int b = 0; b < want.bands.size(); ++b) {
        SCOPED_TRACE("band " + std::to_string(b));
        EXPECT_EQ(got.bands[b].kind, want.bands[b].kind);
        EXPECT_EQ(got.bands[b].groupLevel, want.bands[b].groupLevel);
        EXPECT_EQ(got.bands[b].firstItem, want.bands[b].firstItem);
        EXPECT_EQ(got.bands[b].itemCount, want.bands[b].itemCount);
        EXPECT_EQ(got.bands[b].repeated, want.bands[b].repeated);
    }
}

QString scratchPdf()
{
    // Id128 writes the id as 32 hex digits without braces or hyphens, and a fresh id per call
    // keeps files of different tests apart.
    return testing_support::scratchFolder() + "/" + QUuid::createUuid().toString(QUuid::Id128) + ".pdf";
}

// Fonts and painting in Qt need an application object, so it is ensured before each test body.
class ReportStream : public ::testing::Test {
protected:
    void SetUp() override { testing_support::ensureQApplication(); }
};

} // namespace

TEST_F(ReportStream, StreamedPagesAreThePagesOfTheWholeModel)
{
    // No rows (one page with title and zero summary), one row, a page just full, a break inside
    // a group, and several pages whose last holds the last group footer and the summary.
    for (const int count : {0, 1, 22, 23, 50, 97}) {
        SCOPED_TRACE(std::to_string(count) + " rows");
        const Layout layout = streamLayout("Sayfa %1");
        // Both runs call rows(count) anew and get equal data, so a difference can only come from
        // the way of rendering.
        const PageModel whole = Renderer::render(layout, rows(count));
        const Streamed s = stream(layout, rows(count));
        EXPECT_TRUE(s.frame.pages.isEmpty());
        EXPECT_EQ(s.frame.sources.size(), whole.sources.size());
        EXPECT_EQ(s.frame.title, whole.title);
        ASSERT_EQ(s.pages.size(), whole.pages.size());
        for (int p = 0; p < whole.pages.size(); ++p) {
            SCOPED_TRACE("page " + std::to_string(p + 1));
            EXPECT_EQ(s.numbers[p], p + 1);
            expectSamePage(s.pages[p], whole.pages[p]);
        }
        // The last page carries the closing group footer and the summary with the grand total.
        qint64 total = 0;
        // The total is added up here from the raw amounts, so it does not depend on the renderer's
        // own sums.
        for (const QVariantList& r : rows(count))
            total += r[2].toLongLong();
        const Page& last = s.pages.last();
        QStringList lastTexts;
        for (const PageItem& i : last.items)
            if (whole.sources[i.source].name == "TOTAL") lastTexts << i.text;
        // Comparing whole lists also demands that the total appears exactly once on the last page.
        EXPECT_EQ(lastTexts, QStringList{amountText(total)});
        // Counted from the end, the page footer is last, the summary second and the closing group
        // footer third. Without rows no group was opened, so there is no group footer to look for.
        if (count > 0) {
            EXPECT_EQ(last.bands.at(last.bands.size() - 3).kind, BandKind::GroupFooter);
        }
        EXPECT_EQ(last.bands.at(last.bands.size() - 2).kind, BandKind::Summary);
    }
}

TEST_F(ReportStream, ALayoutPrintingThePageCountKeepsTheWholeModel)
{
    // %2 is the number of pages, which is known only after the last row. The renderer therefore
    // turns the sink down by returning false, never calls it, and finish() returns all pages.
    Renderer r(streamLayout("Sayfa %1/%2"));
    EXPECT_TRUE(r.printsPageCount());
    int handed = 0;
    EXPECT_FALSE(r.streamPagesTo([&](const PageModel&, int) { ++handed; }));
    for (const QVariantList& row : rows(50))
        r.addRow(row);
    const PageModel m = r.finish();
    EXPECT_EQ(handed, 0);
    ASSERT_EQ(m.pages.size(), 3);
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(m.named(p, "PF").value(0).text, QString("Sayfa %1/3").arg(p + 1));

    // Without %2 streaming would be possible, but one row has already been added, so attaching a
    // sink now throws.
    Renderer plain(streamLayout("Sayfa %1"));
    EXPECT_FALSE(plain.printsPageCount());
    plain.addRow(rows(1)[0]);
    EXPECT_THROW(plain.streamPagesTo([](const PageModel&, int) {}), std::logic_error);
}

TEST_F(ReportStream, StreamedPdfReadsAsThePdfOfTheWholeModel)
{
    const Layout layout = streamLayout("Sayfa %1");
    const QString wholePath = scratchPdf();
    const PageModel whole = Renderer::render(layout, rows(60));
    ASSERT_GE(whole.pages.size(), 3);
    writePdf(whole, wholePath);

    const QString streamedPath = scratchPdf();
    PageStream out(streamedPath);
    Renderer r(layout);
    ASSERT_TRUE(r.streamPagesTo(out.sink()));
    for (const QVariantList& row : rows(60))
        r.addRow(row);
    r.finish();
    // The file is read back only after end(), which completes it.
    out.end();
    EXPECT_EQ(out.pagesPainted(), whole.pages.size());

    const QString want = report_test::pdfText(wholePath);
    // pdfText() returns an empty text on failure, and two empty texts would compare equal. Finding
    // the last of the 60 rows, number 59, rules that out.
    ASSERT_TRUE(want.contains("Satır 59"));
    EXPECT_EQ(report_test::pdfText(streamedPath), want);
    QFile::remove(wholePath);
    QFile::remove(streamedPath);
}

TEST_F(ReportStream, AnAbortedOrUnfinishedPdfLeavesNoFile)
{
    const QString path = scratchPdf();
    PageStream out(path);
    // finish() is deliberately not called: 40 rows go past the 22 of the first page, so at least
    // one page is painted while a later one is still open.
    Renderer r(streamLayout("Sayfa %1"));
    ASSERT_TRUE(r.streamPagesTo(out.sink()));
    for (const QVariantList& row : rows(40))
        r.addRow(row);   // the first pages are painted by now, the last one is not
    EXPECT_GE(out.pagesPainted(), 1);
    EXPECT_TRUE(QFile::exists(path));
    out.abort();
    EXPECT_FALSE(QFile::exists(path));

    // Gone without end(), as when a row fails to be read: no torn file either.
    const QString failed = scratchPdf();
    {
        // The inner block ends the stream's life without end() or abort(), so its destructor has
        // to remove the file. The renderer, declared later, is destroyed first.
        PageStream stream(failed);
        Renderer failing(streamLayout("Sayfa %1"));
        ASSERT_TRUE(failing.streamPagesTo(stream.sink()));
        for (const QVariantList& row : rows(40))
            failing.addRow(row);
        EXPECT_TRUE(QFile::exists(failed));
    }
    EXPECT_FALSE(QFile::exists(failed));
}

TEST_F(ReportStream, DirectPrintHonoursThePageRangeChosenInTheSetUp)
{
    // Stands in for the user: it sends the output to a PDF file, picks pages 2 to 3 and accepts. A
    // request for a preview fails the test.
    struct RangeDialogs : PrintDialogs {
        QString file;
        bool setUpPrinter(QPrinter& printer) override
        {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(2, 3);
            return true;
        }
        void preview(const PageModel&, QPrinter&) override { ADD_FAILURE() << "no preview when printing directly"; }
        QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
        void showError(const QString&) override {}
    } dialogs;
    dialogs.file = scratchPdf();
    const Layout layout = streamLayout("Sayfa %1");
    DirectPrint print(layout, dialogs);
    // The set-up runs before streaming starts, so the chosen range is known when the first page
    // arrives.
    ASSERT_TRUE(print.setUp());
    Renderer r(layout);
    ASSERT_TRUE(r.streamPagesTo(print.sink()));
    for (const QVariantList& row : rows(97))
        r.addRow(row);
    r.finish();
    print.end();
    // The renderer still hands over all pages; pagesPainted() counts only the two inside the
    // range.
    EXPECT_EQ(print.pagesPainted(), 2);
    const QString text = report_test::pdfText(dialogs.file);
    // The digit matters in these searches: the page header prints "Sayfa başı" on the pages too,
    // so "Sayfa" alone would prove nothing.
    EXPECT_FALSE(text.contains("Sayfa 1"));
    EXPECT_TRUE(text.contains("Sayfa 2"));
    EXPECT_TRUE(text.contains("Sayfa 3"));
    EXPECT_FALSE(text.contains("Sayfa 4"));
    QFile::remove(dialogs.file);
}
