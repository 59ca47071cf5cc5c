#pragma once

#include "platform/report/page_model.h"

#include <QString>

class QPrinter;
class QWidget;

namespace report {

class PageSource;

// The windows a print command may open. The program shows the real dialogs; tests install a
// scripted replacement so that nothing ever waits for a person.
class PrintDialogs {
public:
    virtual ~PrintDialogs() = default;
    // The printer set-up dialog; false when it is left without choosing a printer.
    virtual bool setUpPrinter(QPrinter& printer) = 0;
    // Shows the document in the preview window and returns when the user closes it; printing
    // and saving from the preview go through this same object.
    virtual void preview(const PageModel& model, QPrinter& printer) = 0;
    // The same for a document read a page at a time (a long report spooled to disk). Dialogs
    // without a window of their own show it whole through preview().
    virtual void previewSource(const PageSource& source, QPrinter& printer);
    // Asks where to save a file; empty when cancelled.
    virtual QString saveFileName(const QString& caption, const QString& suggestedName, const QString& filter) = 0;
    // A failure of printing or saving started from the preview.
    virtual void showError(const QString& text) = 0;
};

// The real dialogs: QPrintDialog, the preview window, QFileDialog and a message box.
class StandardPrintDialogs : public PrintDialogs {
public:
    explicit StandardPrintDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    bool setUpPrinter(QPrinter& printer) override;
    void preview(const PageModel& model, QPrinter& printer) override;
    void previewSource(const PageSource& source, QPrinter& printer) override;
    QString saveFileName(const QString& caption, const QString& suggestedName, const QString& filter) override;
    void showError(const QString& text) override;

private:
    QWidget* parent_;
};

// Installs the dialogs every print command uses (nullptr restores the real ones); returns the
// previous ones.
PrintDialogs* setPrintDialogs(PrintDialogs* dialogs);
PrintDialogs& printDialogs();

enum class PrintOutcome {
    Cancelled, // the printer set-up was left without a printer: nothing happened
    Previewed, // the preview was shown (and closed)
    Printed,   // the pages went to the printer
    NotShown,  // ONIZ was neither "E" nor "H"
};

// When the printer set-up dialog comes up.
enum class PrinterSetUp {
    First,            // before everything, as the office's print commands do: cancel stops
    OnlyBeforePrint,  // only on the way to printing directly ("H")
};

// The program's print command for a rendered report. ONIZ "E" shows the preview, "H" prints
// directly on the printer chosen in the set-up dialog, any other value does neither. Cancelling
// the set-up dialog prints nothing.
PrintOutcome previewOrPrint(const PageModel& model, const QString& oniz,
                            PrinterSetUp setUp = PrinterSetUp::First, PrintDialogs& dialogs = printDialogs());
// The same for a document read a page at a time: the preview shows it from the source, and a
// direct print takes it page by page.
PrintOutcome previewOrPrint(const PageSource& source, const QString& oniz,
                            PrinterSetUp setUp = PrinterSetUp::First, PrintDialogs& dialogs = printDialogs());

} // namespace report
