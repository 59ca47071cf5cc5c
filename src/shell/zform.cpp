#include "shell/zform.h"

#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

namespace shell {

namespace {

constexpr Command kAllCommands[] = {Command::New,   Command::Search,  Command::Change,
                                    Command::Save,  Command::Cancel,  Command::Print,
                                    Command::Summary, Command::Delete, Command::Exit};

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
    const Binding& b = it.value();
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
    if (!commandAvailable(command)) return false;
    // Copied: the handler may rebind the command while it runs.
    const auto handler = commands_.value(static_cast<int>(command)).handler;
    emit commandStarted(command);
    return runGuarded(handler);
}

void ZForm::closeFromButton(int resultTag)
{
    Tag = resultTag;
    closeAllowed_ = true;
    close();
}

int ZForm::exec()
{
    if (!mayOpen()) {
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
    QDialog::setVisible(visible);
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
