#pragma once

#include "shell/zform.h"

#include <functional>
#include <optional>

namespace registry {

// "MÜKELLEF NUMARASI DEĞİŞTİRME": a taxpayer takes a number no taxpayer and no history holds;
// its properties, declarations, sales and property-tax ledger rows move with it in one unit of
// work.
//
// Protocol: the vars "InputTaxpayerNo" and "InputRegistryNo" name the taxpayer and its person
// (the caller's Tag 1 is not read). Afterwards "NewTaxpayerNo" holds the new number when the
// change was made (Tag 1), else 0. Behind the change letter of right 106.
class TFRMMNDEGIS : public shell::ZForm {
public:
    TFRMMNDEGIS(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QLabel* LNot = nullptr;
    // "MEVCUT MÜKELLEF BİLGİLERİ"
    QLabel* LMukNo = nullptr;         // " Mükellef No"
    QLabel* LAdSoyad = nullptr;       // " Adı ve Soyadı"
    QLabel* LBaba = nullptr;          // " Baba Adı"
    QLabel* LSicilNo = nullptr;       // " Sicil Numarası"
    QLabel* LMahalle = nullptr;       // " Mahallesi"
    QLineEdit* EdYeni = nullptr;      // " Yeni Mükellef No": digits only, Enter saves
    QLabel* LIpucu = nullptr;         // "ENTER Tuşuna Basınız.."
    QPushButton* BtnBosNum = nullptr; // "Boş Numaralar"
    QPushButton* BtnKayit = nullptr;  // "F5-Kayıt"
    QPushButton* BtnVazgec = nullptr; // "F6-Vazgeç"

    // The free numbers (TFRMBOSMUK with Tag 1): the picked number, or nothing. Tests replace it.
    std::function<std::optional<qint64>()> openFreeNumbers;

    void activate();
    void pickFreeNumber();
    void save();
    void cancel();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void HAKVER();

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    qint64 registryNo_ = 0;
};

} // namespace registry
