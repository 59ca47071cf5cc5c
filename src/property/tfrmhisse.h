#pragma once

#include "property/deed_entry.h"
#include "property/listed_grid.h"

namespace property {

// "MÜŞTEREK ZERPA HİSSE LİSTESİ": every property, open or closed, of every taxpayer on one
// title-deed entry (the co-owners), matched exactly on map sheet, block, parcel, volume and page.
// Nothing is read back ("F5-Seç" and "ESC-Çıkış" both only close). Opened through showCoOwners
// (property_api.h).
class TFRMHISSE : public ListedGridForm {
public:
    TFRMHISSE(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QPushButton* BtnSec = nullptr;    // "F5-Seç"

    // The title-deed entry the next opening lists.
    void setEntry(const DeedEntry& entry) { entry_ = entry; }
    const DeedEntry& entry() const { return entry_; }

    void SORGULA() override;

private:
    DeedEntry entry_;
};

} // namespace property
