#pragma once

#include "office/users.h"
#include "office/users_api.h"
#include "shell/zform.h"

#include <QList>
#include <functional>
#include <optional>

namespace shell {

class GlobalSettings;
class TDM;

// "KULLANICI VE YETKİ TANIMLARI": the users on the left, the selected user's rights on the right.
// New, change and delete follow the letters of right 148; change and delete ask the user's own
// password first; the built-in "ZEMO" and the logged-in user are protected. Every save and
// delete is committed as a unit of its own.
class TFRMUSERSTAN : public ZForm {
public:
    TFRMUSERSTAN(TDM& dm, GlobalSettings& settings, QWidget* parent = nullptr);

    QTableWidget* DBGrid1 = nullptr;   // "KULLANICI LİSTESİ"
    QTableWidget* DBGrid2 = nullptr;   // "YETKİLER"
    QCheckBox* TumListe = nullptr;     // "Tüm Liste"
    QPushButton* BtnYeni = nullptr;    // "F2-Yeni Kullanıcı"
    QPushButton* BtnDegistir = nullptr;  // "F4-Değiştir"
    QPushButton* BtnSil = nullptr;     // "F10-Kullanıcı Sil"
    QPushButton* BtnCikis = nullptr;   // "ESC-Çıkış"

    // The windows this screen opens; tests replace them. The own-password prompt gives the typed
    // text, or nothing when the user gave up.
    std::function<std::optional<QString>()> askOwnPassword;
    std::function<void(const UserEdit&)> openUserEditor;
    std::function<void(const RightsEdit&)> openRightsEditor;

    void activate();
    void SORGULA();
    // The users and the selected user's rights as listed.
    const QList<UserRow>& users() const { return users_; }
    const QList<RightsRow>& rights() const { return rights_; }
    void selectUser(int row);
    void selectRight(int row);
    // Double click on the rights grid.
    void editRights();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void newUser();
    void changeUser();
    void deleteSelectedUser();
    void readRights();
    bool ownPasswordAccepted();
    const UserRow* selected() const;
    QString shownLoginName() const;

    TDM& dm_;
    GlobalSettings& settings_;
    QList<UserRow> users_;
    QList<RightsRow> rights_;
};

inline const QString kWrongOwnPasswordMessage = QStringLiteral("Yanlış Şifre Girdiniz...");

} // namespace shell
