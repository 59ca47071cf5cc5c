#pragma once

#include "accruals/accrual_list_panels.h"
#include "accruals/accrual_lists.h"

namespace accruals {

// "TAHAKKUK LİSTESİ (Mükellef Bazında)": the property-tax accruals per taxpayer and dispatch-list
// number under a month, a period, a tax year of the lines and the transfer mark; "F8-Tahakkuk
// İcmali" opens the summary by account with the same filters, a double-click the taxpayer's
// accrual detail for viewing only.
class TFRMTHKLIST1 : public PeriodListForm {
public:
    TFRMTHKLIST1(shell::TDM& dm, AccrualListSettingsSource settings, QWidget* parent = nullptr);

    QComboBox* CBAY = nullptr;          // "İlgili Ay"
    QComboBox* CBAKT = nullptr;         // " Muhasebe Aktarımı"
    QPushButton* BTICMAL = nullptr;     // "F8-Tahakkuk İcmali"

    TaxpayerListFilter filter() const;
    const QList<TaxpayerAccrualRow>& rows() const { return rows_; }
    void FormActivate() override;
    void SORGULA() override;
    void computeTotal() override;
    void openDetail(int row);
    void BTICMALClick();
    void BTYAZClick() override;

protected:
    void clearRows() override { rows_.clear(); }

private:
    QList<TaxpayerAccrualRow> rows_;
};

} // namespace accruals
