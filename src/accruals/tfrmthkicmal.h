#pragma once

#include "accruals/accrual_list_panels.h"
#include "accruals/accrual_lists.h"

namespace accruals {

// "TAHAKKUK İCMALİ": the taxpayer list's selection summed by revenue account, the year being that
// of the voucher date; "Muh.Hesap Kodu" shows the account's accounting code.
class TFRMTHKICMAL : public AccrualListForm {
public:
    TFRMTHKICMAL(shell::TDM& dm, AccrualListSettingsSource settings, QWidget* parent = nullptr);

    QLabel* STDON = nullptr;          // " Thk.Dönemi"
    QLabel* STYIL = nullptr;          // " Thk. Yılı"
    QLabel* STAY = nullptr;           // " İlgili Ay"

    void takeFilter(const TaxpayerListFilter& filter, const QString& period, const QString& year, const QString& month);
    const QList<AccountSummaryRow>& rows() const { return rows_; }
    void FormActivate() override;
    void BTYAZClick() override;

private:
    TaxpayerListFilter filter_;
    QString period_, year_, month_;
    QList<AccountSummaryRow> rows_;
    bool stopped_ = false;   // the last reading was cancelled or failed: nothing is shown
};

} // namespace accruals
