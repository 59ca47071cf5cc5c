#pragma once

#include "accruals/accrual_dispatch.h"
#include "shell/zform.h"

#include <QDate>
#include <functional>
#include <optional>

namespace report {
enum class ListPrintOutcome;
} // namespace report

namespace accruals {

class ListRowsModel;

// "TAHAKKUK İRSALİYESİ": the accrual vouchers of a day, a date range or a range of voucher
// numbers, with their total; "F8-İcmal" opens the summary with the filter built here, "F7-
// Yazdır" prints the dispatch list. The controls are read once into a DispatchFilter; nothing
// else reads them.
class TFRMTHKLIST2 : public shell::ZForm {
public:
    TFRMTHKLIST2(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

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
    QTableView* DBGrid1 = nullptr;      // "TAHAKKUK LİSTESİ"
    ListRowsModel* model = nullptr;
    QLabel* STTOPTHK = nullptr;         // " TOPLAM"
    QComboBox* ComboBox3 = nullptr;     // " Kullanıcı"
    QComboBox* ComboBox4 = nullptr;     // " Program Türü"
    QPushButton* BTICMAL = nullptr;     // "F8-İcmal"
    QPushButton* BTYAZ = nullptr;       // "F7- Yazdır"
    QPushButton* BTCIK = nullptr;       // "ESC-Çıkış"

    QString ThkDispatchRevenueType;
    int ThkDispatchUserNo = 0;
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    void FormActivate();
    void applyReportType();
    // Reads the controls; a value that cannot be read shows its message and gives nothing.
    std::optional<DispatchFilter> readFilter();
    // The list query: the first page and, under RSOR "A", the total.
    void SORGULA();
    void computeTotal();
    // The filter of the last query that succeeded.
    const std::optional<DispatchFilter>& listedFilter() const { return listed_; }
    void BTICMALClick();
    void BTYAZClick();
    // How the last "F7- Yazdır" ended.
    report::ListPrintOutcome lastPrint() const { return lastPrint_; }
    void BTCIKClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    report::ListPrintOutcome lastPrint_{};
    bool queryAtOnce() const;
    void fillUsers();
    void userChanged(int index);
    void autoQuery();

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    std::optional<DispatchFilter> listed_;
    QList<DispatchRow> rows_;
    bool filling_ = false;
};

} // namespace accruals
