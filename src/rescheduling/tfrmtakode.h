#pragma once

#include "rescheduling/instalment_list.h"
#include "shell/zform.h"

#include <QList>

namespace rescheduling {

// "TAKSİT ÖDEME DURUMU": the instalments of one plan of the list with their payment dates; the
// list row gives the labels and the print their name, date and figures. Read-only.
class TFRMTAKODE : public shell::ZForm {
public:
    TFRMTAKODE(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QTableWidget* DBGrid1 = nullptr;
    QLabel* LTOPLAM = nullptr;    // "Toplam"
    QLabel* LODENEN = nullptr;    // "Ödenen"
    QLabel* LKALAN = nullptr;     // "Kalan"
    QPushButton* BtnYaz = nullptr;     // "F7- Yazdır"
    QPushButton* BtnCikis = nullptr;   // "ESC-Çıkış"

    // The plan the next showing reads.
    void setPlan(const PlanListRow& plan) { plan_ = plan; }
    const QList<PaymentStateRow>& rows() const { return rows_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void activate();
    void print();

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    QList<PaymentStateRow> rows_;
    PlanListRow plan_;
};

} // namespace rescheduling
