#pragma once

#include "accruals/accrual_lists.h"
#include "shell/zform.h"

#include <QDate>
#include <functional>

namespace report {
enum class ListPrintOutcome;
} // namespace report

namespace accruals {

class ListRowsModel;

// "TAHAKKUK LİSTESİ (Mükellef Bazında)": the property-tax accruals per taxpayer and dispatch-list
// number under a month, a period, a tax year of the lines and the transfer mark; "F8-Tahakkuk
// İcmali" opens the summary by account with the same filters, a double-click the taxpayer's
// accrual detail for viewing only.
class TFRMTHKLIST1 : public shell::ZForm {
public:
    TFRMTHKLIST1(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QComboBox* CBAY = nullptr;          // "İlgili Ay"
    QComboBox* CBDON = nullptr;         // " Thk.Dönemi": each item carries its DON
    QComboBox* CBYIL = nullptr;         // " Thk. Yılı"
    QComboBox* CBAKT = nullptr;         // " Muhasebe Aktarımı"
    QButtonGroup* Siralama = nullptr;   // "Mükellef No", "Sicil No", "Adı,Soyadı"
    QPushButton* SBISLEM = nullptr;
    QTableView* DBGrid1 = nullptr;      // "TAHAKKUK LİSTESİ"
    ListRowsModel* model = nullptr;
    QLabel* STTOPTHK = nullptr;
    QPushButton* BTICMAL = nullptr;     // "F8-Tahakkuk İcmali"
    QPushButton* BTYAZ = nullptr;       // "F7- Yazdır"
    QPushButton* BTCIK = nullptr;       // "ESC-Çıkış"

    // Kept for the run: the period and the year chosen last.
    int periodNo = 0;
    int yearNo = 0;
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    TaxpayerListFilter filter() const;
    const QList<TaxpayerAccrualRow>& rows() const { return rows_; }
    void FormActivate();
    void SORGULA();
    void computeTotal();
    void openDetail(int row);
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
    void autoQuery();

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    QList<TaxpayerAccrualRow> rows_;
    bool filling_ = false;
    bool started_ = false;
};

} // namespace accruals
