/*
 * Shows a form in which a user replaces their own password. Each showing runs activate(), which
 * looks up the name given earlier through setUserName() in USERS and empties the password fields.
 * Saving hands the typed texts to changeOwnPassword() on the main connection, and the window
 * closes with success only when that answers Saved.
 */
#include "office/tfrmpasdeg.h"

#include "platform/db/connection.h"
#include "shell/global_settings.h"
#include "shell/messages.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"
#include "office/users.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

TFRMPASDEG::TFRMPASDEG(TDM& dm, GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName("TFRMPASDEG");
    setWindowTitle(QStringLiteral("ŞİFRE DEĞİŞİKLİĞİ"));
    setScreenRight(kOwnPasswordRightCode);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    EdUSR = new QLineEdit(this);
    EdACIK = new QLineEdit(this);
    for (QLineEdit* e : {EdUSR, EdACIK}) e->setEnabled(false);
    EdEski = new QLineEdit(this);
    EdYeni = new QLineEdit(this);
    EdTekrar = new QLineEdit(this);
    for (QLineEdit* e : {EdEski, EdYeni, EdTekrar}) e->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Kullanıcı Adı"), EdUSR);
    form->addRow(QStringLiteral("Açıklama"), EdACIK);
    form->addRow(QStringLiteral("Eski Şifre"), EdEski);
    form->addRow(QStringLiteral("Yeni Şifre"), EdYeni);
    form->addRow(QStringLiteral("Şifre Tekrarı"), EdTekrar);
    layout->addLayout(form);
    layout->addLayout(shell::buttonRow(this, {{&BtnKayit, QStringLiteral("F5-Kayıt")},
                                              {&BtnIptal, QStringLiteral("F6-İptal")}}, shell::RowAlign::Right));
    bindCommand(Command::Save, BtnKayit, [this] { save(); });
    bindCommand(Command::Cancel, BtnIptal, [this] {
        clearPasswords();
        closeFromButton(false);
    });
}

void TFRMPASDEG::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    activate();
}

// With logins off the answer is true before any right is looked up. With logins on, a user refused
// Add but granted Change still gets true.
bool TFRMPASDEG::mayChange() const
{
    // The add or the change letter of the own password right is enough.
    return !settings_.loginsOn() || isAllowed(settings_, kOwnPasswordRightCode, Right::Add) ||
           isAllowed(settings_, kOwnPasswordRightCode, Right::Change);
}

// Reads userName_, so setUserName() has to come before the window is shown. A name without a row
// in USERS is still displayed as given, with an empty description.
void TFRMPASDEG::activate()
{
    const QString name = userName_;
    auto q = dm_.main().prepare("SELECT USR, ACIK FROM USERS WHERE USR=:U");
    q.bind("U", name).exec();
    const bool found = q.next();
    EdUSR->setText(found ? q.value(0).toString() : name);
    EdACIK->setText(found ? q.value(1).toString() : QString());
    clearPasswords();
    EdEski->setFocus();
    if (settings_.loginsOn()) BtnKayit->setEnabled(mayChange());
}

void TFRMPASDEG::clearPasswords()
{
    for (QLineEdit* e : {EdEski, EdYeni, EdTekrar}) e->clear();
}

void TFRMPASDEG::save()
{
    // Tested again here, so that saving does not rest on the button's enabled state alone.
    if (!mayChange()) return;
    const PasswordChange result = changeOwnPassword(dm_.main(), userName_, EdEski->text(),
                                                    EdYeni->text(), EdTekrar->text(), settings_.registry.ScrambleShift);
    if (result != PasswordChange::Saved) {
        showWarning(passwordChangeMessage(result));
        // Only a wrong old password sends the cursor back to that field; every other refusal leads
        // to the new password. The typed texts stay, so the user can correct one field.
        if (result == PasswordChange::OldPasswordWrong) EdEski->setFocus();
        else EdYeni->setFocus();
        return;
    }
    // Emptied before closing, so that no typed password stays behind in the window's fields.
    clearPasswords();
    closeFromButton(true);
}

} // namespace shell
