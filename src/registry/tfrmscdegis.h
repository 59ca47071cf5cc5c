#pragma once

#include "shell/zform.h"

#include <functional>
#include <optional>

namespace registry {

// "SİCİL NUMARASI DEĞİŞTİRME": one taxpayer moves from its person to another registered person,
// with its property-tax rows of the ledger tables, in one unit of work.
//
// Protocol: the var "InputTaxpayerNo" names the taxpayer (the caller's Tag 1 is not read). On
// activation "OldRegistryNo" takes the taxpayer's person and "NewRegistryNo" 0; the person chosen
// with the search goes into "NewRegistryNo". Afterwards Tag 1 when the move was made. Behind the
// change letter of right 105.
class TFRMSCDEGIS : public shell::ZForm {
public:
    TFRMSCDEGIS(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QLabel* LNot = nullptr;
    // "MEVCUT SİCİL BİLGİLERİ"
    QLabel* LMukNo = nullptr;   // " Mükellef No"
    QLabel* LAdSoyad = nullptr; // " Adı ve Soyadı"
    QLabel* LBaba = nullptr;    // " Baba Adı"
    QLabel* LSicilNo = nullptr; // " Sicil Numarası"
    QLabel* LMeslek = nullptr;  // " Mesleği"
    QLabel* LCins = nullptr;    // " Cinsiyeti" (the letter as stored)
    // "YENİ SİCİL BİLGİLERİ"
    QToolButton* BtnSicilAra = nullptr;
    QLabel* LYeniSicilNo = nullptr;   // " Yeni Sicil No"
    QLabel* LYeniAdSoyad = nullptr;   // " Adı ve Soyadı"
    QLabel* LYeniTur = nullptr;       // " Tür"
    QLabel* LYeniCins = nullptr;      // " Cinsiyeti"
    QLabel* LYeniBaba = nullptr;      // " Baba Adı"
    QLabel* LYeniFaaliyet = nullptr;  // " Faaliyet"
    QPushButton* BtnKayit = nullptr;  // "F5-Kayıt"
    QPushButton* BtnVazgec = nullptr; // "F6-Vazgeç"

    // The full person search (TFRMSICARA, whatever ARATUR says): the chosen registry number, or
    // nothing when it was left. Tests replace it.
    std::function<std::optional<qint64>()> openPersonSearch;

    void activate();
    // The button beside "YENİ SİCİL BİLGİLERİ".
    void searchPerson();
    void save();
    void cancel();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showNewPerson(qint64 TEKSICNO);
    void HAKVER();

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
};

} // namespace registry
