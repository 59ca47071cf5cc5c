#pragma once

#include "registry/taxpayer_list_screen.h"

class QComboBox;
class QLabel;

namespace registry {

// "MÜKELLEF LİSTESİ", layout "0": the taxpayers filtered by profession, kind and status, in the
// chosen order, with the counts of their open properties by kind, and the printed list
// "MÜKELLEF LİSTESİ" (TQRPMUKLST). The pop-up menu of the "Mükellef No" column offers the
// taxpayer-number change and the merge, both behind the change letter of right 106.
class TFRMMUKLST : public TaxpayerListScreen {
public:
    TFRMMUKLST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    // "Filtre Özellikleri"
    QComboBox* CbMeslek = nullptr;     // "Mesleği": "TÜMÜ" and the professions
    QComboBox* CbTur = nullptr;        // "Mükellef Türü": "Tümü", "Gerçek", "Tüzel", "Kamu"
    QComboBox* CbDurum = nullptr;      // "Mük.Durumu": "Tümü", "Normal", "Emekli"
    QPushButton* BtnYazdir = nullptr;  // "Yazdır"
    QAction* MnMukBirlestir = nullptr; // "Mükellef Birleştir"

    // The filter and order the controls describe.
    TaxpayerListFilter filter() const;
    // "Yazdır": the printed list in the preview.
    void print();

protected:
    TaxpayerListQuery listQuery() const override;
    void resetFilters() override;
    void layoutRights() override;

private:
    void showColumnMenu(const QPoint& position);

    bool filling_ = false;
};

} // namespace registry
