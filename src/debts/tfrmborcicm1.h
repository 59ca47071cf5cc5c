#pragma once

#include "debts/remaining_debts.h"
#include "shell/zform.h"

#include <QDate>

namespace debts {

// "BORÇ İCMALİ": the unpaid property tax of the remaining-debt list's last query summed by
// revenue account. It takes the list's filters as one value, so it sums what the list showed.
class TFRMBORCICM1 : public shell::ZForm {
public:
    TFRMBORCICM1(shell::TDM& dm, shell::GlobalSettings& settings, const DebtListFilter& filter,
                 QWidget* parent = nullptr);

    QLabel* STGTUR = nullptr;     // " Kişilik"
    QLabel* STDON = nullptr;      // " Thk. Dönemi"
    QLabel* STYIL = nullptr;      // " Thk. Yılı"
    QTableWidget* Grid = nullptr;
    QLabel* STTOPTUT = nullptr;   // "  TOPLAM"
    QPushButton* BtnYazdir = nullptr;
    QPushButton* BtnCikis = nullptr;

    void setToday(const QDate& today) { today_ = today; }
    void activate();
    void SORGULA();
    void print();
    const DebtSummary& summary() const { return summary_; }
    int queryCount() const { return queries_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    DebtListFilter filter_;
    DebtSummary summary_;
    QDate today_;
    int queries_ = 0;
    bool read_ = false;   // the last reading completed: there is a summary to print
};

} // namespace debts
