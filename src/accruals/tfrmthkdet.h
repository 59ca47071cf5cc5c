#pragma once

#include "accruals/accrual_detail.h"
#include "accruals/voucher_deletion.h"
#include "accruals/taxpayer_panels.h"
#include "shell/zform.h"

#include <QDateTime>
#include <QList>
#include <functional>

namespace accruals {

// The taxpayer whose accrual detail opens; viewing only turns the four keys off for that opening,
// otherwise they follow the rights of 111.
struct AccrualDetailOpening {
    qint64 MUKNO = 0;
    qint64 TEKSICNO = 0;
    bool viewOnly = false;
};

// "MÜKELLEF TAHAKKUK DETAYI": the accrual vouchers of one taxpayer with the lines of the voucher
// chosen. "F2-Ekle" and "F4-Değiştir" open the voucher screen, "F10-Sil" deletes the voucher under
// the deletion rule, "F7-Yazdır" prints the taxpayer's unpaid lines.
class TFRMTHKDET : public shell::ZForm, public TaxpayerLabels {
public:
    TFRMTHKDET(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QTableWidget* DBGrid1 = nullptr;   // " TAHAKKUK FİŞ LİSTESİ"
    QLabel* LTOPLAM = nullptr;         // "Toplam Tahakkuk"
    QTableWidget* DBGrid2 = nullptr;   // " TAHAKKUK HAREKET LİSTESİ"
    QPushButton* BTEKLE = nullptr;     // "F2-Ekle"
    QPushButton* BTDEGIS = nullptr;    // "F4-Değiştir"
    QPushButton* BTSIL = nullptr;      // "F10-Sil"
    QPushButton* BTYAZ = nullptr;      // "F7-Yazdır"
    QPushButton* BTCIK = nullptr;      // "ESC-Çıkış"

    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // Runs inside a deletion's unit once it has begun; tests act as another desk with it.
    std::function<void()> afterDeletionStart;

    // What the next showing opens; read when the window shows.
    void open(const AccrualDetailOpening& opening) { opening_ = opening; }
    const AccrualDetailOpening& opening() const { return opening_; }

    const QList<VoucherRow>& vouchers() const { return vouchers_; }
    const QList<DetailLine>& lines() const { return lines_; }
    bool viewOnly() const { return viewOnly_; }

    void FormActivate();
    void HAKVER();
    void SORGULA(qint64 keepTHKFISNO = 0);
    void showLines();                 // the lines of the voucher under the cursor
    void BTEKLEClick();
    void BTDEGISClick();
    void BTSILClick();
    void BTYAZClick();
    void BTCIKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    qint64 currentVoucher() const;

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    AccrualDetailOpening opening_;
    qint64 MUKNO_ = 0;
    qint64 TEKSICNO_ = 0;
    bool viewOnly_ = false;
    TaxpayerPanel panel_;
    QList<VoucherRow> vouchers_;
    QList<DetailLine> lines_;
    bool filling_ = false;
};

} // namespace accruals
