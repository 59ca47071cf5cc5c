#pragma once

#include "property/listed_grid.h"

namespace property {

// "El Değişmiş Zerpa Listesi": the declaration rows of a taxpayer whose property now belongs to
// another taxpayer, with that owner; by declaration year with the declared value, or once per
// property and year. The check box keeps its state between openings.
//
// Protocol: the var "InputTaxpayerNo"; nothing is read back.
class TFRMEMDEGLST : public ListedGridForm {
public:
    TFRMEMDEGLST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QLabel* LEMHARNO = nullptr;      // the property number of the current row
    QCheckBox* CbYil = nullptr;      // "Beyan Yıllarına Göre Listele"

    void SORGULA() override;

private:
    void showCurrent();
};

} // namespace property
