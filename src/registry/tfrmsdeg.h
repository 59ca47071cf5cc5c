#pragma once

#include "shell/zform.h"

namespace registry {

// The registry-number change of one person (caption blank): the person and every row that
// carries the old number, in every revenue type, take the typed new number in one unit of work
// (the sibling programs' tables too when the setting TSIC is "1").
//
// Protocol: the var "InputRegistryNo" names the person. Afterwards "NewRegistryNo" holds the new
// number when the change was made (Tag 1), else 0. Behind the change letter of right 105.
class TFRMSDEG : public shell::ZForm {
public:
    TFRMSDEG(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QLineEdit* EdEski = nullptr;      // "Eski Sicil Numarası" (read only)
    QLineEdit* EdYeni = nullptr;      // "Yeni Sicil Numarası": digits only, Enter saves
    QLabel* LIpucu = nullptr;         // "ENTER Tuşuna Basınız.."
    QPushButton* BtnKayit = nullptr;  // "F5-Kayıt"
    QPushButton* BtnVazgec = nullptr; // "F6-Vazgeç"

    void activate();
    void save();
    void cancel();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void HAKVER();

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
};

} // namespace registry
