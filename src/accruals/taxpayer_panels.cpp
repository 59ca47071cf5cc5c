#include "accruals/taxpayer_panels.h"

#include "accruals/voucher_entry.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

namespace accruals {

QGroupBox* taxpayerBox(QWidget* parent, const TaxpayerLabelSlots& into)
{
    static const char* const kCaptions[] = {" Mükellef No", "",          " Adı Soyadı", " Baba Adı",
                                            " Mesleği",     " Cinsiyeti", " Durumu",     " Adresi"};
    auto* box = new QGroupBox(QStringLiteral("MÜKELLEF  BİLGİLERİ"), parent);
    auto* grid = new QGridLayout(box);
    for (int i = 0; i < int(into.size()); ++i) {
        const int row = i / 2;
        const int column = (i % 2) * 2;
        grid->addWidget(new QLabel(QString::fromUtf8(kCaptions[i]), box), row, column);
        auto* label = new QLabel(box);
        label->setFrameShape(QFrame::StyledPanel);
        label->setMinimumWidth(120);
        grid->addWidget(label, row, column + 1);
        *into[i] = label;
    }
    return box;
}

void showTaxpayer(const TaxpayerLabels& labels, const TaxpayerPanel& panel, qint64 MUKNO)
{
    const QString texts[] = {panel.found ? QString::number(MUKNO) : QString(),
                             panel.TCKNO,
                             panel.name,
                             panel.BABA,
                             panel.MESLEK,
                             panel.sex,
                             panel.status,
                             panel.address};
    for (int i = 0; i < int(labels.size()); ++i) labels[i]->setText(texts[i]);
}

} // namespace accruals
