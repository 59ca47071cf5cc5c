#pragma once

#include <QtGlobal>

#include <array>

class QGroupBox;
class QLabel;
class QWidget;

namespace accruals {

struct TaxpayerPanel;

// "MÜKELLEF  BİLGİLERİ" as the accrual voucher, the taxpayer's accrual detail and the voucher
// detail show it: eight framed values in two columns, in this order: taxpayer number, identity
// number, name, father's name, job, sex, status, address.
using TaxpayerLabelSlots = std::array<QLabel**, 8>;
using TaxpayerLabels = std::array<QLabel*, 8>;

// The frame with its captions; each value label is made into its slot.
QGroupBox* taxpayerBox(QWidget* parent, const TaxpayerLabelSlots& into);
// The taxpayer into the labels; the number shows only for a taxpayer found.
void showTaxpayer(const TaxpayerLabels& labels, const TaxpayerPanel& panel, qint64 MUKNO);

} // namespace accruals
