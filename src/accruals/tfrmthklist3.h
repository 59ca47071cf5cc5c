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

// "TAHAKKUK LİSTESİ (Tahakkuk Fişleri Bazında)": the property-tax vouchers with their totals
// under a period of the lines and the year of the voucher date; a double-click opens the
// voucher's view.
class TFRMTHKLIST3 : public shell::ZForm {
public:
    TFRMTHKLIST3(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QComboBox* CBDON = nullptr;         // " Thk.Dönemi": each item carries its DON
    QComboBox* CBYIL = nullptr;         // " Thk. Yılı"
    QButtonGroup* Siralama = nullptr;   // "Mükellef No", "Adı,Soyadı", "Sicil No", "Fiş Numarası"
    QPushButton* SBISLEM = nullptr;
    QTableView* DBGrid1 = nullptr;      // "TAHAKKUK LİSTESİ"
    ListRowsModel* model = nullptr;
    QLabel* STTOPTHK = nullptr;
    QPushButton* BTYAZ = nullptr;
    QPushButton* BTCIK = nullptr;

    // Kept for the run; set at the first activation from the periods and the working year.
    int periodNo = 0;
    int yearNo = 0;
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    VoucherListFilter filter() const { return {periodNo, yearNo}; }
    const QList<VoucherAccrualRow>& rows() const { return rows_; }
    void FormActivate();
    void SORGULA();
    void computeTotal();
    void openVoucher(int row);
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
    QList<VoucherAccrualRow> rows_;
    bool filling_ = false;
    bool started_ = false;
};

} // namespace accruals
