#include "property/tfrmzerpat.h"

#include "property/kind_panels.h"
#include "property/property_record.h"
#include "shell/global_settings.h"
#include "shell/undm.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace property {

TFRMZERPAT::TFRMZERPAT(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : PropertyTransferWindow(TransferMode::Move, dm, settings, parent)
{
    setObjectName(QStringLiteral("TFRMZERPAT"));
    auto* row = new QHBoxLayout;
    auto* deed = new QGroupBox(QStringLiteral(" ZERPA TAPU BİLGİLERİ"), this);
    auto* form = new QFormLayout(deed);
    const auto line = [&](const QString& caption, QLabel*& label) {
        label = new QLabel(deed);
        label->setFrameShape(QFrame::StyledPanel);
        label->setMinimumWidth(200);
        form->addRow(caption, label);
    };
    line(QStringLiteral(" Zerpa No"), LEMHARNO);
    line(QStringLiteral(" Mahalle / Köy"), LMAHALLE);
    line(QStringLiteral(" Cadde / Sokak"), LCADDE);
    line(QStringLiteral(" Kapı / Daire No "), LKAPI);
    line(QStringLiteral(" Edinme Nedeni / Tar."), LEDNED);
    line(QStringLiteral(" Pafta No"), LPAFTA);
    line(QStringLiteral(" Ada No"), LADA);
    line(QStringLiteral(" Parsel No"), LPARSEL);
    line(QStringLiteral(" Cilt / Sayfa No"), LCILT);
    row->addWidget(deed);
    panels_ = new KindPanels(this, KindPanels::Source::Property);
    row->addWidget(panels_->widget());
    body()->addLayout(row);
}

void TFRMZERPAT::reloadList()
{
    rows_ = transferProperty(dm().main(), taxpayerNo(), var(QStringLiteral("InputPropertyKind")).toString(),
                             var(QStringLiteral("InputPropertyNo")).toLongLong());
    showProperty();
}

void TFRMZERPAT::clearList()
{
    rows_.clear();
    showProperty();
}

void TFRMZERPAT::showProperty()
{
    const ListedRow* r = rows_.isEmpty() ? nullptr : &rows_.first();
    const ListedRow empty;
    const ListedRow& d = r ? *r : empty;
    LEMHARNO->setText(r ? QString::number(d.integer("EMHARNO")) : QString());
    LMAHALLE->setText(d.text("MAHALLE"));
    LCADDE->setText(d.text("CADDE"));
    LKAPI->setText(r ? d.text("KAPI") + " / " + d.text("DAIRE") : QString());
    LEDNED->setText(r ? codeWord(QStringLiteral("EDNED"), d.text("EDNED")) + " / " + plainText(d.value("EDTAR"))
                      : QString());
    LPAFTA->setText(d.text("PAFTA"));
    LADA->setText(d.text("ADA"));
    LPARSEL->setText(d.text("PARSEL"));
    LCILT->setText(r ? d.text("CILT") + " / " + d.text("SAYFA") : QString());
    panels_->show(r);
}

int TFRMZERPAT::transfer(const TransferRequest& request, const QDateTime& at)
{
    const TransferItem item{var(QStringLiteral("InputPropertyKind")).toString(),
                            var(QStringLiteral("InputPropertyNo")).toLongLong()};
    return transferProperties(dm().main(), settings_, request, {item}, at);
}

TransferItem TFRMZERPAT::auditedItem() const
{
    if (rows_.isEmpty())
        return {var(QStringLiteral("InputPropertyKind")).toString(), var(QStringLiteral("InputPropertyNo")).toLongLong()};
    return {rows_.first().text("EMTUR"), rows_.first().integer("EMHARNO")};
}

qint64 TFRMZERPAT::auditPropertyNo() const
{
    return var(QStringLiteral("InputPropertyNo")).toLongLong();
}

} // namespace property
