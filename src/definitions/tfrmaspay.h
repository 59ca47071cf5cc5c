#pragma once

#include "definitions/reference_grid.h"

class QComboBox;
class QPushButton;

namespace definitions {

// "İNŞAAT AŞINMA PAYI ORANLARI": the depreciation rates of the construction type chosen above the
// grid, edited in place; a new rate belongs to that type.
class TFRMASPAY : public ReferenceScreen {
public:
    TFRMASPAY(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QComboBox* TypeBox = nullptr;      // " İnşaat Türü"
    ReferenceGrid* RateGrid = nullptr;
    QPushButton* BtnKayit = nullptr;   // "F5-Kayıt"
    QPushButton* BtnIptal = nullptr;   // "F6-İptal"

    // Chooses another type: the rate being typed is posted first; a refused post keeps the type.
    bool chooseType(int index);
    void HAKVER() override;

protected:
    void prepare() override;

private:
    void applyType();
    int shownType_ = -1;
};

} // namespace definitions
