#include "registry/tfrmmukbir.h"

#include "registry/pick.h"
#include "registry/renumbering_panels.h"
#include "registry/taxpayer.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/rights.h"
#include "shell/screen_registry.h"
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

// What the merge says of its save.
const RenumberingSave kMergeStep{Renumbering::Merge, kMergeQuestion, kMergeFailedMessage, kMergedMessage};

} // namespace

TFRMMUKBIR::TFRMMUKBIR(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(QStringLiteral("TFRMMUKBIR"));
    setWindowTitle(QStringLiteral("MÜKELLEF BİRLEŞTİRME"));
    setScreenRight(kTaxpayerNoRightCode);
    resize(760, 380);
    auto* layout = new QVBoxLayout(this);
    LNot = new QLabel(
        QStringLiteral("       NOT: Bu Mükellef Numarasına ait bütün Tahakkuk, Tahsilat ve Beyan hareketleri "
                       "gibi işlemler yeni  Mükellef Numarasına aktarılacaktır."),
        this);
    LNot->setWordWrap(true);
    layout->addWidget(LNot);

    auto* panels = new QHBoxLayout;
    panels->addWidget(sourcePersonBox(this, QStringLiteral("MEVCUT MÜKELLEF BİLGİLERİ"), &LMukNo, &LAdSoyad, &LBaba, &LSicilNo,
                                      &LMeslek, &LCins));
    panels->addWidget(chosenPersonBox(this, QStringLiteral("YENİ MÜKELLEF BİLGİLERİ"), QStringLiteral(" Yeni Mükellef No"),
                                      QStringLiteral(" Faaliyet Alanı"), &LYeniMukNo, &BtnMukAra, &LYeniAdSoyad, &LYeniTur, &LYeniCins,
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

    bindCommand(shell::Command::Save, BtnKayit, [this] { save(); }, {kTaxpayerNoRightCode, shell::Right::Change});
    bindCommand(shell::Command::Cancel, BtnVazgec, [this] { cancel(); });
    connect(BtnMukAra, &QToolButton::clicked, this, [this] { shell::runGuarded([this] { searchTaxpayer(); }); });

    openTaxpayerSearch = [this]() -> std::optional<qint64> {
        if (shell::ZForm* dialog = shell::ScreenRegistry::instance().screen(QStringLiteral("TFRMMUKARA1"))) {
            dialog->Tag = 2;
            dialog->setVar(QStringLiteral("SelectedRegistryNo"), var(QStringLiteral("InputRegistryNo")));
        }
        const std::optional<TaxpayerPick> pick = pickTaxpayer(SearchLayout::Short);
        if (!pick) return std::nullopt;
        return pick->taxpayerNo;
    };
}

void TFRMMUKBIR::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { activate(); });
}

void TFRMMUKBIR::activate()
{
    const RenumberSource source = readRenumberSource(dm_.main(), var(QStringLiteral("InputTaxpayerNo")).toLongLong());
    const qint64 person = source.person;
    showRenumberSource(source, LMukNo, LAdSoyad, LBaba, LSicilNo);
    LMeslek->setText(source.panel.MESLEK);
    LCins->setText(source.panel.CINS);
    setVar(QStringLiteral("InputRegistryNo"), person);
    setVar(QStringLiteral("TargetTaxpayerNo"), 0);
    target_ = 0;
    showTarget(0);
    // A taxpayer is looked for among those of a known source only.
    BtnMukAra->setEnabled(person > 0);
    HAKVER();
}

void TFRMMUKBIR::HAKVER()
{
    BtnKayit->setEnabled(true);
    shell::applyRights(settings_, kTaxpayerNoRightCode, {{BtnKayit, shell::Right::Change}});
}

void TFRMMUKBIR::showTarget(qint64 MUKNO)
{
    const std::optional<TaxpayerRecord> record = MUKNO > 0 ? loadTaxpayer(dm_.main(), MUKNO) : std::nullopt;
    showChosenPerson(record ? readPersonPanel(dm_.main(), record->TEKSICNO) : std::nullopt,
                     record ? QString::number(record->MUKNO) : QString(), LYeniMukNo,
                     {LYeniAdSoyad, LYeniTur, LYeniCins, LYeniBaba, LYeniFaaliyet});
}

void TFRMMUKBIR::searchTaxpayer()
{
    if (!BtnMukAra->isEnabled()) return;
    const std::optional<qint64> chosen = openTaxpayerSearch ? openTaxpayerSearch() : std::nullopt;
    if (!chosen) return;
    target_ = *chosen;
    showTarget(target_);
}

void TFRMMUKBIR::save()
{
    const qint64 source = var(QStringLiteral("InputTaxpayerNo")).toLongLong();
    const qint64 person = var(QStringLiteral("InputRegistryNo")).toLongLong();
    saveRenumbering(
        *this, kMergeStep, source, target_,
        [&] { return mergeTaxpayer(dm_.main(), source, person, target_, settings_, QDateTime::currentDateTime()); },
        [this] { setVar(QStringLiteral("TargetTaxpayerNo"), target_); });
}

void TFRMMUKBIR::cancel()
{
    closeFromButton(0);
}

} // namespace registry
