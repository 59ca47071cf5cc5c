#pragma once

#include "collections/detailed_dispatch.h"
#include "shell/zform.h"

#include <functional>

namespace collections {

// "AYRINTILI TAHSİLAT İCMALİ": the paid lines of the other revenue programs under the detailed
// list's filters, summed per revenue type and account and split into past years, the work year,
// VAT and charge; prints "ZERPA TAHSİLAT İCMAL LİSTESİ".
class TFRMTHSICM3 : public shell::ZForm {
public:
    TFRMTHSICM3(shell::TDM& dm, shell::GlobalSettings& settings, std::function<QDate()> today = {},
                QWidget* parent = nullptr);

    QLabel* STTUR = nullptr;
    QLabel* STAC1 = nullptr;
    QLabel* STVER1 = nullptr;
    QLabel* STAC2 = nullptr;
    QLabel* STVER2 = nullptr;
    QTableView* DBGrid1 = nullptr;
    QLabel* STGECTOP = nullptr;
    QLabel* STYILTOP = nullptr;
    QLabel* STKDV = nullptr;
    QLabel* STGEC = nullptr;
    QLabel* STTHSTOP = nullptr;
    QLabel* STTAK = nullptr;         // hidden " Taksit Toplamı", always "0"
    QPushButton* BitBtn1 = nullptr;  // "ESC-Çıkış"
    QPushButton* BitBtn3 = nullptr;  // "F7- Yazdır"
    QPushButton* BitBtn2 = nullptr;  // "Muhasebeye Aktar"

    // "F8-Hesap İcmali" of the list: the selection this opening sums.
    void prepare(const DetailedSelection& selection);
    void activate();
    void print();
    // "Muhasebeye Aktar": hands this screen's own selection and rows to the transfer.
    void transfer();
    void HAKVER();
    const DetailedSummary& summary() const { return summary_; }
    const DetailedSelection& selection() const { return selection_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    std::function<QDate()> today_;
    QStandardItemModel* model_ = nullptr;
    DetailedSelection selection_;
    DetailedSummary summary_;
    bool prepared_ = false;
};

} // namespace collections
