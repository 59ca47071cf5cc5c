#include "property/tfrmzrpbil.h"

#include "property/kind_panels.h"
#include "property/property_record.h"
#include "property/property_views.h"
#include "shell/handler_boundary.h"
#include "shell/undm.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace property {

TFRMZRPBIL::TFRMZRPBIL(shell::TDM& dm, shell::GlobalSettings&, QWidget* parent) : ZForm(parent), dm_(dm)
{
    setObjectName(QStringLiteral("TFRMZRPBIL"));
    setWindowTitle(QStringLiteral("ZERPA BİLGİLERİ"));
    setScreenRight(kPropertyRightCode);
    auto* layout = new QHBoxLayout(this);
    auto* deed = new QGroupBox(QStringLiteral(" ZERPA TAPU BİLGİLERİ"), this);
    auto* form = new QFormLayout(deed);
    const auto row = [&](const QString& text, QLabel*& label) {
        label = new QLabel(deed);
        label->setFrameShape(QFrame::StyledPanel);
        label->setMinimumWidth(200);
        form->addRow(text, label);
    };
    row(QStringLiteral(" Zerpa No"), LEMHARNO);
    row(QStringLiteral(" Mahalle / Köy"), LMAHALLE);
    row(QStringLiteral(" Cadde / Sokak"), LCADDE);
    row(QStringLiteral(" Kapı / Daire No "), LKAPI);
    row(QStringLiteral(" Pafta No"), LPAFTA);
    row(QStringLiteral(" Ada No"), LADA);
    row(QStringLiteral(" Parsel No"), LPARSEL);
    row(QStringLiteral(" Cilt / Sayfa No"), LCILT);
    layout->addWidget(deed);
    auto* right = new QVBoxLayout;
    panels_ = new KindPanels(this, KindPanels::Source::Declaration);
    right->addWidget(panels_->widget());
    BtnCikis = new QPushButton(QStringLiteral("ESC-Çıkış"), this);
    BtnCikis->setAutoDefault(false);
    right->addWidget(BtnCikis, 0, Qt::AlignRight);
    layout->addLayout(right);
    bindCommand(shell::Command::Exit, BtnCikis, [this] { closeFromButton(0); });
}

void TFRMZRPBIL::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { FormActivate(); });
}

void TFRMZRPBIL::FormActivate()
{
    rows_ = declaredProperty(dm_.main(), var(QStringLiteral("InputTaxpayerNo")).toLongLong(),
                             var(QStringLiteral("InputPropertyKind")).toString(),
                             var(QStringLiteral("InputPropertyNo")).toLongLong(),
                             var(QStringLiteral("InputYear")).toInt());
    const ListedRow* r = rows_.isEmpty() ? nullptr : &rows_.first();
    const ListedRow empty;
    const ListedRow& d = r ? *r : empty;
    LEMHARNO->setText(r ? QString::number(d.integer("EMHARNO")) : QString());
    LMAHALLE->setText(d.text("MAHALLE"));
    LCADDE->setText(d.text("CADDE"));
    LKAPI->setText(r ? d.text("KAPI") + "/" + d.text("DAIRE") : QString());
    LPAFTA->setText(d.text("PAFTA"));
    LADA->setText(d.text("ADA"));
    LPARSEL->setText(d.text("PARSEL"));
    LCILT->setText(r ? d.text("CILT") + " / " + d.text("SAYFA") : QString());
    panels_->show(r);
}

} // namespace property
