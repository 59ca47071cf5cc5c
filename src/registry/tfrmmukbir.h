#pragma once

#include "shell/zform.h"

#include <functional>
#include <optional>

namespace registry {

// "MÜKELLEF BİRLEŞTİRME": one taxpayer's properties, declarations, sales and property-tax
// ledger rows go to another existing taxpayer in one unit of work; the source taxpayer stays,
// without them.
//
// Protocol: the var "InputTaxpayerNo" names the source (the caller's Tag 1 is not read); on
// activation "InputRegistryNo" takes its person again. Afterwards "TargetTaxpayerNo" holds the
// target when the merge was made (Tag 1), else 0. Behind the change letter of right 106.
class TFRMMUKBIR : public shell::ZForm {
public:
    TFRMMUKBIR(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QLabel* LNot = nullptr;
    // "MEVCUT MÜKELLEF BİLGİLERİ"
    QLabel* LMukNo = nullptr;   // " Mükellef No"
    QLabel* LAdSoyad = nullptr; // " Adı ve Soyadı"
    QLabel* LBaba = nullptr;    // " Baba Adı"
    QLabel* LSicilNo = nullptr; // " Sicil Numarası"
    QLabel* LMeslek = nullptr;  // " Mesleği"
    QLabel* LCins = nullptr;    // " Cinsiyeti" (the letter as stored)
    // "YENİ MÜKELLEF BİLGİLERİ"
    QToolButton* BtnMukAra = nullptr;
    QLabel* LYeniMukNo = nullptr;     // " Yeni Mükellef No"
    QLabel* LYeniAdSoyad = nullptr;   // " Adı ve Soyadı"
    QLabel* LYeniTur = nullptr;       // " Tür"
    QLabel* LYeniCins = nullptr;      // " Cinsiyeti"
    QLabel* LYeniBaba = nullptr;      // " Baba Adı"
    QLabel* LYeniFaaliyet = nullptr;  // " Faaliyet Alanı"
    QPushButton* BtnKayit = nullptr;  // "F5-Kayıt"
    QPushButton* BtnVazgec = nullptr; // "F6-Vazgeç"

    // The short taxpayer search (TFRMMUKARA1, Tag 2, its "SelectedRegistryNo" set to the
    // source's person): the chosen taxpayer number, or nothing when it was left. Tests replace it.
    std::function<std::optional<qint64>()> openTaxpayerSearch;

    void activate();
    // The button beside "YENİ MÜKELLEF BİLGİLERİ".
    void searchTaxpayer();
    void save();
    void cancel();

    qint64 chosenTarget() const { return target_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showTarget(qint64 MUKNO);
    void HAKVER();

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    qint64 target_ = 0;
};

} // namespace registry
