#pragma once

#include "accruals/accrual_check.h"
#include "shell/zform.h"

namespace accruals {

// "TAHAKKUK KONTROLÜ": the vouchers of layout 0's list whose lines do not add up to their total
// and every voucher without lines; a double-click opens one in the voucher screen.
class TFRMTHKKONT : public shell::ZForm {
public:
    TFRMTHKKONT(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    // The filter of the list that opens the check; set before each opening.
    Layout0Filter examined;

    QTableWidget* DBGrid1 = nullptr;
    QPushButton* BitBtn1 = nullptr;   // "ESC-Çıkış"

    const QList<CheckFinding>& findings() const { return findings_; }

    void FormActivate();
    void DBGrid1DblClick(int row);
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    QList<CheckFinding> findings_;
};

} // namespace accruals
