/*
 * Shows progress and holds input while work runs elsewhere, and settles which buttons stay usable
 * afterwards. The public class only passes calls to Impl, which owns the input hold and the
 * progress window; waitForWorkEnd uses the same class while it polls a WorkEnd.
 */
#include "shell/background_read_window.h"

#include "platform/progress/progress_window.h"
#include "shell/zform.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

namespace shell {

class BackgroundReadWindow::Impl {
public:
    Impl(QWidget* window, const QString& text) : block(window ? window->window() : nullptr), progress(text, window) {}
    // Declared before the progress window, so it is set up first and released last.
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
            // A button already closed keeps its own reason, so the reopening below, which compares
            // the reason text, leaves it closed.
            if (button->isEnabled()) explainDisabled(button, kReadStoppedReason);
        } else if (!button->isEnabled() && disabledReason(button) == kReadStoppedReason) {
            button->setEnabled(true);
        }
    }
}

bool waitForWorkEnd(QWidget* window, const QString& text, const db::WorkEnd& work)
{
    if (work.ended()) return true;
    BackgroundReadWindow progress(window, text);
    const progress::Report look = progress.report();
    QElapsedTimer clock;
    clock.start();
    // The end is asked for again after a cancel, so work that finished during the look still
    // counts as ended.
    while (!work.ended()) {
        // Asked before each wait, so a "Vazgeç" at the first look ends the wait however short.
        if (!progress::goOn(look, clock.elapsed(), 0)) return work.ended();
        QThread::msleep(25);
    }
    return true;
}

} // namespace shell
