#pragma once

#include "accruals/reductions.h"
#include "shell/zform.h"

#include <QDateTime>
#include <functional>
#include <optional>

namespace accruals {

// "ARTAN/AZALTAN LİSTESİ": the archived reductions, one row per voucher, date and description,
// and their undo ("Geri Al").
class TFRMARTAZLST : public shell::ZForm {
public:
    TFRMARTAZLST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QRadioButton* SortRegistry = nullptr;   // "Sıralama": "Sicil  No"
    QRadioButton* SortVoucher = nullptr;    // "Fiş No"
    QComboBox* ComboBox1 = nullptr;         // " İlgili Ay"
    QComboBox* ComboBox2 = nullptr;         // " Borç Türü", disabled
    QComboBox* ComboBox3 = nullptr;         // " Türü"
    QLineEdit* Edit1 = nullptr;             // "Sicil No"
    QTableWidget* DBGrid1 = nullptr;
    QPushButton* BitBtn6 = nullptr;         // "ESC-Çıkış"
    QPushButton* BTYENI = nullptr;          // "F2-İcra Ekle", hidden
    QPushButton* BTARA = nullptr;           // "F3-Ara", hidden
    QAction* GeriAl = nullptr;              // grid pop-up "Geri Al"

    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // The person search dialog of the layout ARATUR names; tests replace it.
    std::function<std::optional<qint64>()> searchPerson;
    std::function<void()> undoHook;    // test seam: runs as the undo's unit begins

    const QList<ReductionListRow>& rows() const { return rows_; }

    void FormActivate();
    void SORGULA();
    void HAKVER();
    void F2Click();                         // "F2-İcra Ekle"
    void F3Click();                         // "F3-Ara"
    void GeriAlClick();
    void BitBtn6Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ReductionListFilter filter() const;

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    QList<ReductionListRow> rows_;
    bool activating_ = false;
};

} // namespace accruals
