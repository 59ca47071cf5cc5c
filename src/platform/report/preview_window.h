#pragma once

#include "platform/report/page_model.h"

#include <QDialog>

#include <memory>

class QAction;
class QLabel;
class QPrinter;
class QScrollArea;

namespace report {

class PrintDialogs;
class PageCanvas;
class PageSource;

// The print preview: one page at a time at a chosen zoom, paging, printing on the printer set
// up for the report, and saving as PDF or as a spreadsheet of the whole report.
//
// Pages are painted from the page model when they are shown, so a preview of thousands of
// pages opens at once and holds no picture of any page. A long report comes as a page source
// (its pages spooled to disk): the window then asks the source for the page it shows, and
// prints, saves as PDF and as a spreadsheet a page at a time, so memory stays at a few pages.
//
// The commands are actions with object names, so that a test can trigger them: "firstPage",
// "previousPage", "nextPage", "lastPage", "zoomIn", "zoomOut", "fitWidth", "print", "savePdf",
// "saveSpreadsheet", "close".
class PreviewWindow : public QDialog {
public:
    PreviewWindow(const PageModel& model, QPrinter& printer, PrintDialogs& dialogs, QWidget* parent = nullptr);
    PreviewWindow(const PageSource& source, QPrinter& printer, PrintDialogs& dialogs, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    int pageCount() const;
    int currentPage() const { return page_; } // from 0
    void setCurrentPage(int page);
    double zoom() const { return zoom_; }     // 1.0 = the paper's real size on the screen
    void setZoom(double zoom);
    QAction* action(const QString& objectName) const;

    void printDocument();
    void saveAsPdf();
    void saveAsSpreadsheet();

    // Shown, it is placed whole on its screen (ui::placeWindow), as every window of the program.
    void setVisible(bool visible) override;

private:
    void build();
    void update();
    QAction* addCommand(const QString& name, const QString& text, const QKeySequence& key);

    const PageModel* model_ = nullptr;            // the whole document, when it came whole
    std::unique_ptr<const PageSource> ownSource_; // the page source over it
    const PageSource& source_;
    QPrinter& printer_;
    PrintDialogs& dialogs_;
    int page_ = 0;
    double zoom_ = 1.0;
    QScrollArea* scroll_ = nullptr;
    PageCanvas* canvas_ = nullptr;
    QLabel* pageLabel_ = nullptr;
};

} // namespace report
