#pragma once

#include "platform/report/page_model.h"
#include "platform/report/print_dialogs.h"
#include "platform/report/renderer.h"
#include "platform/report/report_layout.h"

#include <QPainter>
#include <QString>

#include <memory>

class QPagedPaintDevice;
class QPdfWriter;
class QPrinter;

namespace report {

// Paints the pages of a streamed report (Renderer::streamPagesTo) straight onto a PDF file or a
// printer as they come, so that a long report is never held whole: memory stays at one page
// whatever the length. The device is opened at the first page; end() closes the document, and
// one that goes without end() is aborted.
class PageStream {
public:
    // Into a PDF file, as writePdf writes it.
    explicit PageStream(const QString& pdfPath);
    // Onto a printer set up by the user; the page range chosen in the set-up is honoured.
    explicit PageStream(QPrinter& printer);
    ~PageStream();
    PageStream(const PageStream&) = delete;
    PageStream& operator=(const PageStream&) = delete;

    // The sink to give the renderer; raises ReportError when the device cannot be started.
    PageSink sink();
    // Paints one page (the model holds that page alone).
    void add(const PageModel& page, int pageNumber);
    // Closes the document; raises ReportError when it could not be written. A report without
    // pages leaves nothing behind.
    void end();
    // Stops the print run (a cancel while rows are still read): a printer drops the job where
    // the print system allows, a PDF file is removed.
    void abort();

    int pagesPainted() const { return painted_; }

private:
    void open(const PageModel& page);
    QString failure() const;

    QString pdfPath_;
    std::unique_ptr<QPdfWriter> pdf_;
    QPrinter* printer_ = nullptr;
    QPagedPaintDevice* device_ = nullptr;
    QPainter painter_;
    double dotsPerMm_ = 0;
    int first_ = 1;
    int last_ = 0; // 0: no end to the range
    int painted_ = 0;
    bool ended_ = false;
};

// Gives the printer a layout's paper, orientation and title before its pages exist (a streamed
// report is printed on a printer set up before the first row is read).
void preparePrinter(QPrinter& printer, const Layout& layout);

// Direct printing of a streamed report: the printer set-up dialog first, then every page goes
// to the chosen printer as the renderer completes it.
//
// Usage: DirectPrint print(layout); if (!print.setUp()) return; renderer.streamPagesTo(print.sink());
//        ...rows...; renderer.finish(); print.end();
class DirectPrint {
public:
    explicit DirectPrint(const Layout& layout, PrintDialogs& dialogs = printDialogs());
    ~DirectPrint();
    DirectPrint(const DirectPrint&) = delete;
    DirectPrint& operator=(const DirectPrint&) = delete;

    // The printer set-up dialog; false when it is left without choosing a printer.
    bool setUp();
    PageSink sink() { return stream_->sink(); }
    void end() { stream_->end(); }
    // For a layout that could not be streamed (it prints the page count): the whole model on
    // the printer already set up.
    void printWhole(const PageModel& model);
    void abort() { stream_->abort(); }
    int pagesPainted() const { return stream_->pagesPainted(); }

private:
    PrintDialogs& dialogs_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<PageStream> stream_;
};

} // namespace report
