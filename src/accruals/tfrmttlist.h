#pragma once

#include "accruals/summary_list_panels.h"

namespace accruals {

// "AYLIK TAHAKKUK VE TAHSİLAT İCMALİ": one row per month of what was accrued (by the lines'
// period) against what was collected, of the year's own accruals, of earlier years' and without
// accrual.
class TFRMTTLIST : public SummaryListForm {
public:
    TFRMTTLIST(shell::TDM& dm, shell::ListSettingsSource settings, QWidget* parent = nullptr);

    const QList<MonthRow>& rows() const { return rows_; }
    void SORGULA() override;

protected:
    void clearRows() override { rows_.clear(); }
    report::PageModel render(const CollectionReportHeading& heading) const override;

private:
    QList<MonthRow> rows_;
};

} // namespace accruals
