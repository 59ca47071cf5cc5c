#pragma once

#include "shell/zform.h"

namespace shell {

class GlobalSettings;
class TDM;

// "KULLANICI TANIMI": adds (Tag 1) or changes (Tag 2, with the var "InputUserNo") one user.
// Passwords are never shown: the fields open empty; a change that leaves both empty keeps the
// password. "F5-Kayıt" stores the user in a unit of its own and closes with Tag 1.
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

    void activate();
    void save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TDM& dm_;
    GlobalSettings& settings_;
    int opened_ = 0;   // the Tag the window was opened with
};

} // namespace shell
