#pragma once

#include "property/listed_grid.h"

namespace property {

// "El Değişmiş Zerpa Listesi": the declaration rows of a taxpayer whose property now belongs to
// another taxpayer, with that owner; by declaration year with the declared value, or once per
// property and year. The check box keeps its state between openings. Opened through
// showChangedOwners (property_api.h).
class TFRMEMDEGLST : public ListedGridForm {
public:
    TFRMEMDEGLST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QLabel* LEMHARNO = nullptr;      // the property number of the current row
    QCheckBox* CbYil = nullptr;      // "Beyan Yıllarına Göre Listele"

    // The taxpayer the next opening lists.
    void setTaxpayer(qint64 MUKNO) { taxpayer_ = MUKNO; }
    qint64 taxpayer() const { return taxpayer_; }

    void SORGULA() override;

private:
    qint64 taxpayer_ = 0;
    void showCurrent();
};

} // namespace property
