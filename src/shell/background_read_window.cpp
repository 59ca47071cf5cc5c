#include "shell/background_read_window.h"

#include "platform/progress/progress_window.h"
#include "shell/zform.h"

#include <QAbstractButton>
#include <QWidget>

namespace shell {

class BackgroundReadWindow::Impl {
public:
    Impl(QWidget* window, const QString& text) : block(window ? window->window() : nullptr), progress(text, window) {}
    progress::InputHold block;
    progress::ProgressWindow progress;
};

BackgroundReadWindow::BackgroundReadWindow(QWidget* window)
    : BackgroundReadWindow(window, QStringLiteral("%1 okunuyor...").arg(window ? window->windowTitle() : QString()))
{
}

BackgroundReadWindow::BackgroundReadWindow(QWidget* window, const QString& text)
    : impl_(std::make_unique<Impl>(window, text))
{
}

BackgroundReadWindow::~BackgroundReadWindow() = default;

progress::Report BackgroundReadWindow::report()
{
    return impl_->progress.report();
}

void settleCommandsNeedingTheRead(const QList<QAbstractButton*>& needing, bool read)
{
    for (QAbstractButton* button : needing) {
        if (!button) continue;
        if (!read) {
            if (button->isEnabled()) explainDisabled(button, kReadStoppedReason);
        } else if (!button->isEnabled() && disabledReason(button) == kReadStoppedReason) {
            button->setEnabled(true);
        }
    }
}

} // namespace shell
