#pragma once

#include "accruals/accrual_layouts_window.h"

class QLabel;
class QLineEdit;

namespace accruals {

// "TAHAKKUK İŞLEMLERİ" (layout 3): one taxpayer looked up by a number; its vouchers with the
// parcel of their declarations, its write-offs and restructuring returns, and their totals. It
// opens layouts 1 and 2 on top of itself without changing THKFRM.
class TFRMTHKLST3 : public TaxpayerLayoutWindow {
public:
    TFRMTHKLST3(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;          // "Mükellef No"
    QLineEdit* Edit3 = nullptr;          // "TC.Kimlik No"
    QLineEdit* Edit2 = nullptr;          // "Sicil No"
    QLabel* Shown = nullptr;             // name, numbers, father, old registry number, address
    QTableWidget* DBGrid1 = nullptr;     // "TERKİN VE BOZULMUŞ YAPILANDIRMA  LİSTESİ"
    QLabel* STTER = nullptr;             // "Terkin Toplamı"
    QLabel* STYAP = nullptr;             // "Yapılandırma Toplamı"
    QPushButton* SpeedButton1 = nullptr; // opens layout 2
    QPushButton* SpeedButton2 = nullptr; // opens layout 1

    const std::optional<ShownTaxpayer>& shownTaxpayer() const { return shown_; }
    const QList<WriteOffRow>& writeOffRows() const { return writeOffs_; }
    const WriteOffTotals& writeOffSums() const { return writeOffTotals_; }

    void FormActivate();
    void Lookup(LookupKind kind, const QString& typed);
    void AraClick();
    void SORGUDET() override;
    void OpenLayout(int layout);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showTaxpayer(const std::optional<ShownTaxpayer>& taxpayer);

    std::optional<ShownTaxpayer> shown_;
    QList<WriteOffRow> writeOffs_;
    WriteOffTotals writeOffTotals_;
};

} // namespace accruals
