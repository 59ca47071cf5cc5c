#include "platform/report/list_print.h"

#include "platform/report/page_painter.h"
#include "platform/report/page_spool.h"
#include "platform/report/page_stream.h"

#include <QPrinter>

namespace report {

ListPrintOutcome printList(const ListPrintJob& job, const QString& oniz, PrintDialogs& dialogs)
{
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, job.frame);
    if (!dialogs.setUpPrinter(printer)) return ListPrintOutcome::Cancelled;

    if (oniz == QLatin1String("E")) {
        // The pages go to a spool on disk as they are laid out, so a year's list is previewed
        // a page at a time too; a stopped read drops the spool with nothing shown.
        PageSpool spool;
        Renderer renderer(job.layout());
        const bool streamed = renderer.streamPagesTo(spool.sink());
        if (!job.feed(renderer)) return ListPrintOutcome::Stopped;
        const PageModel model = renderer.finish();
        // A layout that prints the page count cannot be streamed: it is previewed whole.
        if (!streamed) {
            dialogs.preview(model, printer);
            return ListPrintOutcome::Previewed;
        }
        spool.finish();
        dialogs.previewSource(spool, printer);
        return ListPrintOutcome::Previewed;
    }
    if (oniz != QLatin1String("H")) return ListPrintOutcome::NotShown;

    // A stream left without end() (a cancel, a failed read) drops the print run.
    PageStream stream(printer);
    Renderer renderer(job.layout());
    const bool streamed = renderer.streamPagesTo(stream.sink());
    if (!job.feed(renderer)) {
        stream.abort();
        return ListPrintOutcome::Stopped;
    }
    const PageModel model = renderer.finish();
    // A layout that prints the page count cannot be streamed: it is printed whole.
    if (!streamed) printPages(model, printer);
    stream.end();
    return ListPrintOutcome::Printed;
}

PageModel wholeDocument(const ListPrintJob& job)
{
    Renderer renderer(job.layout());
    job.feed(renderer);
    return renderer.finish();
}

} // namespace report
