#pragma once

#include "accruals/accrual_lists.h"
#include "shell/zform.h"

#include <QDate>
#include <functional>

namespace accruals {

class ListRowsModel;

// "TAHAKKUK İCMALİ": the taxpayer list's selection summed by revenue account, the year being that
// of the voucher date; "Muh.Hesap Kodu" shows the account's accounting code.
class TFRMTHKICMAL : public shell::ZForm {
public:
    TFRMTHKICMAL(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QLabel* STDON = nullptr;          // " Thk.Dönemi"
    QLabel* STYIL = nullptr;          // " Thk. Yılı"
    QLabel* STAY = nullptr;           // " İlgili Ay"
    QTableView* DBGrid1 = nullptr;    // "TAHAKKUK HESAP İCMALİ"
    ListRowsModel* model = nullptr;
    QLabel* STTOPTHK = nullptr;       // "  TOPLAM"
    QPushButton* BTYAZ = nullptr;
    QPushButton* BTCIK = nullptr;
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    void takeFilter(const TaxpayerListFilter& filter, const QString& period, const QString& year, const QString& month);
    const QList<AccountSummaryRow>& rows() const { return rows_; }
    void FormActivate();
    void BTYAZClick();
    void BTCIKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    TaxpayerListFilter filter_;
    QString period_, year_, month_;
    QList<AccountSummaryRow> rows_;
    bool stopped_ = false;   // the last reading was cancelled: nothing is shown
};

} // namespace accruals
