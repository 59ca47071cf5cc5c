#pragma once

#include "platform/report/page_spool.h"
#include "platform/report/print_dialogs.h"

#include <QList>
#include <QPrinter>
#include <QStringList>

#include <functional>

namespace report {

// Replaces the print dialogs while it lives (tests of the layouts and print commands): the
// printer set-up is accepted or cancelled as scripted, an accepted set-up prints into a PDF
// file instead of a printer, the preview hands the document to a check instead of opening a
// window, and every call is recorded.
class ScriptedPrintDialogs : public PrintDialogs {
public:
    ScriptedPrintDialogs() { previous_ = setPrintDialogs(this); }
    ~ScriptedPrintDialogs() override { setPrintDialogs(previous_); }
    ScriptedPrintDialogs(const ScriptedPrintDialogs&) = delete;
    ScriptedPrintDialogs& operator=(const ScriptedPrintDialogs&) = delete;

    bool acceptSetUp = true;
    QString printToFile;  // where printed pages go (a PDF file); must be set before printing
    QString saveAs;       // the answer to "save as" questions; empty cancels
    std::function<void(const PageModel&)> onPreview;
    // Told first when the document comes as a page source (a spooled preview); it is then
    // collected whole and shown as any other.
    std::function<void(const PageSource&)> onPreviewSource;

    int setUpCalls = 0;
    int sourcePreviews = 0;
    QList<PageModel> previewed; // every document shown in the preview, in order
    QStringList errors;

    bool setUpPrinter(QPrinter& printer) override
    {
        ++setUpCalls;
        if (acceptSetUp) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printToFile);
        }
        return acceptSetUp;
    }
    void preview(const PageModel& model, QPrinter&) override
    {
        previewed.append(model);
        if (onPreview)
            onPreview(model);
    }
    void previewSource(const PageSource& source, QPrinter& printer) override
    {
        ++sourcePreviews;
        if (onPreviewSource)
            onPreviewSource(source);
        PrintDialogs::previewSource(source, printer);
    }
    QString saveFileName(const QString&, const QString&, const QString&) override { return saveAs; }
    void showError(const QString& text) override { errors.append(text); }

private:
    PrintDialogs* previous_ = nullptr;
};

} // namespace report
