/*
 * Edits one user record, either a new one or an existing one. openUserEditor() stores what to edit
 * and then runs the window; showing it calls activate(), which fills the fields and keeps the row
 * as read. save() collects the fields and hands them to addUser() or changeUser(), and closes the
 * window only when the result is Saved. The mode taken over in activate() decides which right is
 * needed and which of the two functions is called.
 */
#include "office/tfrmuser.h"

#include "platform/db/connection.h"
#include "shell/global_settings.h"
#include "office/login.h"
#include "shell/messages.h"
#include "shell/screen_panels.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"
#include "office/users.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

TFRMUSER::TFRMUSER(TDM& dm, GlobalSettings& settings, QWidget* parent) : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName("TFRMUSER");
    setWindowTitle(QStringLiteral("KULLANICI TANIMI"));
    setScreenRight(kUsersRightCode);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    EdUSR = new QLineEdit(this);
    EdUSR->setMaxLength(10);
    EdPSSWD = new QLineEdit(this);
    EdTekrar = new QLineEdit(this);
    for (QLineEdit* e : {EdPSSWD, EdTekrar}) e->setEchoMode(QLineEdit::Password);
    EdACIK = new QLineEdit(this);
    EdACIK->setMaxLength(30);
    EdACIK1 = new QLineEdit(this);
    EdACIK1->setMaxLength(30);
    CbAKTIF = new QComboBox(this);
    CbAKTIF->addItems({QStringLiteral("Aktif"), QStringLiteral("Pasif")});
    form->addRow(QStringLiteral("Kullanıcı Adı"), EdUSR);
    form->addRow(QStringLiteral("Kullanıcı Şifresi"), EdPSSWD);
    form->addRow(QStringLiteral("Şifre Tekrarı"), EdTekrar);
    form->addRow(QStringLiteral(" Adı Soyadı"), EdACIK);
    form->addRow(QStringLiteral(" Görev Ünvanı"), EdACIK1);
    form->addRow(QStringLiteral("Durumu"), CbAKTIF);
    layout->addLayout(form);
    layout->addLayout(shell::buttonRow(this, {{&BtnKayit, QStringLiteral("F5-Kayıt")},
                                              {&BtnIptal, QStringLiteral("F6-İptal")}}, shell::RowAlign::Right));
    bindCommand(Command::Save, BtnKayit, [this] { save(); });
    bindCommand(Command::Cancel, BtnIptal, [this] {
        // The typed passwords are wiped before closing, so they do not stay in the fields of a
        // closed window; save() does the same after a success.
        EdPSSWD->clear();
        EdTekrar->clear();
        closeFromButton(false);
    });
}

void TFRMUSER::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    activate();
}

void TFRMUSER::activate()
{
    opened_ = edit_.mode;
    EdPSSWD->clear();
    EdTekrar->clear();
    // A showing for the built-in administrator leaves this box disabled, so it is enabled again
    // before each filling.
    CbAKTIF->setEnabled(true);
    // The row of an earlier opening must not serve as the comparison for this one; for a new user
    // it stays empty.
    read_.reset();
    if (opened_ == OpenMode::Change) {
        const int userNo = edit_.userNo;
        read_ = readUser(dm_.main(), userNo);
        // A user who can no longer be read appears with blank fields, while read_ stays empty and
        // is passed on like that by save().
        const UserRow shown = read_.value_or(UserRow{});
        EdUSR->setText(shown.USR);
        EdACIK->setText(shown.ACIK);
        EdACIK1->setText(shown.ACIK1);
        const QString status = shown.AKTIF;
        // An empty status counts as active.
        CbAKTIF->setCurrentIndex(status == "P" ? 1 : 0);
        // The built-in administrator stays active.
        if (userNo == kBuiltInUserNo) CbAKTIF->setEnabled(false);
    } else {
        for (QLineEdit* e : {EdUSR, EdACIK, EdACIK1}) e->clear();
        CbAKTIF->setCurrentIndex(0);   // a new user starts active
        EdACIK->setFocus();
    }
    // The maker's support login keeps its name.
    EdUSR->setEnabled(EdUSR->text() != kBuiltInLogin);
    applyRights(settings_, kUsersRightCode, {{BtnKayit, opened_ == OpenMode::New ? Right::Add : Right::Change}});
}

void TFRMUSER::save()
{
    // save() can be called without the button, so the right is tested here again and not only by
    // the state of BtnKayit.
    if (!isAllowed(settings_, kUsersRightCode, opened_ == OpenMode::New ? Right::Add : Right::Change)) return;
    UserInput input;
    input.USR = EdUSR->text();
    input.password = EdPSSWD->text();
    input.repeat = EdTekrar->text();
    input.ACIK = EdACIK->text();
    input.ACIK1 = EdACIK1->text();
    // The status is stored as the first letter of the shown text: "Aktif" gives "A" and "Pasif"
    // gives "P", the letter activate() compares with. Changing the texts of the box would change
    // the stored values.
    input.AKTIF = CbAKTIF->currentText().left(1);
    const UserSave result = opened_ == OpenMode::New ? addUser(dm_.main(), input)
                                                     : changeUser(dm_.main(), edit_.userNo, input, read_);
    // After a refusal the window stays open with everything typed still in place. The cursor goes
    // to the password for the two password errors and to the login name for the rest.
    if (result != UserSave::Saved) {
        showWarning(userSaveMessage(result));
        if (result == UserSave::PasswordMismatch || result == UserSave::EmptyPassword) EdPSSWD->setFocus();
        else EdUSR->setFocus();
        return;
    }
    EdPSSWD->clear();
    EdTekrar->clear();
    closeFromButton(true);
}

bool openUserEditor(const UserEdit& edit)
{
    auto* w = ScreenRegistry::instance().screenAs<TFRMUSER>(QStringLiteral("TFRMUSER"));
    if (!w) return false;
    // The edit must be set before exec(), because showing the window runs activate(), which reads
    // it.
    w->setEdit(edit);
    w->exec();
    return w->accepted();
}

} // namespace shell
