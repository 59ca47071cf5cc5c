#pragma once

#include "accruals/accrual_layouts_window.h"
#include "platform/db/held_snapshot.h"

class QLabel;
class QLineEdit;
class QRadioButton;

namespace accruals {

// "TAHAKKUK İŞLEMLERİ" (layout 1): every taxpayer, a page at a time; for the selected one its
// details, vouchers and totals. Every page comes from the snapshot taken when the list was started
// (its query, or a lookup of a taxpayer not read yet, which reads from him on), held until it is
// started anew or the window closes (db::HeldSnapshot): a taxpayer renumbered or renamed at another
// desk meanwhile is neither shown twice nor passed over.
class TFRMTHKLST1 : public TaxpayerLayoutWindow {
public:
    TFRMTHKLST1(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QRadioButton* SortTaxpayer = nullptr;
    QRadioButton* SortRegistry = nullptr;
    QRadioButton* SortName = nullptr;
    QTableWidget* DBGrid1 = nullptr;     // "MÜKELLEF  LİSTESİ"
    QLineEdit* Edit1 = nullptr;          // "Mükellef No"
    QLineEdit* Edit3 = nullptr;          // "TC.Kimlik No"
    QLineEdit* Edit2 = nullptr;          // "Sicil No"
    QLabel* Details = nullptr;           // profession, father, birth, address, status, sex
    QPushButton* SpeedButton2 = nullptr; // to layout 0
    QPushButton* SpeedButton1 = nullptr; // to layout 2

    const QList<TaxpayerListRow>& loadedTaxpayers() const { return rows_; }
    int currentTaxpayerRow() const;
    void setCurrentTaxpayerRow(int index);

    void FormActivate();
    void SORGULA();
    void SORGUDET() override;
    void AraClick();
    void Lookup(LookupKind kind, const QString& typed);
    void LayoutClick(int target);

protected:
    void showEvent(QShowEvent* event) override;
    // A closed window lets its list's snapshot go: it is read anew when the window opens.
    void hideEvent(QHideEvent* event) override;
    // Add and change: the activation again, so the list is back on its first row.
    void afterChild() override { FormActivate(); }

private:
    TaxpayerOrder order() const;
    // Starts the list anew in a new snapshot: its first page, or the page from a taxpayer on.
    QList<TaxpayerListRow> firstPage(const std::optional<TaxpayerListRow>& from);
    void loadUpTo(int index);
    void fillRows(int first);
    // Stands on the taxpayer: in the rows read so far, else the list is read from him on.
    bool positionOn(const ShownTaxpayer& taxpayer);
    void currentChanged();

    QList<TaxpayerListRow> rows_;
    db::HeldSnapshot snapshot_;
    bool more_ = false;
    bool refreshOnScroll_ = false;
};

} // namespace accruals
