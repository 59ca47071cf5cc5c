#pragma once

#include "accruals/accrual_dispatch.h"
#include "accruals/accrual_list_panels.h"

#include <optional>

namespace accruals {

// "TAHAKKUK İRSALİYESİ": the accrual vouchers of a day, a date range or a range of voucher
// numbers, with their total; "F8-İcmal" opens the summary with the filter built here, "F7-
// Yazdır" prints the dispatch list. The controls are read once into a DispatchFilter; nothing
// else reads them.
class TFRMTHKLIST2 : public AccrualListForm {
public:
    TFRMTHKLIST2(shell::TDM& dm, AccrualListSettingsSource settings, QWidget* parent = nullptr);

    QButtonGroup* Siralama = nullptr;   // 0 "Mükellef No", 1 "Sicil No", 2 "Fiş Numarası"
    QButtonGroup* RG2 = nullptr;        // 0 "Günlük", 1 "Tarih Arası", 2 "Fiş Arası"
    QLabel* Label1 = nullptr;
    QLineEdit* MaskEdit1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* MaskEdit2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;     // "Sonrakiler Dahil"
    QCheckBox* CheckBox2 = nullptr;     // "Tüm Yıllar"
    QCheckBox* CheckBox3 = nullptr;     // "Açık İrsaliye"
    QPushButton* SBISLEM = nullptr;     // the query button
    QComboBox* ComboBox3 = nullptr;     // " Kullanıcı"
    QComboBox* ComboBox4 = nullptr;     // " Program Türü"
    QPushButton* BTICMAL = nullptr;     // "F8-İcmal"

    QString ThkDispatchRevenueType;
    int ThkDispatchUserNo = 0;

    void FormActivate() override;
    void applyReportType();
    // Reads the controls; a value that cannot be read shows its message and gives nothing.
    std::optional<DispatchFilter> readFilter();
    // The list query, read aside: the rows and, under RSOR "A", their total.
    void SORGULA() override;
    void computeTotal() override;
    // The filter of the last query that succeeded.
    const std::optional<DispatchFilter>& listedFilter() const { return listed_; }
    // The vouchers listed by the last query read to its end, in its order.
    const QList<DispatchRow>& rows() const { return rows_; }
    void BTICMALClick();
    void BTYAZClick() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void clearRows() override
    {
        rows_.clear();
        listed_.reset();
    }

private:
    void fillUsers();
    void userChanged(int index);

    std::optional<DispatchFilter> listed_;
    QList<DispatchRow> rows_;
};

} // namespace accruals
