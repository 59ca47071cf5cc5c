#pragma once

#include <QtGlobal>

class QGroupBox;
class QLabel;
class QWidget;

namespace accruals {

struct TaxpayerPanel;

// "MÜKELLEF  BİLGİLERİ" as the accrual voucher, the taxpayer's accrual detail and the voucher
// detail show it: eight framed values in two columns. Each of those windows holds its labels
// through this.
class TaxpayerLabels {
public:
    QLabel* LMUKNO = nullptr;
    QLabel* LTCKNO = nullptr;
    QLabel* LADSOY = nullptr;
    QLabel* LBABA = nullptr;
    QLabel* LMESLEK = nullptr;
    QLabel* LCINS = nullptr;
    QLabel* LDURUM = nullptr;
    QLabel* LADRES = nullptr;

protected:
    // The frame with its captions and the labels.
    QGroupBox* taxpayerBox(QWidget* parent);
    // The taxpayer into the labels; the number shows only for a taxpayer found.
    void showTaxpayer(const TaxpayerPanel& panel, qint64 MUKNO);
};

} // namespace accruals
