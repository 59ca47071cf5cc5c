#pragma once

#include "office/users.h"
#include "office/users_api.h"
#include "shell/zform.h"

namespace shell {

class GlobalSettings;
class TDM;

// "KULLANICI YETKİLERİ": the four letters of one rights row (openRightsEditor). Changing them
// needs the add letter of the users administration; "F5-Kayıt" stores the row in a unit of its
// own and closes accepted, unless another desk changed or deleted the row since it was read, or
// the user is no longer the login the users screen showed (deleted and his number given to
// another, or renamed): refused, the letters picked stay on the screen. It names the user and
// the right it edits.
class TFRMHAKLAR : public ZForm {
public:
    TFRMHAKLAR(TDM& dm, GlobalSettings& settings, QWidget* parent = nullptr);

    // "Giriş Yetkisi", "Kayıt Yetkisi", "Değişiklik Yetkisi", "Silme Yetkisi": button 0 "Evet",
    // button 1 "Hayır".
    // Whose rights these are: the login name the users screen showed, and the right's name.
    QLabel* LblKullanici = nullptr;
    QButtonGroup* G = nullptr;
    QButtonGroup* K = nullptr;
    QButtonGroup* D = nullptr;
    QButtonGroup* S = nullptr;
    QPushButton* BtnKayit = nullptr;
    QPushButton* BtnIptal = nullptr;

    // The rights row the next opening shows.
    void setEdit(const RightsEdit& edit) { edit_ = edit; }

    void activate();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void save();

    TDM& dm_;
    GlobalSettings& settings_;
    RightsEdit edit_;
    // The row as the opening read it: the save compares it with the row as it is then.
    std::optional<RightsRow> read_;
};

} // namespace shell
