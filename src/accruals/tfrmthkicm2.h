#pragma once

#include "accruals/accrual_dispatch.h"
#include "accruals/accrual_list_panels.h"

#include <optional>

namespace accruals {

// "TAHAKKUK İCMALİ": the lines of the dispatch list's selection by revenue type and account,
// compared with the list's total; "Muhasebeye Aktar" hands the filter, the rows and the total
// to the transfer screen TFRMTHKMUHAKT, which is reached by name.
class TFRMTHKICM2 : public AccrualListForm {
public:
    TFRMTHKICM2(shell::TDM& dm, AccrualListSettingsSource settings, QWidget* parent = nullptr);

    QLabel* STTUTAR = nullptr;            // "  TOPLAM": amount, VAT, total
    QLabel* STKDV = nullptr;
    QLabel* STTUR = nullptr;              // " Rapor Türü"
    QLabel* STKUL = nullptr;              // " Kullanıcı"
    QLabel* STAC1 = nullptr;
    QLabel* STVER1 = nullptr;
    QLabel* STAC2 = nullptr;
    QLabel* STVER2 = nullptr;
    QPushButton* BTAKTAR = nullptr;       // "Muhasebeye Aktar"

    // What the list hands over before showing the summary: its filter and the text of its user
    // box. The list's total is computed again for the comparison, whatever its box shows.
    void takeSelection(const DispatchFilter& filter, const QString& userText);
    const DispatchSummary& summary() const { return summary_; }

    void FormActivate() override;
    void HAKVER();
    // Whether "Muhasebeye Aktar" may be open now (the door, the visit, the right).
    bool transferOpen() const;
    void BTAKTARClick();
    void BTYAZClick() override;

private:
    std::optional<DispatchFilter> filter_;
    DispatchSummary summary_;
    bool transferred_ = false;
    bool stopped_ = false;   // the last reading was cancelled or failed: nothing is shown
};

} // namespace accruals
