/*
 * Opens the dialogs of a print command and decides whether a report is previewed, printed or
 * neither. previewOrPrint() makes a printer for the one call, lets the dialogs set it up and
 * passes it on to the preview or to the page printing. Commands that name no dialogs get those of
 * printDialogs(), which setPrintDialogs() can replace.
 */
#include "platform/report/print_dialogs.h"

#include "platform/report/page_painter.h"
#include "platform/report/page_spool.h"
#include "platform/report/preview_window.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>

namespace report {

namespace {

// Not owned: whoever installs dialogs must keep them alive until others are installed.
PrintDialogs* installed = nullptr;

} // namespace

bool StandardPrintDialogs::setUpPrinter(QPrinter& printer)
{
    QPrintDialog dialog(&printer, parent_);
    return dialog.exec() == QDialog::Accepted;
}

void StandardPrintDialogs::preview(const PageModel& model, QPrinter& printer)
{
    // exec() returns only when the window is closed, so the model and the printer need to live no
    // longer than this call.
    PreviewWindow window(model, printer, *this, parent_);
    window.exec();
}

void PrintDialogs::previewSource(const PageSource& source, QPrinter& printer)
{
    // Gathers the whole document in memory, which the override below avoids by giving the window
    // the source itself.
    preview(source.collect(), printer);
}

void StandardPrintDialogs::previewSource(const PageSource& source, QPrinter& printer)
{
    PreviewWindow window(source, printer, *this, parent_);
    window.exec();
}

QString StandardPrintDialogs::saveFileName(const QString& caption, const QString& suggestedName, const QString& filter)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileDialog::getSaveFileName(parent_, caption, folder + '/' + suggestedName, filter);
}

void StandardPrintDialogs::showError(const QString& text)
{
    QMessageBox::critical(parent_, QString(), QStringLiteral("BİR HATA OLUŞTU:") + text);
}

PrintDialogs* setPrintDialogs(PrintDialogs* dialogs)
{
    PrintDialogs* previous = installed;
    installed = dialogs;
    return previous;
}

PrintDialogs& printDialogs()
{
    static StandardPrintDialogs standard;
    return installed ? *installed : standard;
}

PrintOutcome previewOrPrint(const PageModel& model, const QString& oniz, PrinterSetUp setUp, PrintDialogs& dialogs)
{
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, model);
    // Asked before oniz is looked at, so under First the dialog appears even for a value that ends
    // in NotShown. The later check requires OnlyBeforePrint, so one call never asks twice.
    if (setUp == PrinterSetUp::First && !dialogs.setUpPrinter(printer))
        return PrintOutcome::Cancelled;

    if (oniz == QLatin1String("E")) {
        dialogs.preview(model, printer);
        return PrintOutcome::Previewed;
    }
    if (oniz == QLatin1String("H")) {
        if (setUp == PrinterSetUp::OnlyBeforePrint && !dialogs.setUpPrinter(printer))
            return PrintOutcome::Cancelled;
        printPages(model, printer);
        return PrintOutcome::Printed;
    }
    return PrintOutcome::NotShown;
}

PrintOutcome previewOrPrint(const PageSource& source, const QString& oniz, PrinterSetUp setUp, PrintDialogs& dialogs)
{
    QPrinter printer(QPrinter::HighResolution);
    const PageModel& document = source.document();
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(document.pageSize, document.orientation, QMarginsF(0, 0, 0, 0)));
    printer.setDocName(document.title);
    // Sets the range to the whole document before the dialog opens; an empty source still gets the
    // range 1 to 1.
    printer.setFromTo(1, std::max(1, source.pageCount()));
    if (setUp == PrinterSetUp::First && !dialogs.setUpPrinter(printer))
        return PrintOutcome::Cancelled;

    if (oniz == QLatin1String("E")) {
        dialogs.previewSource(source, printer);
        return PrintOutcome::Previewed;
    }
    if (oniz == QLatin1String("H")) {
        if (setUp == PrinterSetUp::OnlyBeforePrint && !dialogs.setUpPrinter(printer))
            return PrintOutcome::Cancelled;
        printPages(source, printer);
        return PrintOutcome::Printed;
    }
    return PrintOutcome::NotShown;
}

} // namespace report
