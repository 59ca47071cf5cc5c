#pragma once

#include "registry/registry_api.h"
#include "shell/zform.h"

#include <functional>
#include <optional>

namespace registry {

// "MÜKELLEF NUMARASI DEĞİŞTİRME": a taxpayer takes a number no taxpayer and no history holds;
// its properties, declarations, sales and property-tax ledger rows move with it in one unit of
// work.
// Behind the change letter of right 106 (openTaxpayerNoChange).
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

    // The free numbers (pickFreeTaxpayerNumber): the picked number, or nothing. Tests replace it.
    std::function<std::optional<qint64>()> openFreeNumbers;

    // The taxpayer and its person the next opening changes.
    void setRequest(const TaxpayerNoChange& request) { request_ = request; }
    // The new number, once the change was made.
    std::optional<qint64> newNumber() const { return newNumber_; }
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
    TaxpayerNoChange request_;
    qint64 registryNo_ = 0;
    std::optional<qint64> newNumber_;
};

} // namespace registry
