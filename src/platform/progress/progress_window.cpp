#include "platform/progress/progress_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace progress {

namespace {

ScriptedProgress*& scripted()
{
    static ScriptedProgress* s = nullptr;
    return s;
}

// How often the bar and the button are looked at: often enough to feel at once, seldom enough
// that a read of a million rows does not spend its time drawing.
constexpr qint64 kLookEveryMs = 100;

} // namespace

InputHold::InputHold(QWidget* window) : window_(window)
{
    qApp->installEventFilter(this);
}

InputHold::~InputHold()
{
    qApp->removeEventFilter(this);
}

bool InputHold::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Close: {
        // A key's shortcut is delivered to its QShortcut, which is no widget: its owner is.
        QObject* o = watched;
        while (o && !o->isWidgetType()) o = o->parent();
        if (o && window_ && static_cast<QWidget*>(o)->window() == window_) {
            // A close event held back must also be refused: QWidget::close() goes on with the
            // close when its event comes back accepted, as a new one is.
            if (event->type() == QEvent::Close) event->ignore();
            return true;
        }
        break;
    }
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

class ProgressWindow::Impl {
public:
    QString text;
    QWidget* parent = nullptr;
    std::unique_ptr<InputHold> hold;   // from the first step on, while the work runs
    std::unique_ptr<QProgressDialog> dialog;
    QElapsedTimer sinceLook;
    ScriptedProgress* script = nullptr;

    void make()
    {
        if (parent && qApp) hold = std::make_unique<InputHold>(parent->window());
        dialog = std::make_unique<QProgressDialog>(text, QStringLiteral("Vazgeç"), 0, 0, parent);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setMinimumDuration(500);
        dialog->setAutoClose(false);
        dialog->setAutoReset(false);
        dialog->setValue(0);
    }
};

ProgressWindow::ProgressWindow(const QString& text, QWidget* parent) : impl_(std::make_unique<Impl>())
{
    impl_->text = text;
    impl_->parent = parent;
    impl_->script = scripted();
    impl_->sinceLook.start();
}

ProgressWindow::~ProgressWindow() = default;

bool ProgressWindow::step(qint64 done, qint64 total)
{
    if (cancelled_) return false;
    if (impl_->script) {
        cancelled_ = !impl_->script->script_(impl_->text, done, total);
        return !cancelled_;
    }
    // Made at the first step, not before: a window that first asks something (the printer
    // set-up) must not have the bar come up over its question.
    if (!impl_->dialog) {
        impl_->make();
        impl_->sinceLook.start();
    }
    if (impl_->sinceLook.elapsed() < kLookEveryMs) return true;
    impl_->sinceLook.restart();
    QProgressDialog& d = *impl_->dialog;
    // The bar counts in ints: large counts are shown scaled.
    const qint64 scale = std::max<qint64>(1, total / std::numeric_limits<int>::max() + 1);
    if (total > 0) {
        d.setMaximum(static_cast<int>(total / scale));
        d.setValue(static_cast<int>(std::min(done, total) / scale));
    } else {
        d.setMaximum(0);
        d.setValue(0);
    }
    QCoreApplication::processEvents();
    cancelled_ = d.wasCanceled();
    return !cancelled_;
}

void ProgressWindow::setText(const QString& text)
{
    impl_->text = text;
    if (impl_->dialog) impl_->dialog->setLabelText(text);
}

Report ProgressWindow::report()
{
    return [this](qint64 done, qint64 total) { return step(done, total); };
}

ScriptedProgress::ScriptedProgress(Script script) : script_(std::move(script)), previous_(scripted())
{
    scripted() = this;
}

ScriptedProgress::~ScriptedProgress() { scripted() = previous_; }

} // namespace progress
