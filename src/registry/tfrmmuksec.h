#pragma once

#include "registry/registry_lists.h"
#include "shell/zform.h"

#include <optional>

namespace registry {

// "MÜKELLEF SEÇ": the persons and revenue types of the accrual vouchers that carry the taxpayer
// number, read at every opening. "F5-Seç" (F5, Enter or a double click) chooses the row's
// person; "ESC-Çıkış" leaves (openVoucherPersonChoice). Behind the taxpayer records' right 101.
class TFRMMUKSEC : public shell::ZForm {
public:
    TFRMMUKSEC(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QLabel* LBaslik = nullptr; // "MÜKELLEF SİCİL  LİSTESİ"
    QTableWidget* Grid = nullptr;
    QPushButton* BtnSec = nullptr;   // "F5-Seç"
    QPushButton* BtnCikis = nullptr; // "ESC-Çıkış"

    // The taxpayer the next opening lists.
    void setTaxpayer(qint64 taxpayerNo) { taxpayerNo_ = taxpayerNo; }
    // The registry number chosen, once chosen.
    std::optional<qint64> chosen() const { return chosen_; }
    void activate();
    void choose();
    const QList<VoucherPersonRow>& rows() const { return rows_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    shell::TDM& dm_;
    QList<VoucherPersonRow> rows_;
    qint64 taxpayerNo_ = 0;
    std::optional<qint64> chosen_;
};

} // namespace registry
