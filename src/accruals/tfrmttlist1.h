#pragma once

#include "accruals/summary_list_panels.h"

class QCheckBox;

namespace accruals {

// "TAHAKKUK VE TAHSİLAT İCMALİ (Hesap Bazında)": one row per revenue account of what was accrued
// against what was collected, and what is left to collect.
class TFRMTTLIST1 : public SummaryListForm {
public:
    TFRMTTLIST1(shell::TDM& dm, shell::ListSettingsSource settings, QWidget* parent = nullptr);

    QCheckBox* CheckBox1 = nullptr;   // "Tahakuklu Hesaplar"
    QCheckBox* CheckBox2 = nullptr;   // "GTT Hesapları", hidden and without effect

    const QList<AccountRow>& rows() const { return rows_; }
    void SORGULA() override;

protected:
    void clearRows() override { rows_.clear(); }
    report::PageModel render(const CollectionReportHeading& heading) const override;

private:
    QList<AccountRow> rows_;
};

} // namespace accruals
