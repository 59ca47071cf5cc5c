#pragma once

#include "accruals/accrual_detail.h"
#include "accruals/voucher_entry.h"
#include "accruals/taxpayer_panels.h"
#include "shell/zform.h"

#include <QDateTime>
#include <QList>
#include <functional>

namespace accruals {

// "TAHAKKUK FİŞ DETAYI": one voucher with its lines, read only, under the taxpayer panel of the
// voucher screen.
class TFRMTHKDET1 : public shell::ZForm, public TaxpayerLabels {
public:
    TFRMTHKDET1(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    // " TAHAKKUK FİŞ BİLGİLERİ"
    QLineEdit* EDFISNO = nullptr;
    QLineEdit* EDTARIH = nullptr;
    QLineEdit* EDACIK = nullptr;
    QLineEdit* EDDUZ = nullptr;
    QLineEdit* EDTHSDUR = nullptr;
    QTableWidget* DBGrid1 = nullptr;   // "HAREKET LİSTESİ"
    QPushButton* BTCIK = nullptr;      // "ESC-Çıkış"

    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // The voucher the next showing shows; read when the window shows.
    void open(const VoucherKey& voucher) { voucher_ = voucher; }
    const VoucherKey& voucher() const { return voucher_; }
    const QList<DetailLine>& lines() const { return lines_; }

    void FormActivate();
    void BTCIKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    shell::TDM& dm_;
    QList<DetailLine> lines_;
    VoucherKey voucher_;
};

} // namespace accruals
