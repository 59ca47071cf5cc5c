#pragma once

#include "accruals/accrual_layouts.h"
#include "accruals/voucher_deletion.h"
#include "shell/zform.h"

#include <QDateTime>
#include <initializer_list>
#include <functional>
#include <optional>

namespace accruals {

// The commands every layout window (0 to 3) shows in one row, and the menu of its two prints.
class LayoutCommands {
public:
    QPushButton* BTEKLE = nullptr;        // "Tahakkuk Ekle (F2)"
    QPushButton* BTARA = nullptr;         // "Ara (F3)"
    QPushButton* BTDEG = nullptr;         // "Değiştir (F4)"
    QPushButton* BTSIL = nullptr;         // "Sil (F10)"
    QPushButton* BTYAZ = nullptr;         // "Yazdır": the menu of the two prints
    QAction* BorcListesi = nullptr;       // "Borç Listesi"
    QAction* TahakkukListesi = nullptr;   // "Tahakkuk Listesi"
    QPushButton* SpeedButton5 = nullptr;  // "Borç Dökümü"
    QPushButton* SBCIK = nullptr;         // "Çıkış"

protected:
    // The row in this order: "Tahakkuk Ekle (F2)", "Ara (F3)", "Değiştir (F4)", "Sil (F10)",
    // "Yazdır", "Borç Dökümü", "Çıkış"; and the menu of "Yazdır".
    QHBoxLayout* commandRow(QWidget* parent);

    QMenu* printMenu_ = nullptr;
};

// What layouts 1 to 3 share: one current taxpayer, its vouchers with their state under a year
// box, its totals, and the commands on them (add, change, delete, debt statement, reductions).
// Each layout window adds how it finds the taxpayer.
class TaxpayerLayoutWindow : public shell::ZForm, public LayoutCommands {
public:
    TaxpayerLayoutWindow(shell::TDM& dm, shell::GlobalSettings& settings, DeletionPlace place, VoucherAmounts amounts,
                         QWidget* parent = nullptr);

    QComboBox* ComboBox3 = nullptr;     // the year box: "TÜMÜ" and the working year
    QTableWidget* DBGrid2 = nullptr;    // "TAHAKKUK LİSTESİ"
    QLabel* STTHK = nullptr;
    QLabel* STTHS = nullptr;
    QLabel* STKAL = nullptr;
    QAction* Reductions = nullptr;        // the voucher grid's right-click reductions item, when the layout has it

    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // The taxpayer search dialog; tests replace it. (MUKNO, TEKSICNO)
    std::function<std::optional<std::pair<qint64, qint64>>()> searchTaxpayer;

    qint64 currentRegistryNo() const { return TEKSICNO_; }
    qint64 currentTaxpayerNo() const { return MUKNO_; }
    const QList<VoucherListRow>& vouchers() const { return vouchers_; }
    const TaxpayerTotals& totals() const { return totals_; }
    int currentVoucherRow() const;

    void HAKVER();
    // Details, vouchers and totals of the current taxpayer.
    virtual void SORGUDET();
    void EkleClick();
    void DegistirClick();
    void SilClick();
    void BorcDokumuClick();
    void ReductionsClick();
    void CikisClick();
    void BorcListesiClick();
    void TahakkukListesiClick();

protected:
    void setTaxpayer(qint64 TEKSICNO, qint64 MUKNO);
    void fillYearBox();
    QString year() const;
    // Whether add, change, delete and the statement may act now.
    virtual bool mayAdd() const { return TEKSICNO_ > 0; }
    virtual bool mayOpenStatement() const { return TEKSICNO_ > 0; }
    // What follows the voucher screen, the statement and the reductions.
    virtual void afterChild() { SORGUDET(); }
    // Where each layout puts its own controls: the column left of the vouchers, the row above.
    QVBoxLayout* leftColumn() const { return left_; }
    QVBoxLayout* totalsColumn() const { return totalsBox_; }
    // The three lookup boxes in a row ("Mükellef No", "TC.Kimlik No", "Sicil No"); Enter in a
    // box that holds something calls lookup with the box's kind and text. The row is the
    // layout's, for its own buttons beside the boxes.
    QHBoxLayout* lookupBoxes(QLineEdit** taxpayerNo, QLineEdit** nationalNo, QLineEdit** registryNo,
                             const std::function<void(LookupKind, const QString&)>& lookup);
    // Captions with their value labels, a row each, under the totals.
    void addTotalRows(std::initializer_list<std::pair<const char*, QLabel*>> rows);

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    DeletionPlace place_;
    VoucherAmounts amounts_;
    bool parcels_ = false;
    qint64 TEKSICNO_ = 0;
    qint64 MUKNO_ = 0;
    QList<VoucherListRow> vouchers_;
    TaxpayerTotals totals_;
    bool filling_ = false;

private:
    QVBoxLayout* left_ = nullptr;
    QVBoxLayout* totalsBox_ = nullptr;
};

} // namespace accruals
