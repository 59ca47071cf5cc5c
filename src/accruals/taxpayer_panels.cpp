/*
 * Creates the eight framed taxpayer labels, keeps them in the members of TaxpayerLabels and later
 * writes a taxpayer's values through those members, so taxpayerBox must run before showTaxpayer.
 */
#include "accruals/taxpayer_panels.h"

#include "accruals/voucher_entry.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

namespace accruals {

QGroupBox* TaxpayerLabels::taxpayerBox(QWidget* parent)
{
    // Each caption is paired with the address of the member that will hold its label, so the order
    // here alone decides the place in the grid.
    const std::pair<const char*, QLabel**> values[] = {
        {" Mükellef No", &LMUKNO}, {"", &LTCKNO},          {" Adı Soyadı", &LADSOY}, {" Baba Adı", &LBABA},
        {" Mesleği", &LMESLEK},    {" Cinsiyeti", &LCINS}, {" Durumu", &LDURUM},     {" Adresi", &LADRES}};
    auto* box = new QGroupBox(QStringLiteral("MÜKELLEF  BİLGİLERİ"), parent);
    auto* grid = new QGridLayout(box);
    for (int i = 0; i < int(std::size(values)); ++i) {
        // Two caption and value pairs share a row: " Cinsiyeti" (i = 5) gets row 2, its caption in
        // column 2 and its value in column 3.
        const int row = i / 2;
        const int column = (i % 2) * 2;
        grid->addWidget(new QLabel(QString::fromUtf8(values[i].first), box), row, column);
        auto* label = new QLabel(box);
        label->setFrameShape(QFrame::StyledPanel);
        label->setMinimumWidth(120);
        grid->addWidget(label, row, column + 1);
        *values[i].second = label;
    }
    return box;
}

void TaxpayerLabels::showTaxpayer(const TaxpayerPanel& panel, qint64 MUKNO)
{
    // All eight labels are written on each call, so nothing of the taxpayer shown before remains.
    LMUKNO->setText(panel.found ? QString::number(MUKNO) : QString());
    LTCKNO->setText(panel.TCKNO);
    LADSOY->setText(panel.name);
    LBABA->setText(panel.BABA);
    LMESLEK->setText(panel.MESLEK);
    LCINS->setText(panel.sex);
    LDURUM->setText(panel.status);
    LADRES->setText(panel.address);
}

} // namespace accruals
