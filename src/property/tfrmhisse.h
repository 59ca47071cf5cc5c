#pragma once

#include "shell/zform.h"

namespace property {

class ListedRowsModel;

// "MÜŞTEREK ZERPA HİSSE LİSTESİ": every property, open or closed, of every taxpayer on one
// title-deed entry (the co-owners), matched exactly on map sheet, block, parcel, volume and page.
//
// Protocol: the vars "InputPafta", "InputAda", "InputParsel", "InputCilt" and "InputSayfa";
// nothing is read back ("F5-Seç" and "ESC-Çıkış" both only close).
class TFRMHISSE : public shell::ZForm {
public:
    TFRMHISSE(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QTableView* Grid = nullptr;
    QPushButton* BtnSec = nullptr;    // "F5-Seç"
    QPushButton* BtnCikis = nullptr;  // "ESC-Çıkış"

    ListedRowsModel& list() { return *model_; }
    void SORGULA();

protected:
    void showEvent(QShowEvent* event) override;

private:
    shell::TDM& dm_;
    ListedRowsModel* model_ = nullptr;
};

} // namespace property
