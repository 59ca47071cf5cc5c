#pragma once

#include "collections/water_subscribers.h"
#include "shell/zform.h"

#include <functional>

namespace collections {

// "ABONE TAHSİLAT DETAYI": one water subscriber, the subscriber's collection vouchers and the
// lines of the voucher under the cursor. Read-only; nothing in the program opens it.
class TFRMTHSDET1 : public shell::ZForm {
public:
    TFRMTHSDET1(shell::TDM& dm, shell::GlobalSettings& settings, std::function<QDate()> today = {},
                QWidget* parent = nullptr);

    // The subscriber shown, set before showing the screen.
    qint64 InputSubscriberNo = 0;
    qint64 InputRegistryNo = 0;

    QLabel* LABONENO = nullptr;
    QLabel* LTEKSICNO = nullptr;
    QLabel* LADSOY = nullptr;
    QLabel* LBABA = nullptr;
    QLabel* LSAYACNO = nullptr;
    QLabel* LSIRNO = nullptr;
    QLabel* LMAHALLE = nullptr;
    QLabel* LTURADI = nullptr;
    QLabel* LSAYDRM = nullptr;
    QLabel* LSAYHAR = nullptr;
    QTableView* DBGrid1 = nullptr;   // "TAHSİLAT FİŞ LİSTESİ"
    QTableView* DBGrid2 = nullptr;   // "TAHSİLAT HAREKET LİSTESİ"
    QLabel* STTOPLAM = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "ESC-Çıkış"

    void activate();
    // The lines of the voucher in the given row of the voucher grid.
    void showLinesOf(int voucherRow);
    const QList<SubscriberVoucher>& vouchers() const { return vouchers_; }
    const QList<SubscriberLine>& lines() const { return lines_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    std::function<QDate()> today_;
    QStandardItemModel* vouchersModel_ = nullptr;
    QStandardItemModel* linesModel_ = nullptr;
    QList<SubscriberVoucher> vouchers_;
    QList<SubscriberLine> lines_;
};

} // namespace collections
