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

// "TAHAKKUK VE TAHSİLAT İCMALİ (Hesap Bazında)": one row per revenue account of what was accrued
// against what was collected, and what is left to collect.
class TFRMTTLIST1 : public shell::ZForm {
public:
    TFRMTTLIST1(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QComboBox* ComboBox2 = nullptr;   // "Tahakkuk Yılı"
    QComboBox* ComboBox1 = nullptr;   // "Program Türü", fixed at "Zerpa"
    QCheckBox* CheckBox1 = nullptr;   // "Tahakuklu Hesaplar"
    QCheckBox* CheckBox2 = nullptr;   // "GTT Hesapları", hidden and without effect
    QPushButton* SBISLEM = nullptr;   // "Listele"
    QTableView* DBGrid1 = nullptr;
    ListRowsModel* model = nullptr;
    QPushButton* BitBtn3 = nullptr;   // "F7- Yazdır"
    QPushButton* BitBtn1 = nullptr;   // "ESC-Çıkış"

    std::function<QDate()> today = [] { return QDate::currentDate(); };

    YearChoice yearChoice() const;
    QString revenueType() const;
    const QList<AccountRow>& rows() const { return rows_; }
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
    QList<AccountRow> rows_;
    bool filling_ = false;
};

} // namespace accruals
