#pragma once

#include "accruals/accrual_dispatch.h"
#include "shell/zform.h"

#include <QDate>
#include <functional>
#include <optional>

namespace accruals {

class ListRowsModel;

// "TAHAKKUK İCMALİ": the lines of the dispatch list's selection by revenue type and account,
// compared with the list's total; "Muhasebeye Aktar" hands the filter, the rows and the total
// to the transfer screen TFRMTHKMUHAKT, which is reached by name.
class TFRMTHKICM2 : public shell::ZForm {
public:
    TFRMTHKICM2(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QTableView* DBGrid1 = nullptr;        // "TAHAKKUK HESAP LİSTESİ"
    ListRowsModel* model = nullptr;
    QLabel* STTUTAR = nullptr;            // "  TOPLAM": amount, VAT, total
    QLabel* STKDV = nullptr;
    QLabel* STTOPTHK = nullptr;
    QLabel* STTUR = nullptr;              // " Rapor Türü"
    QLabel* STKUL = nullptr;              // " Kullanıcı"
    QLabel* STAC1 = nullptr;
    QLabel* STVER1 = nullptr;
    QLabel* STAC2 = nullptr;
    QLabel* STVER2 = nullptr;
    QPushButton* BTAKTAR = nullptr;       // "Muhasebeye Aktar"
    QPushButton* BTYAZ = nullptr;         // "F7- Yazdır"
    QPushButton* BTCIK = nullptr;         // "ESC-Çıkış"

    std::function<QDate()> today = [] { return QDate::currentDate(); };

    // What the list hands over before showing the summary: its filter, the text of its total box
    // and the text of its user box.
    void takeSelection(const DispatchFilter& filter, const QString& listTotalText, const QString& userText);
    const DispatchSummary& summary() const { return summary_; }

    void FormActivate();
    void HAKVER();
    void BTAKTARClick();
    void BTYAZClick();
    void BTCIKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    std::optional<DispatchFilter> filter_;
    QString listTotalText_;
    DispatchSummary summary_;
    bool transferred_ = false;
    bool stopped_ = false;   // the last reading was cancelled: nothing is shown
};

} // namespace accruals
