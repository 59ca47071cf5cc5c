/*
 * Shows one report page at a time in a dialog with a toolbar, and prints or saves the document
 * from there. Every command ends in setCurrentPage(), setZoom() or one of the print and save
 * methods; the first two clamp the new value into page_ or zoom_ and call update(), which brings
 * the canvas, the page label and the paging buttons into line. The canvas fetches its page from
 * source_ each time it is painted, so the source must outlive the window. Printing and saving
 * report their failures through dialogs_.
 */
#include "platform/report/preview_window.h"

#include "platform/ui/window_fit.h"

#include "platform/report/page_painter.h"
#include "platform/report/page_spool.h"
#include "platform/report/print_dialogs.h"
#include "platform/report/report_sheet.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace report {

namespace {

constexpr double kZoomStep = 1.25;
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 8.0;
constexpr int kDefaultWidth = 900;
constexpr int kDefaultHeight = 1000;

QString pageLabelText(int page, int pages, double zoom)
{
    // The zoom is rounded to a whole percentage, so 1.25 reads as 125%.
    return QStringLiteral(" Sayfa %1 / %2  %3% ").arg(page).arg(pages).arg(qRound(zoom * 100));
}

// A file name offered for saving: the report's title without the characters a file name cannot
// hold.
QString suggestedName(const QString& title, const char* extension)
{
    // A blank title falls back to a fixed name, and each forbidden character becomes an
    // underscore: "A/B: 1" with ".pdf" gives "A_B_ 1.pdf".
    QString name = title.trimmed().isEmpty() ? QStringLiteral("Rapor") : title.trimmed();
    for (QChar& c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c))
            c = u'_';
    return name + QLatin1String(extension);
}

} // namespace

// The sheet of paper on the screen: paints the current page of the model at the zoom.
//
// The paper is painted white by the canvas itself. A filled background would take the colour of
// the background role, which a child inherits from its scroll area: the grey around the page.
class PageCanvas : public QWidget {
public:
    PageCanvas(const PageSource& source, QWidget* parent) : QWidget(parent), source_(source)
    {
        // Qt no longer erases the widget before painting, so paintEvent must cover the whole
        // exposed rectangle itself; the white fill does so even when there is no page to draw.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // Hides QWidget::show(): this one chooses the page and its scale and does not make the widget
    // visible.
    void show(int page, double zoom)
    {
        page_ = page;
        // At zoom 1 on a 96 dpi screen this is 96 / 25.4, about 3.78 pixels per millimetre, so a
        // sheet 210 mm wide takes about 794 pixels.
        dotsPerMm_ = zoom * logicalDpiX() / 25.4;
        const QSizeF paper = source_.document().paperMm() * dotsPerMm_;
        setFixedSize(paper.toSize());
        // Needed when only the page changes: the size is then the same, and setting it again
        // causes no repaint.
        QWidget::update();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), Qt::white);
        if (page_ < 0 || page_ >= source_.pageCount())
            return;
        try {
            paintPage(painter, source_.page(page_), 0, dotsPerMm_);
        } catch (const std::exception& e) {
            // A page that cannot be read back stays blank rather than closing the preview; the
            // log says why.
            qWarning("preview: page %d could not be read: %s", page_ + 1, e.what());
        }
    }

private:
    const PageSource& source_;
    int page_ = 0;
    double dotsPerMm_ = 1;
};

// ownSource_ is declared before source_ in the class and so is built first; swapping the two
// members would bind source_ to an object that does not exist yet. The model is kept by address
// and must outlive the window.
PreviewWindow::PreviewWindow(const PageModel& model, QPrinter& printer, PrintDialogs& dialogs, QWidget* parent)
    : QDialog(parent), model_(&model), ownSource_(std::make_unique<MemoryPageSource>(model)), source_(*ownSource_),
      printer_(printer), dialogs_(dialogs)
{
    build();
}

// model_ stays null here, which is how printing and saving as PDF know to go through the source.
PreviewWindow::PreviewWindow(const PageSource& source, QPrinter& printer, PrintDialogs& dialogs, QWidget* parent)
    : QDialog(parent), source_(source), printer_(printer), dialogs_(dialogs)
{
    build();
}

// Both constructors finish here. The canvas, the label and the four paging actions must exist
// before update() is called, because it uses them all without a check.
void PreviewWindow::build()
{
    const QString title = source_.document().title;
    setWindowTitle(title.isEmpty() ? QStringLiteral("Baskı Önizleme") : QStringLiteral("Baskı Önizleme - ") + title);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    // The toolbar shows short labels and icons so that every command is on it at the window's
    // first size; the full names are the tooltips.
    auto* toolbar = new QToolBar(this);
    // The toolbar follows the order of these calls, which is why the page label is added between
    // the previous and next commands.
    auto add = [&](const QString& name, const QString& text, const QKeySequence& key, const QString& shortText) {
        QAction* a = addCommand(name, text, key);
        a->setIconText(shortText);
        toolbar->addAction(a);
        return a;
    };
    auto addIcon = [&](const QString& name, const QString& text, const QKeySequence& key, QStyle::StandardPixmap icon) {
        QAction* a = add(name, text, key, text);
        a->setIcon(style()->standardIcon(icon));
        return a;
    };
    connect(addIcon("firstPage", QStringLiteral("İlk Sayfa"), QKeySequence(Qt::CTRL | Qt::Key_Home),
                    QStyle::SP_MediaSkipBackward),
            &QAction::triggered, this, [this] { setCurrentPage(0); });
    connect(addIcon("previousPage", QStringLiteral("Önceki Sayfa"), QKeySequence(Qt::Key_PageUp), QStyle::SP_ArrowLeft),
            &QAction::triggered, this, [this] { setCurrentPage(page_ - 1); });
    pageLabel_ = new QLabel(this);
    toolbar->addWidget(pageLabel_);
    connect(addIcon("nextPage", QStringLiteral("Sonraki Sayfa"), QKeySequence(Qt::Key_PageDown), QStyle::SP_ArrowRight),
            &QAction::triggered, this, [this] { setCurrentPage(page_ + 1); });
    connect(addIcon("lastPage", QStringLiteral("Son Sayfa"), QKeySequence(Qt::CTRL | Qt::Key_End),
                    QStyle::SP_MediaSkipForward),
            &QAction::triggered, this, [this] { setCurrentPage(pageCount() - 1); });
    toolbar->addSeparator();
    connect(add("zoomIn", QStringLiteral("Büyüt"), QKeySequence(Qt::Key_Plus), QStringLiteral("Büyüt")),
            &QAction::triggered, this, [this] { setZoom(zoom_ * kZoomStep); });
    connect(add("zoomOut", QStringLiteral("Küçült"), QKeySequence(Qt::Key_Minus), QStringLiteral("Küçült")),
            &QAction::triggered, this, [this] { setZoom(zoom_ / kZoomStep); });
    connect(add("fitWidth", QStringLiteral("Sayfa Genişliği"), QKeySequence(), QStringLiteral("Sığdır")),
            &QAction::triggered, this, [this] {
                // The width at zoom 1, whatever the present zoom, so the quotient is the new zoom
                // itself. With 794 pixels of paper and a viewport of 802, room is 800 and the zoom
                // about 1.008.
                const double paperPixels = source_.document().paperMm().width() * logicalDpiX() / 25.4;
                const int room = scroll_->viewport()->width() - 2;
                if (paperPixels > 0 && room > 0)
                    setZoom(room / paperPixels);
            });
    toolbar->addSeparator();
    connect(add("print", QStringLiteral("Yazdır"), QKeySequence(Qt::CTRL | Qt::Key_P), QStringLiteral("Yazdır")),
            &QAction::triggered, this, &PreviewWindow::printDocument);
    connect(add("savePdf", QStringLiteral("PDF Olarak Kaydet"), QKeySequence(), QStringLiteral("PDF")),
            &QAction::triggered, this, &PreviewWindow::saveAsPdf);
    connect(add("saveSpreadsheet", QStringLiteral("Excel Olarak Kaydet"), QKeySequence(), QStringLiteral("Excel")),
            &QAction::triggered, this, &PreviewWindow::saveAsSpreadsheet);
    toolbar->addSeparator();
    connect(add("close", QStringLiteral("Kapat"), QKeySequence(Qt::Key_Escape), QStringLiteral("Kapat")),
            &QAction::triggered, this, &QDialog::accept);

    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    canvas_ = new PageCanvas(source_, scroll_);
    scroll_->setWidget(canvas_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(scroll_, 1);
    update();
    // Wide enough for the whole toolbar, should the screen's font be larger than usual; the
    // page label is sized for the longest text it will show so that it cannot grow past it.
    pageLabel_->setMinimumWidth(pageLabel_->fontMetrics().horizontalAdvance(
        pageLabelText(pageCount(), pageCount(), kMaxZoom)));
    // The toolbar's hint is read after the label has its minimum width, so that the label's
    // longest text is counted in.
    resize(std::max(kDefaultWidth, toolbar->sizeHint().width()), kDefaultHeight);
}

// Defined here rather than in the header, where PageSource is only declared: ownSource_ needs the
// complete type to delete it.
PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::setVisible(bool visible)
{
    // Only the change from hidden to shown places the window; hiding it, or showing it again while
    // visible, leaves its position alone.
    if (!visible || isVisible()) {
        QDialog::setVisible(visible);
        return;
    }
    // Taken before showing, since afterwards the active window may be this dialog itself.
    QWidget* opener = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    QDialog::setVisible(true);
    if (isVisible()) ui::placeWindow(this, opener);
}

QAction* PreviewWindow::addCommand(const QString& name, const QString& text, const QKeySequence& key)
{
    auto* a = new QAction(text, this);
    a->setObjectName(name);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setToolTip(QStringLiteral("%1 (%2)").arg(text, key.toString(QKeySequence::NativeText)));
    }
    // Added to the window as well as to the toolbar, so the shortcut belongs to the window itself.
    addAction(a);
    return a;
}

QAction* PreviewWindow::action(const QString& objectName) const
{
    // Gives null for an unknown name. update() uses the result unchecked, so a paging action
    // renamed in build() must be renamed there too.
    return findChild<QAction*>(objectName);
}

int PreviewWindow::pageCount() const
{
    return source_.pageCount();
}

void PreviewWindow::setCurrentPage(int page)
{
    // Previous on the first page asks for -1 and stays at 0. The inner max keeps the upper bound
    // from falling to -1 when there are no pages.
    page_ = std::clamp(page, 0, std::max(0, pageCount() - 1));
    update();
    scroll_->verticalScrollBar()->setValue(0);
}

void PreviewWindow::setZoom(double zoom)
{
    // A step cut off by a limit is not undone by the opposite step: from about 7.45, zooming in
    // stops at 8, and zooming out then gives 6.4.
    zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
    update();
}

// Hides QWidget::update(): it refreshes the window's parts from page_ and zoom_, and must run
// after either changes.
void PreviewWindow::update()
{
    canvas_->show(page_, zoom_);
    pageLabel_->setText(pageLabelText(pageCount() == 0 ? 0 : page_ + 1, pageCount(), zoom_));
    action("firstPage")->setEnabled(page_ > 0);
    action("previousPage")->setEnabled(page_ > 0);
    action("nextPage")->setEnabled(page_ + 1 < pageCount());
    action("lastPage")->setEnabled(page_ + 1 < pageCount());
}

void PreviewWindow::printDocument()
{
    // Called from an action's signal, and an exception must not pass through Qt's event loop, so a
    // failure ends here as a message. The window stays open and the command can be tried again.
    try {
        if (!dialogs_.setUpPrinter(printer_))
            return;
        // printer_ belongs to the caller, so the settings chosen in the dialog are still there at
        // the next print.
        if (model_)
            printPages(*model_, printer_);
        else
            printPages(source_, printer_);
    } catch (const std::exception& e) {
        dialogs_.showError(QString::fromStdString(e.what()));
    }
}

void PreviewWindow::saveAsPdf()
{
    try {
        const QString path = dialogs_.saveFileName(QStringLiteral("PDF Olarak Kaydet"), suggestedName(source_.document().title, ".pdf"),
                                                   QStringLiteral("PDF (*.pdf)"));
        if (path.isEmpty())
            return;
        if (model_)
            writePdf(*model_, path);
        else
            writePdf(source_, path);
    } catch (const std::exception& e) {
        dialogs_.showError(QString::fromStdString(e.what()));
    }
}

void PreviewWindow::saveAsSpreadsheet()
{
    try {
        const QString path = dialogs_.saveFileName(QStringLiteral("Excel Olarak Kaydet"), suggestedName(source_.document().title, ".xlsx"),
                                                   QStringLiteral("Excel (*.xlsx)"));
        // Unlike the PDF, the spreadsheet is written from source_ in both cases, as ownSource_
        // stands in for a document that came whole.
        if (!path.isEmpty())
            writeReportXlsx(source_, path);
    } catch (const std::exception& e) {
        dialogs_.showError(QString::fromStdString(e.what()));
    }
}

} // namespace report
