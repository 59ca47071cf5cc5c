/*
 * Gives list windows their shared behaviour and keeps no copy of the settings: each question calls
 * the stored source again. Showing the window sends whenShown through runHandler, while a double
 * click on the total arrives through an event filter. The flag that noteListReading leaves behind
 * decides whether that click sums or only explains itself.
 */
#include "shell/report_list_window.h"

#include "shell/background_read_window.h"
#include "shell/handler_boundary.h"
#include "shell/status_hint.h"

#include <QAbstractButton>
#include <QEvent>

namespace shell {

ReportListWindow::ReportListWindow(TDM& dm, ListSettingsSource settings, QWidget* parent)
    : ZForm(parent), dm_(dm), listSettings_(std::move(settings))
{
}

bool ReportListWindow::listsAtOnce() const
{
    return listSettings_().RSOR == QLatin1String("A");
}

QString ReportListWindow::previewLetter() const
{
    return listSettings_().ONIZ;
}

ListSettings ReportListWindow::listSettings() const
{
    return listSettings_();
}

void ReportListWindow::runHandler(const std::function<void()>& work)
{
    runGuarded(work);
}

void ReportListWindow::bindPrintAndExit(QAbstractButton* printButton, std::function<void()> print,
                                        QAbstractButton* exitButton, std::function<void()> exit,
                                        std::optional<CommandRight> printRight)
{
    bindCommand(Command::Print, printButton, std::move(print), printRight.value_or(CommandRight{}));
    bindCommand(Command::Exit, exitButton, std::move(exit));
}

void ReportListWindow::sumOnDoubleClick(QWidget* total, std::function<void()> sum)
{
    total_ = total;
    sum_ = std::move(sum);
    // One total is served at a time: a second call replaces both the widget and its sum, and
    // double clicks on the earlier widget then pass through as ordinary events.
    total->installEventFilter(this);
}

PrintingFlag ReportListWindow::printing(PrintingFlag::After after)
{
    return PrintingFlag(*listSettings_().PrintingInProgress, after);
}

PrintingFlag ReportListWindow::nestedPrinting(PrintingFlag::After after)
{
    return PrintingFlag(*listSettings_().NestedPrintingInProgress, after);
}

void ReportListWindow::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    runHandler([this] { whenShown(); });
}

bool ReportListWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (total_ && watched == total_ && event->type() == QEvent::MouseButtonDblClick) {
        if (listStopped_) StatusHint::instance().show(this, kReadStoppedReason);
        else sum_();
        // The double click is consumed in both cases, so the total widget does not handle it as
        // well.
        return true;
    }
    return ZForm::eventFilter(watched, event);
}

} // namespace shell
