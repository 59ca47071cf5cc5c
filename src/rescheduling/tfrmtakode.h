#pragma once

#include "rescheduling/instalment_list.h"
#include "shell/zform.h"

#include <QList>

namespace rescheduling {

// "TAKSİT ÖDEME DURUMU": the instalments of one plan with their payment dates. The list sets the
// vars InputRegistryNo, InputTaxpayerNo, InputPlanNo, PlanRevenueType and, for the labels and the
// print, "BILGI", "TARIH", "BORC", "ODENEN", "KALAN" (texts). Read-only.
class TFRMTAKODE : public shell::ZForm {
public:
    TFRMTAKODE(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QTableWidget* DBGrid1 = nullptr;
    QLabel* LTOPLAM = nullptr;    // "Toplam"
    QLabel* LODENEN = nullptr;    // "Ödenen"
    QLabel* LKALAN = nullptr;     // "Kalan"
    QPushButton* BtnYaz = nullptr;     // "F7- Yazdır"
    QPushButton* BtnCikis = nullptr;   // "ESC-Çıkış"

    const QList<PaymentStateRow>& rows() const { return rows_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void activate();
    void print();

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    QList<PaymentStateRow> rows_;
};

} // namespace rescheduling
