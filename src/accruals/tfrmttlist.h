#pragma once

#include "accruals/accrual_lists_collections.h"
#include "shell/zform.h"

#include <QDate>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace shell {
class GlobalSettings;
class TDM;
} // namespace shell

namespace accruals {

class ListRowsModel;

// "AYLIK TAHAKKUK VE TAHSİLAT İCMALİ": one row per month of what was accrued (by the lines'
// period) against what was collected, of the year's own accruals, of earlier years' and without
// accrual.
class TFRMTTLIST : public shell::ZForm {
public:
    TFRMTTLIST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QComboBox* ComboBox2 = nullptr;   // "Tahakkuk Yılı"
    QComboBox* ComboBox1 = nullptr;   // "Program Türü", fixed at "Zerpa"
    QPushButton* SBISLEM = nullptr;   // "Listele"
    QTableView* DBGrid1 = nullptr;
    ListRowsModel* model = nullptr;
    QPushButton* BitBtn3 = nullptr;   // "F7- Yazdır"
    QPushButton* BitBtn1 = nullptr;   // "ESC-Çıkış"

    std::function<QDate()> today = [] { return QDate::currentDate(); };

    YearChoice yearChoice() const;
    QString revenueType() const;
    const QList<MonthRow>& rows() const { return rows_; }
    void FormActivate();
    void COMBODOLDUR();
    void SORGULA();
    void BitBtn3Click();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    QList<MonthRow> rows_;
    bool filling_ = false;
};

} // namespace accruals
