#include "registry/tfrmscdegis.h"

#include "registry/pick.h"
#include "registry/renumbering_panels.h"
#include "registry/taxpayer.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/rights.h"
#include "shell/undm.h"

#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace registry {

namespace {

// What the registry-number change says of its save.
const RenumberingSave kRegistryNoStep{Renumbering::TaxpayerToPerson, kTaxpayerPersonChangeQuestion,
                                   kRegistryNoChangeFailedMessage, kRegistryNoChangedMessage};

} // namespace

TFRMSCDEGIS::TFRMSCDEGIS(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(QStringLiteral("TFRMSCDEGIS"));
    setWindowTitle(QStringLiteral("SİCİL NUMARASI DEĞİŞTİRME"));
    setScreenRight(kRegistryNoRightCode);
    resize(760, 380);
    auto* layout = new QVBoxLayout(this);
    LNot = new QLabel(
        QStringLiteral("       NOT: Bu Mükellef Numarasına ait bütün Tahakkuk, Tahsilat ve Beyan hareketleri "
                       "gibi işlemler yeni  Sicil Numarasına aktarılacaktır."),
        this);
    LNot->setWordWrap(true);
    layout->addWidget(LNot);

    auto* panels = new QHBoxLayout;
    panels->addWidget(sourcePersonBox(this, QStringLiteral("MEVCUT SİCİL BİLGİLERİ"), &LMukNo, &LAdSoyad, &LBaba, &LSicilNo,
                                      &LMeslek, &LCins));
    panels->addWidget(chosenPersonBox(this, QStringLiteral("YENİ SİCİL BİLGİLERİ"), QStringLiteral(" Yeni Sicil No"),
                                      QStringLiteral(" Faaliyet"), &LYeniSicilNo, &BtnSicilAra, &LYeniAdSoyad, &LYeniTur, &LYeniCins,
                                      &LYeniBaba, &LYeniFaaliyet));
    layout->addLayout(panels, 1);

    auto* buttons = new QHBoxLayout;
    BtnKayit = new QPushButton(QStringLiteral("F5-Kayıt"), this);
    BtnVazgec = new QPushButton(QStringLiteral("F6-Vazgeç"), this);
    buttons->addStretch();
    for (QPushButton* b : {BtnKayit, BtnVazgec}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    bindCommand(shell::Command::Save, BtnKayit, [this] { save(); }, {kRegistryNoRightCode, shell::Right::Change});
    bindCommand(shell::Command::Cancel, BtnVazgec, [this] { cancel(); });
    connect(BtnSicilAra, &QToolButton::clicked, this, [this] { shell::runGuarded([this] { searchPerson(); }); });

    openPersonSearch = []() -> std::optional<qint64> {
        const std::optional<PersonPick> pick = pickPerson(SearchLayout::Full);
        if (!pick) return std::nullopt;
        return pick->registryNo;
    };
}

void TFRMSCDEGIS::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { activate(); });
}

void TFRMSCDEGIS::activate()
{
    const RenumberSource source = readRenumberSource(dm_.main(), var(QStringLiteral("InputTaxpayerNo")).toLongLong());
    const qint64 person = source.person;
    showRenumberSource(source, LMukNo, LAdSoyad, LBaba, LSicilNo);
    LMeslek->setText(source.panel.MESLEK);
    LCins->setText(source.panel.CINS);
    setVar(QStringLiteral("OldRegistryNo"), person);
    setVar(QStringLiteral("NewRegistryNo"), 0);
    showNewPerson(0);
    HAKVER();
}

void TFRMSCDEGIS::HAKVER()
{
    BtnKayit->setEnabled(true);
    shell::applyRights(settings_, kRegistryNoRightCode, {{BtnKayit, shell::Right::Change}});
}

void TFRMSCDEGIS::showNewPerson(qint64 TEKSICNO)
{
    const std::optional<PersonPanel> found = TEKSICNO > 0 ? readPersonPanel(dm_.main(), TEKSICNO) : std::nullopt;
    showChosenPerson(found, found ? QString::number(found->TEKSICNO) : QString(), LYeniSicilNo,
                     {LYeniAdSoyad, LYeniTur, LYeniCins, LYeniBaba, LYeniFaaliyet});
}

void TFRMSCDEGIS::searchPerson()
{
    const std::optional<qint64> chosen = openPersonSearch ? openPersonSearch() : std::nullopt;
    // Left without a choice: the person chosen before stays.
    if (!chosen) return;
    setVar(QStringLiteral("NewRegistryNo"), *chosen);
    showNewPerson(*chosen);
}

void TFRMSCDEGIS::save()
{
    const qint64 taxpayer = var(QStringLiteral("InputTaxpayerNo")).toLongLong();
    const qint64 oldNo = var(QStringLiteral("OldRegistryNo")).toLongLong();
    const qint64 newNo = var(QStringLiteral("NewRegistryNo")).toLongLong();
    saveRenumbering(*this, kRegistryNoStep, oldNo, newNo, [&] {
        return moveTaxpayerToPerson(dm_.main(), taxpayer, oldNo, newNo, settings_, QDateTime::currentDateTime());
    });
}

void TFRMSCDEGIS::cancel()
{
    closeFromButton(0);
}

} // namespace registry
