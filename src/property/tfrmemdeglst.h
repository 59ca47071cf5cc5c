#pragma once

#include "shell/zform.h"

namespace property {

class ListedRowsModel;

// "El Değişmiş Zerpa Listesi": the declaration rows of a taxpayer whose property now belongs to
// another taxpayer, with that owner; by declaration year with the declared value, or once per
// property and year. The check box keeps its state between openings.
//
// Protocol: the var "InputTaxpayerNo"; nothing is read back.
class TFRMEMDEGLST : public shell::ZForm {
public:
    TFRMEMDEGLST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QLabel* LEMHARNO = nullptr;      // the property number of the current row
    QTableView* Grid = nullptr;
    QCheckBox* CbYil = nullptr;      // "Beyan Yıllarına Göre Listele"
    QPushButton* BtnCikis = nullptr; // "ESC-Çıkış"

    ListedRowsModel& list() { return *model_; }
    void SORGULA();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showCurrent();

    shell::TDM& dm_;
    ListedRowsModel* model_ = nullptr;
};

} // namespace property
