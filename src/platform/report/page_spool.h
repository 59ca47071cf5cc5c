#pragma once

#include "platform/report/page_model.h"
#include "platform/report/print_dialogs.h"
#include "platform/report/renderer.h"

#include <QString>

#include <list>
#include <memory>
#include <utility>
#include <vector>

class QPrinter;
class QTemporaryFile;

namespace report {

// The pages of a document, handed out one at a time: what the preview shows, prints and saves
// from. A page is a model holding the document's paper, title and item sources and that one
// page alone, as a streamed report hands its pages over.
class PageSource {
public:
    virtual ~PageSource() = default;
    virtual int pageCount() const = 0;
    // The document without its pages: paper, orientation, title and item sources.
    virtual const PageModel& document() const = 0;
    // Page `index` (from 0) as a model of one page; raises ReportError when it cannot be read.
    virtual PageModel page(int index) const = 0;

    // The whole document in memory; for small documents and tests only.
    PageModel collect() const;
};

// A document already held whole; the pages are shared with the model, not copied.
class MemoryPageSource : public PageSource {
public:
    explicit MemoryPageSource(const PageModel& model);
    int pageCount() const override { return int(model_.pages.size()); }
    const PageModel& document() const override { return head_; }
    PageModel page(int index) const override;

private:
    const PageModel& model_;
    PageModel head_;
};

// A long document kept on disk: each page handed to the sink is written to a temporary file as
// soon as it is complete, and only its place in the file stays in memory, so that a preview of
// tens of thousands of pages holds a few pages at a time whatever the length. A page asked for
// is read back from the file; the last few read are kept for paging back and forth. The file is
// removed when the spool goes.
class PageSpool : public PageSource {
public:
    PageSpool();
    ~PageSpool() override;
    PageSpool(const PageSpool&) = delete;
    PageSpool& operator=(const PageSpool&) = delete;

    // The sink to give the renderer; raises ReportError when the file cannot be written.
    PageSink sink();
    // Writes the pages of a streamed page (or of a whole model) to the file.
    void add(const PageModel& pages);
    // Every page is in: flushes the file so that pages can be read back.
    void finish();

    int pageCount() const override { return int(offsets_.size()); }
    const PageModel& document() const override { return head_; }
    PageModel page(int index) const override;

    // Where the pages are kept (tests: the file must be gone after the spool).
    QString fileName() const;
    qint64 bytesWritten() const { return end_; }

private:
    void open();
    QString failure() const;

    std::unique_ptr<QTemporaryFile> file_;
    PageModel head_;
    bool haveHead_ = false;
    std::vector<qint64> offsets_;
    qint64 end_ = 0;
    mutable std::list<std::pair<int, Page>> cache_; // most recently read first
};

// Prints the source's pages one at a time on a printer set up by the user (the page range chosen
// in the set-up is honoured), and writes them into a PDF file the same way; both raise
// ReportError. Only one page is held at a time.
void printPages(const PageSource& source, QPrinter& printer);
void writePdf(const PageSource& source, const QString& path);

// Where spools are made: the system's temporary folder unless set (tests give a folder of
// their own to see what is left behind); returns the previous setting.
QString setSpoolFolder(const QString& folder);

// The preview of a streamed report: the printer is set up before the first row is read, the
// pages go into a spool as the renderer completes them, and the preview then shows them from
// the spool. A run that stops on the way (a cancel, a failure) leaves no spool behind and shows
// nothing.
//
// Usage: SpooledPreview preview(layout); if (!preview.setUp()) return;
//        renderer.streamPagesTo(preview.sink()); ...rows...; renderer.finish(); preview.show();
class SpooledPreview {
public:
    explicit SpooledPreview(const Layout& layout, PrintDialogs& dialogs = printDialogs());
    ~SpooledPreview();
    SpooledPreview(const SpooledPreview&) = delete;
    SpooledPreview& operator=(const SpooledPreview&) = delete;

    // The printer set-up dialog; false when it is left without choosing a printer.
    bool setUp();
    PageSink sink() { return spool_->sink(); }
    // Shows the spooled pages and returns when the preview is closed; the spool is removed then.
    void show();
    // For a layout that could not be streamed (it prints the page count): the whole model.
    void showWhole(const PageModel& model);
    // Drops the pages spooled so far (a cancel while rows are still read).
    void abort();

    const PageSpool* spool() const { return spool_.get(); }

private:
    PrintDialogs& dialogs_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<PageSpool> spool_;
};

} // namespace report
