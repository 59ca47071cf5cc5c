#include "shell/zform.h"

#include "platform/ui/window_fit.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/status_hint.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariant>

namespace shell {

namespace {

constexpr Command kAllCommands[] = {Command::New,   Command::Search,  Command::Change,
                                    Command::Save,  Command::Cancel,  Command::Print,
                                    Command::Summary, Command::Delete, Command::Exit};

// A body that scrolls up and down only: as wide as its content needs, as tall as the window
// gives it, and asking for its whole content when there is room.
class ScrollingBody : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    QSize minimumSizeHint() const override
    {
        QSize least = QScrollArea::minimumSizeHint();
        if (const QWidget* content = widget())
            least.setWidth(content->minimumSizeHint().expandedTo(content->minimumSize()).width() +
                           verticalScrollBar()->sizeHint().width() + 2 * frameWidth());
        return least;
    }
    QSize sizeHint() const override
    {
        const QWidget* content = widget();
        if (!content) return QScrollArea::sizeHint();
        const QSize wanted = content->sizeHint().expandedTo(content->minimumSizeHint()).expandedTo(content->minimumSize());
        return wanted + QSize(verticalScrollBar()->sizeHint().width() + 2 * frameWidth(), 2 * frameWidth());
    }
};

} // namespace

ZForm::ZForm(QWidget* parent) : QDialog(parent)
{
    setModal(true);
}

int ZForm::keyOf(Command command)
{
    switch (command) {
    case Command::New: return Qt::Key_F2;
    case Command::Search: return Qt::Key_F3;
    case Command::Change: return Qt::Key_F4;
    case Command::Save: return Qt::Key_F5;
    case Command::Cancel: return Qt::Key_F6;
    case Command::Print: return Qt::Key_F7;
    case Command::Summary: return Qt::Key_F8;
    case Command::Delete: return Qt::Key_F10;
    case Command::Exit: return Qt::Key_Escape;
    }
    return 0;
}

void ZForm::bindCommand(Command command, QAbstractButton* button, std::function<void()> handler, CommandRight right)
{
    Binding b;
    b.handler = std::move(handler);
    b.button = button;
    b.hasButton = button != nullptr;
    b.right = std::move(right);
    commands_.insert(static_cast<int>(command), std::move(b));
    if (button) connect(button, &QAbstractButton::clicked, this, [this, command] { runCommand(command); });
}

void ZForm::setCommand(Command command, std::function<void()> handler, CommandRight right)
{
    bindCommand(command, nullptr, std::move(handler), std::move(right));
}

void ZForm::bindKey(int key, QAbstractButton* button, std::function<void()> handler, CommandRight right)
{
    Binding b;
    b.handler = std::move(handler);
    b.button = button;
    b.hasButton = button != nullptr;
    b.right = std::move(right);
    keys_.insert(key, std::move(b));
    if (button) connect(button, &QAbstractButton::clicked, this, [this, key] { runKey(key); });
}

int ZForm::keyOfButton(const QAbstractButton* button) const
{
    if (!button) return 0;
    for (Command c : kAllCommands) {
        const auto it = commands_.constFind(static_cast<int>(c));
        if (it != commands_.constEnd() && it->hasButton && it->button == button) return keyOf(c);
    }
    for (auto it = keys_.constBegin(); it != keys_.constEnd(); ++it)
        if (it->hasButton && it->button == button) return it.key();
    return 0;
}

QString ZForm::keyName(int key)
{
    if (key == Qt::Key_Escape) return QStringLiteral("Esc");
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35) return QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    return {};
}

bool ZForm::runKey(int key)
{
    const auto it = keys_.constFind(key);
    if (it == keys_.constEnd()) return false;
    if (!available(it.value())) {
        sayWhyClosed(it.value());
        return false;
    }
    // Copied: the handler may rebind the key while it runs.
    const Binding binding = it.value();
    return runGuarded(binding.handler);
}

QScrollArea* ZForm::scrollingBody(QWidget* content, QWidget* parent)
{
    auto* area = new ScrollingBody(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(content);
    return area;
}

QAbstractButton* ZForm::commandButton(Command command) const
{
    const auto it = commands_.constFind(static_cast<int>(command));
    return it == commands_.constEnd() ? nullptr : it->button.data();
}

CommandRight ZForm::commandRight(Command command) const
{
    return commands_.value(static_cast<int>(command)).right;
}

QList<Command> ZForm::commands() const
{
    QList<Command> list;
    for (Command c : kAllCommands)
        if (hasCommand(c)) list << c;
    return list;
}

bool ZForm::mayOpen() const
{
    const GlobalSettings& settings = globalSettings();
    if (administratorOnly_ && settings.loginsOn() && settings.LoggedInUserNo != 1) return false;
    return screenRight_.isEmpty() || isAllowed(settings, screenRight_, Right::View);
}

bool ZForm::commandAvailable(Command command) const
{
    const auto it = commands_.constFind(static_cast<int>(command));
    if (it == commands_.constEnd()) return false;
    return available(it.value());
}

void ZForm::sayWhyClosed(const Binding& b)
{
    const QString reason = b.hasButton ? disabledReason(b.button.data()) : QString();
    if (!reason.isEmpty()) StatusHint::instance().show(this, reason);
}

bool ZForm::available(const Binding& b) const
{
    if (b.hasButton) {
        // A button that is gone, disabled (also through a disabled parent) or hidden closes
        // its command for every way of starting it.
        if (b.button.isNull() || !b.button->isEnabled() || !b.button->isVisibleTo(this)) return false;
    }
    if (!mayOpen()) return false;
    if (!b.right.code.isEmpty() && !isAllowed(b.right.code, b.right.right)) return false;
    return true;
}

bool ZForm::runCommand(Command command)
{
    if (!commandAvailable(command)) {
        sayWhyClosed(commands_.value(static_cast<int>(command)));
        return false;
    }
    // Copied: the handler may rebind the command while it runs.
    const auto handler = commands_.value(static_cast<int>(command)).handler;
    emit commandStarted(command);
    return runGuarded(handler);
}

void ZForm::closeFromButton(bool accepted)
{
    accepted_ = accepted;
    closeAllowed_ = true;
    // Under the title-bar close the close under way finishes the job (a nested close would be
    // swallowed by Qt and leave the window open).
    if (!closingFromTitleBar_) close();
}

int ZForm::exec()
{
    if (!mayOpen()) {
        accepted_ = false;
        showWarning(kNoRightMessage);
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void ZForm::setVisible(bool visible)
{
    // show(), open() and exec() all come here: a refused screen never appears.
    if (visible && !mayOpen()) return;
    // A reason this window gave in the hint line goes with it.
    if (!visible) StatusHint::instance().clear(this);
    if (!visible || isVisible()) {
        QDialog::setVisible(visible);
        return;
    }
    // Each opening starts as not accepted: a window kept by the registry is opened again and again.
    accepted_ = false;
    // The opener is the window active before this one shows.
    QWidget* opener = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    QDialog::setVisible(true);
    // Placed once the screen has filled itself in (its showEvent): the size it shows with is the
    // size it is centred at.
    if (isVisible()) placeWindow(this, opener);
}

namespace {

const char* const kReasonProperty = "zerpaDisabledReason";
const char* const kOwnToolTipProperty = "zerpaOwnToolTip";

// Watches a button that was given a reason: a click while disabled shows it (a disabled button
// gets no click of its own, but its event filters still see the press), and enabling it drops it.
class DisabledReasonFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button) return false;
        if (event->type() == QEvent::EnabledChange && button->isEnabled()) {
            if (button->property(kReasonProperty).isValid()) {
                button->setToolTip(button->property(kOwnToolTipProperty).toString());
                button->setProperty(kReasonProperty, QVariant());
            }
        } else if (event->type() == QEvent::MouseButtonPress && !button->isEnabled()) {
            const QString reason = disabledReason(button);
            if (!reason.isEmpty()) StatusHint::instance().show(button->window(), reason);
        }
        return false;
    }
};

} // namespace

void explainDisabled(QAbstractButton* button, const QString& reason)
{
    if (!button) return;
    if (!button->property(kReasonProperty).isValid())
        button->setProperty(kOwnToolTipProperty, button->toolTip());
    button->setEnabled(false);
    if (reason.isEmpty()) {
        if (button->property(kReasonProperty).isValid()) {
            button->setToolTip(button->property(kOwnToolTipProperty).toString());
            button->setProperty(kReasonProperty, QVariant());
        }
        return;
    }
    button->setProperty(kReasonProperty, reason);
    button->setToolTip(reason);
    if (!button->findChild<DisabledReasonFilter*>(QString(), Qt::FindDirectChildrenOnly))
        button->installEventFilter(new DisabledReasonFilter(button));
}

QString disabledReason(const QAbstractButton* button)
{
    if (!button || button->isEnabled()) return {};
    return button->property(kReasonProperty).toString();
}

void placeWindow(QWidget* window, QWidget* opener)
{
    ui::fitColumnHeads(window);
    ui::placeWindow(window, opener);
}

void ZForm::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        for (Command c : kAllCommands) {
            if (event->key() == keyOf(c) && hasCommand(c)) {
                runCommand(c);
                event->accept();
                return;
            }
        }
        if (keys_.contains(event->key())) {
            runKey(event->key());
            event->accept();
            return;
        }
        // Esc without an exit command must not close the window behind the screen's back.
        if (event->key() == Qt::Key_Escape) {
            event->accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void ZForm::showEvent(QShowEvent* event)
{
    // Each showing starts closed: only the window's own buttons open the way out again.
    closeAllowed_ = false;
    // A screen opens centred over the window that opens it (screens are made without a parent,
    // so Qt alone would put them in the middle or the corner of the screen).
    QWidget* opener = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    if (opener && opener != this && opener->isVisible())
        move(opener->frameGeometry().center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    QDialog::showEvent(event);
}

void ZForm::closeEvent(QCloseEvent* event)
{
    // The title-bar close is the window's own way out: its exit, or the cancel of a window that
    // has no exit, with the same checks. A window with neither closes only from its buttons.
    const Command wayOut = hasCommand(Command::Exit) ? Command::Exit : Command::Cancel;
    if (!closeAllowed_ && !closingFromTitleBar_ && hasCommand(wayOut)) {
        closingFromTitleBar_ = true;
        runCommand(wayOut);
        closingFromTitleBar_ = false;
    }
    if (!closeAllowed_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void ZForm::reject()
{
    // QDialog's own Esc and close paths end here; they close only when allowed.
    if (closeAllowed_) QDialog::reject();
}

} // namespace shell
