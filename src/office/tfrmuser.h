#pragma once

#include "office/users.h"
#include "office/users_api.h"
#include "shell/zform.h"

#include <optional>

namespace shell {

class GlobalSettings;
class TDM;

// "KULLANICI TANIMI": adds or changes one user (openUserEditor). Passwords are never shown: the
// fields open empty; a change that leaves both empty keeps the password. "F5-Kayıt" stores the
// user in a unit of its own and closes accepted.
class TFRMUSER : public ZForm {
public:
    TFRMUSER(TDM& dm, GlobalSettings& settings, QWidget* parent = nullptr);

    QLineEdit* EdUSR = nullptr;        // "Kullanıcı Adı"
    QLineEdit* EdPSSWD = nullptr;      // "Kullanıcı Şifresi"
    QLineEdit* EdTekrar = nullptr;     // "Şifre Tekrarı"
    QLineEdit* EdACIK = nullptr;       // " Adı Soyadı"
    QLineEdit* EdACIK1 = nullptr;      // " Görev Ünvanı"
    QComboBox* CbAKTIF = nullptr;      // "Durumu": "", "Aktif", "Pasif"
    QPushButton* BtnKayit = nullptr;   // "F5-Kayıt"
    QPushButton* BtnIptal = nullptr;   // "F6-İptal"

    // What the next opening edits.
    void setEdit(const UserEdit& edit) { edit_ = edit; }

    void activate();
    void save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TDM& dm_;
    GlobalSettings& settings_;
    UserEdit edit_;
    OpenMode opened_ = OpenMode::New;   // the mode the window was shown with
    // The user as he was read when the editor opened (nothing for a new one): the save refuses
    // when he is no longer so.
    std::optional<UserRow> read_;
};

} // namespace shell
