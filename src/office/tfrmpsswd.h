#pragma once

#include "shell/zform.h"

#include <QString>
#include <functional>
#include <optional>

namespace shell {

class GlobalSettings;
class TDM;
struct LoginUser;

// The login dialog, shown when logins are on (UDUR "1"). It offers the last login name with the
// cursor in the password field, checks the typed name (exactly, letter case included) and the
// password against the stored hash, and gives three wrong tries a message each; the fourth
// press ends the dialog, logged in when right, with the exit result when wrong. A passive user
// is refused. The built-in "ZEMO", while it has no password, is let in once with an empty
// password and must set a new one at once.
//
// Results: LoginResult 1 logged in (LoginUserNo, and LoggedInUserName/LoggedInUserTitle in the
// settings), 2 exit (the program ends). After a login the start-up calls
// GlobalSettings::completeLogin(connection, LoginUserNo, Edit1 text), which loads the rights.
class TFRMPSSWD : public ZForm {
public:
    // Shows a dialog for the new password; nullopt when the user gave up.
    using NewPasswordPrompt = std::function<std::optional<QString>()>;

    TFRMPSSWD(TDM& dm, GlobalSettings& settings, QWidget* parent = nullptr);
    // On the program's data module and global settings.
    explicit TFRMPSSWD(QWidget* parent = nullptr);

    int LoginResult = 0;   // 0 open, 1 logged in, 2 exit
    int LoginUserNo = 0;   // HNO of the user logged in
    int attempts() const { return attempts_; }

    QLineEdit* Edit1 = nullptr;       // "Adı"
    QLineEdit* Edit2 = nullptr;       // "Şifresi", masked
    QPushButton* BitBtn2 = nullptr;   // "Tamam"
    QPushButton* BitBtn1 = nullptr;   // "Çıkış"

    // What the window does each time it is shown.
    void activate();
    // "Tamam" (also Enter in the password field).
    void pressOk();
    // "Çıkış".
    void pressExit();

    // Replaces the new-password dialog (tests script it).
    void setNewPasswordPrompt(NewPasswordPrompt prompt) { prompt_ = std::move(prompt); }

    static QString caption();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void checkLogin();
    void acceptUser(const LoginUser& user);
    // After a password was claimed for the user: accepted, or told that another desk claimed it
    // first and asked for the password again.
    void acceptClaimed(const LoginUser& user, bool claimed);

    TDM& dm_;
    GlobalSettings& settings_;
    NewPasswordPrompt prompt_;
    int attempts_ = 1;
};

inline const QString kUnknownUserMessage = QStringLiteral(" KULLANICI ADI HATALI");
inline const QString kWrongPasswordMessage = QStringLiteral(" YANLIŞ ŞİFRE ");
// Our own text: the system let passive users in.
inline const QString kPassiveUserMessage = QStringLiteral("DİKKAT! Kullanıcı Pasif Durumda.");

} // namespace shell
