#include "shell/zform.h"

#include "shell/handler_boundary.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace shell {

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

void ZForm::setCommand(Command command, std::function<void()> handler)
{
    handlers_.insert(static_cast<int>(command), std::move(handler));
}

bool ZForm::runCommand(Command command)
{
    const auto it = handlers_.constFind(static_cast<int>(command));
    if (it == handlers_.constEnd()) return false;
    const auto handler = it.value();
    return runGuarded(handler);
}

void ZForm::closeFromButton(int resultTag)
{
    Tag = resultTag;
    closeAllowed_ = true;
    close();
}

void ZForm::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        for (Command c : {Command::New, Command::Search, Command::Change, Command::Save, Command::Cancel,
                          Command::Print, Command::Summary, Command::Delete, Command::Exit}) {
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
