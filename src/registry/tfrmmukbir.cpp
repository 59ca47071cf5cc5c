#include "registry/tfrmmukbir.h"

#include "platform/db/db_error.h"
#include "registry/pick.h"
#include "registry/renumbering.h"
#include "registry/taxpayer.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"

#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace registry {

namespace {

QLabel* panelLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(220);
    return label;
}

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
    auto* current = new QGroupBox(QStringLiteral("MEVCUT MÜKELLEF BİLGİLERİ"), this);
    auto* currentForm = new QFormLayout(current);
    LMukNo = panelLabel(current);
    currentForm->addRow(QStringLiteral(" Mükellef No"), LMukNo);
    LAdSoyad = panelLabel(current);
    currentForm->addRow(QStringLiteral(" Adı ve Soyadı"), LAdSoyad);
    LBaba = panelLabel(current);
    currentForm->addRow(QStringLiteral(" Baba Adı"), LBaba);
    LSicilNo = panelLabel(current);
    currentForm->addRow(QStringLiteral(" Sicil Numarası"), LSicilNo);
    LMeslek = panelLabel(current);
    currentForm->addRow(QStringLiteral(" Mesleği"), LMeslek);
    LCins = panelLabel(current);
    currentForm->addRow(QStringLiteral(" Cinsiyeti"), LCins);
    panels->addWidget(current);

    auto* chosen = new QGroupBox(QStringLiteral("YENİ MÜKELLEF BİLGİLERİ"), this);
    auto* chosenForm = new QFormLayout(chosen);
    auto* numberRow = new QHBoxLayout;
    LYeniMukNo = panelLabel(chosen);
    BtnMukAra = new QToolButton(chosen);
    BtnMukAra->setText(QStringLiteral("..."));
    numberRow->addWidget(LYeniMukNo, 1);
    numberRow->addWidget(BtnMukAra);
    chosenForm->addRow(QStringLiteral(" Yeni Mükellef No"), numberRow);
    LYeniAdSoyad = panelLabel(chosen);
    chosenForm->addRow(QStringLiteral(" Adı ve Soyadı"), LYeniAdSoyad);
    LYeniTur = panelLabel(chosen);
    chosenForm->addRow(QStringLiteral(" Tür"), LYeniTur);
    LYeniCins = panelLabel(chosen);
    chosenForm->addRow(QStringLiteral(" Cinsiyeti"), LYeniCins);
    LYeniBaba = panelLabel(chosen);
    chosenForm->addRow(QStringLiteral(" Baba Adı"), LYeniBaba);
    LYeniFaaliyet = panelLabel(chosen);
    chosenForm->addRow(QStringLiteral(" Faaliyet Alanı"), LYeniFaaliyet);
    panels->addWidget(chosen);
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
    const qint64 taxpayer = var(QStringLiteral("InputTaxpayerNo")).toLongLong();
    const std::optional<TaxpayerRecord> record = taxpayer > 0 ? loadTaxpayer(dm_.main(), taxpayer) : std::nullopt;
    const qint64 person = record ? record->TEKSICNO : 0;
    const PersonPanel p = (person > 0 ? readPersonPanel(dm_.main(), person) : std::nullopt).value_or(PersonPanel{});
    LMukNo->setText(record ? QString::number(record->MUKNO) : QString());
    LAdSoyad->setText(p.BILGI());
    LBaba->setText(p.BABA);
    LSicilNo->setText(person > 0 ? QString::number(person) : QString());
    LMeslek->setText(p.MESLEK);
    LCins->setText(p.CINS);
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
    const std::optional<PersonPanel> person = record ? readPersonPanel(dm_.main(), record->TEKSICNO) : std::nullopt;
    const PersonPanel p = person.value_or(PersonPanel{});
    LYeniMukNo->setText(record ? QString::number(record->MUKNO) : QString());
    LYeniAdSoyad->setText(p.BILGI());
    LYeniTur->setText(personKindCaption(p.TUR));
    LYeniCins->setText(p.CINSText());
    LYeniBaba->setText(p.BABA);
    LYeniFaaliyet->setText(p.MESLEK);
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
    constexpr Renumbering kind = Renumbering::Merge;
    if (const RenumberProblem p = choiceProblem(kind, source, target_); p != RenumberProblem::None) {
        shell::showWarning(renumberProblemMessage(kind, p));
        return;
    }
    if (!shell::askYesNo(kMergeQuestion)) return;
    RenumberProblem problem = RenumberProblem::None;
    try {
        problem = mergeTaxpayer(dm_.main(), source, person, target_, settings_, QDateTime::currentDateTime());
    } catch (const db::DbError&) {
        shell::showWarning(kMergeFailedMessage);
        closeFromButton(0);
        return;
    }
    if (problem != RenumberProblem::None) {
        shell::showWarning(renumberProblemMessage(kind, problem));
        closeFromButton(0);
        return;
    }
    setVar(QStringLiteral("TargetTaxpayerNo"), target_);
    shell::showInformation(kMergedMessage);
    closeFromButton(1);
}

void TFRMMUKBIR::cancel()
{
    closeFromButton(0);
}

} // namespace registry
