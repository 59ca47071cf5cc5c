#pragma once

#include "accruals/accrual_list_panels.h"
#include "accruals/accrual_lists.h"

namespace accruals {

// "TAHAKKUK LİSTESİ (Tahakkuk Fişleri Bazında)": the property-tax vouchers with their totals
// under a period of the lines and the year of the voucher date; a double-click opens the
// voucher's view.
class TFRMTHKLIST3 : public PeriodListForm {
public:
    TFRMTHKLIST3(shell::TDM& dm, AccrualListSettingsSource settings, QWidget* parent = nullptr);

    VoucherListFilter filter() const { return {periodNo, yearNo}; }
    const QList<VoucherAccrualRow>& rows() const { return rows_; }
    void FormActivate() override;
    void SORGULA() override;
    void computeTotal() override;
    void openVoucher(int row);
    void BTYAZClick() override;

protected:
    void clearRows() override { rows_.clear(); }

private:
    QList<VoucherAccrualRow> rows_;
};

} // namespace accruals
