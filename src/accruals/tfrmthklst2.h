#pragma once

#include "accruals/accrual_layouts_window.h"

class QLabel;
class QLineEdit;

namespace accruals {

// "TAHAKKUK İŞLEMLERİ" (layout 2): the taxpayer numbers of one registry number; for the selected
// one its vouchers, totals and the late-payment charges its open debt carries now.
class TFRMTHKLST2 : public TaxpayerLayoutWindow {
public:
    TFRMTHKLST2(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;          // "Mükellef No"
    QLineEdit* Edit3 = nullptr;          // "TC.Kimlik No"
    QLineEdit* Edit2 = nullptr;          // "Sicil No"
    QTableWidget* DBGrid1 = nullptr;     // "MÜKELLEF  LİSTESİ"
    QLabel* STGEC = nullptr;
    QLabel* STTOPLAM = nullptr;
    QPushButton* SpeedButton2 = nullptr; // to layout 0
    QPushButton* SpeedButton3 = nullptr; // to layout 1

    const Layout2Totals& layoutTotals() const { return totals2_; }
    const QList<TaxpayerListRow>& taxpayers() const { return rows_; }

    void FormActivate();
    void Lookup(LookupKind kind, const QString& typed);
    void AraClick();
    void SORGULA();
    void SORGUDET() override;
    void LayoutClick(int target);

protected:
    void showEvent(QShowEvent* event) override;
    bool mayAdd() const override { return totals2_.mayAdd(TEKSICNO_); }
    bool mayOpenStatement() const override { return totals2_.mayOpenStatement(); }

private:
    void currentChanged();

    qint64 registryNo_ = 0;
    qint64 taxpayerNo_ = 0;
    QList<TaxpayerListRow> rows_;
    Layout2Totals totals2_;
    bool refreshOnScroll_ = false;
};

} // namespace accruals
