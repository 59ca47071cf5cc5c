/*
 * Runs the window that takes a new password twice and hands it over once. save() keeps the text in
 * accepted_ only after both checks pass, cancel() drops it, and ask() fetches it through
 * takePassword() after the modal run. Showing the window resets everything, so the result must be
 * taken before it is shown again.
 */
#include "office/new_password_dialog.h"

#include "shell/handler_boundary.h"
#include "shell/messages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace shell {

NewPasswordDialog::NewPasswordDialog(QWidget* parent) : ZForm(parent)
{
    setObjectName("NewPasswordDialog");
    setWindowTitle(QStringLiteral("YENİ ŞİFRE"));
    // Only the title bar is asked for, without a close button, so the user leaves through the two
    // commands.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    newPassword = new QLineEdit(this);
    repeatPassword = new QLineEdit(this);
    for (QLineEdit* field : {newPassword, repeatPassword}) field->setEchoMode(QLineEdit::Password);
    saveButton = new QPushButton(QStringLiteral("F5-Kayıt"), this);
    cancelButton = new QPushButton(QStringLiteral("F6-İptal"), this);
    // Enter belongs to the fields: it moves from the first to the second and then saves. An
    // auto-default button could take the same key press.
    for (QPushButton* button : {saveButton, cancelButton}) button->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Yeni Şifre"), this), 0, 0);
    grid->addWidget(newPassword, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Şifre Tekrarı"), this), 1, 0);
    grid->addWidget(repeatPassword, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);
    grid->addLayout(buttons, 2, 0, 1, 2);

    bindCommand(Command::Save, saveButton, [this] { save(); });
    bindCommand(Command::Cancel, cancelButton, [this] { cancel(); });
    connect(newPassword, &QLineEdit::returnPressed, this, [this] { repeatPassword->setFocus(); });
    connect(repeatPassword, &QLineEdit::returnPressed, this, [this] { runCommand(Command::Save); });
}

void NewPasswordDialog::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    accepted_.reset();
    clearFields();
    newPassword->setFocus();
}

void NewPasswordDialog::clearFields()
{
    newPassword->clear();
    repeatPassword->clear();
}

void NewPasswordDialog::save()
{
    if (newPassword->text().isEmpty()) {
        showWarning(kEmptyPasswordMessage);
        newPassword->setFocus();
        return;
    }
    // Compared exactly, with letter case and blanks; nothing is trimmed.
    if (newPassword->text() != repeatPassword->text()) {
        showWarning(kPasswordMismatchMessage);
        newPassword->setFocus();
        return;
    }
    // Must be copied before clearFields() empties the field it comes from.
    accepted_ = newPassword->text();
    clearFields();
    closeFromButton(true);
}

void NewPasswordDialog::cancel()
{
    accepted_.reset();
    clearFields();
    closeFromButton(false);
}

std::optional<QString> NewPasswordDialog::takePassword()
{
    std::optional<QString> out;
    // Swapping leaves accepted_ without a value; a plain move would leave it engaged with a
    // moved-from text.
    out.swap(accepted_);
    return out;
}

std::optional<QString> NewPasswordDialog::ask(QWidget* parent)
{
    NewPasswordDialog dialog(parent);
    dialog.exec();
    return dialog.accepted() ? dialog.takePassword() : std::nullopt;
}

} // namespace shell
