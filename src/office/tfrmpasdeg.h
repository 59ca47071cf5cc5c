#pragma once

#include "shell/zform.h"

namespace shell {

class GlobalSettings;
class TDM;

// "ŞİFRE DEĞİŞİKLİĞİ": the logged-in user changes the own password (the login name the menu hands
// over). The old password must verify and the new one be given twice; it is stored as a hash in a
// unit of its own.
class TFRMPASDEG : public ZForm {
public:
    TFRMPASDEG(TDM& dm, GlobalSettings& settings, QWidget* parent = nullptr);

    // The login name whose password the window changes.
    void setUserName(const QString& name) { userName_ = name.left(10); }

    QLineEdit* EdUSR = nullptr;     // "Kullanıcı Adı", shown only
    QLineEdit* EdACIK = nullptr;    // "Açıklama", shown only
    QLineEdit* EdEski = nullptr;    // "Eski Şifre"
    QLineEdit* EdYeni = nullptr;    // "Yeni Şifre"
    QLineEdit* EdTekrar = nullptr;  // "Şifre Tekrarı"
    QPushButton* BtnKayit = nullptr;
    QPushButton* BtnIptal = nullptr;

    void activate();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void save();
    void clearPasswords();
    bool mayChange() const;

    TDM& dm_;
    GlobalSettings& settings_;
    QString userName_;
};

} // namespace shell
