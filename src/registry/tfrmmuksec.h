#pragma once

#include "registry/registry_lists.h"
#include "shell/zform.h"

namespace registry {

// "MÜKELLEF SEÇ": the persons and revenue types of the accrual vouchers that carry the taxpayer
// number in the var "InputTaxpayerNo", read at every opening. "F5-Seç" (F5, Enter or a double
// click) returns the row's registry number in "SelectedRegistryNo" with Tag 1; "ESC-Çıkış"
// returns Tag 0. Behind the taxpayer records' right 101.
class TFRMMUKSEC : public shell::ZForm {
public:
    TFRMMUKSEC(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QLabel* LBaslik = nullptr; // "MÜKELLEF SİCİL  LİSTESİ"
    QTableWidget* Grid = nullptr;
    QPushButton* BtnSec = nullptr;   // "F5-Seç"
    QPushButton* BtnCikis = nullptr; // "ESC-Çıkış"

    void activate();
    void choose();
    const QList<VoucherPersonRow>& rows() const { return rows_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    shell::TDM& dm_;
    QList<VoucherPersonRow> rows_;
};

} // namespace registry
