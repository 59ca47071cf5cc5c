#pragma once

#include "property/listed_grid.h"

namespace property {

// "MÜŞTEREK ZERPA HİSSE LİSTESİ": every property, open or closed, of every taxpayer on one
// title-deed entry (the co-owners), matched exactly on map sheet, block, parcel, volume and page.
//
// Protocol: the vars "InputPafta", "InputAda", "InputParsel", "InputCilt" and "InputSayfa";
// nothing is read back ("F5-Seç" and "ESC-Çıkış" both only close).
class TFRMHISSE : public ListedGridForm {
public:
    TFRMHISSE(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QPushButton* BtnSec = nullptr;    // "F5-Seç"

    void SORGULA() override;
};

} // namespace property
