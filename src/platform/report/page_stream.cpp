/*
 * Paints report pages one after another onto a PDF writer or a printer, through one QPainter that
 * stays active from the first page to the close. sink() feeds add(), which opens the device on the
 * first page it accepts and starts a new sheet for later ones; after end() or abort(), ended_
 * turns further calls into no-ops. DirectPrint wraps this for one printer, and its setUp() must
 * have returned true before the stream is used, because it creates the stream.
 */
#include "platform/report/page_stream.h"

#include "platform/report/page_painter.h"

#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrinter>

namespace report {

PageStream::PageStream(const QString& pdfPath) : pdfPath_(pdfPath) {}

PageStream::PageStream(QPrinter& printer) : printer_(&printer)
{
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first_ = printer.fromPage();
        last_ = std::max(printer.toPage(), 0);
    }
}

PageStream::~PageStream()
{
    // Left without end(): a failure on the way (a row that could not be read, a page that could
    // not be painted). The torn document is dropped rather than printed as if it were whole.
    abort();
}

QString PageStream::failure() const
{
    return printer_ ? QStringLiteral("Yazıcı başlatılamadı: %1").arg(printer_->printerName())
                    : QStringLiteral("PDF dosyası yazılamadı: %1").arg(QFileInfo(pdfPath_).absoluteFilePath());
}

PageSink PageStream::sink()
{
    // The closure holds this, so the stream must outlive every use of the sink.
    return [this](const PageModel& page, int pageNumber) { add(page, pageNumber); };
}

void PageStream::open(const PageModel& page)
{
    if (printer_) {
        printer_->setFullPage(true);
        device_ = printer_;
    } else {
        pdf_ = std::make_unique<QPdfWriter>(pdfPath_);
        pdf_->setCreator(QStringLiteral("ZERPA"));
        pdf_->setTitle(page.title);
        pdf_->setResolution(600);
        pdf_->setPageLayout(QPageLayout(page.pageSize, page.orientation, QMarginsF(0, 0, 0, 0)));
        device_ = pdf_.get();
    }
    if (!painter_.begin(device_))
        throw ReportError(failure());
    // Page items are placed in millimetres: 600 dots per inch gives 600 / 25.4, about 23.6 dots
    // per millimetre.
    dotsPerMm_ = (printer_ ? printer_->resolution() : pdf_->resolution()) / 25.4;
}

void PageStream::add(const PageModel& page, int pageNumber)
{
    // Pages outside the range are dropped before the device is opened: with a range of 3 to 5,
    // page 3 opens it and no blank sheet is fed for pages 1 and 2.
    if (ended_ || pageNumber < first_ || (last_ > 0 && pageNumber > last_))
        return;
    if (!painter_.isActive())
        open(page);
    else
        device_->newPage();
    for (int i = 0; i < page.pages.size(); ++i)
        paintPage(painter_, page, i, dotsPerMm_);
    ++painted_;
}

void PageStream::end()
{
    if (ended_)
        return;
    ended_ = true;
    if (painter_.isActive() && !painter_.end())
        throw ReportError(failure());
}

void PageStream::abort()
{
    if (ended_)
        return;
    ended_ = true;
    // Remembered because painter_.end() below clears it; a printer's output file is removed only
    // if this run had opened it.
    const bool opened = painter_.isActive();
    // The job is aborted while the painter is still active, since ending the painter first would
    // complete it normally.
    if (printer_ && opened)
        printer_->abort();
    if (painter_.isActive())
        painter_.end();
    // A PDF file, made here or by a printer printing into a file, would be a torn document.
    if (!printer_)
        QFile::remove(pdfPath_);
    else if (opened && printer_->outputFormat() == QPrinter::PdfFormat && !printer_->outputFileName().isEmpty())
        QFile::remove(printer_->outputFileName());
}

void preparePrinter(QPrinter& printer, const Layout& layout)
{
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(layout.page.size), layout.page.orientation, QMarginsF(0, 0, 0, 0)));
    printer.setDocName(layout.documentTitle);
}

DirectPrint::DirectPrint(const Layout& layout, PrintDialogs& dialogs)
    : dialogs_(dialogs), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    preparePrinter(*printer_, layout);
}

DirectPrint::~DirectPrint() = default;

bool DirectPrint::setUp()
{
    if (!dialogs_.setUpPrinter(*printer_))
        return false;
    stream_ = std::make_unique<PageStream>(*printer_);
    return true;
}

void DirectPrint::printWhole(const PageModel& model)
{
    printPages(model, *printer_);
}

} // namespace report
