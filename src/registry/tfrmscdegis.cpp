#include "registry/tfrmscdegis.h"

#include "platform/db/db_error.h"
#include "registry/pick.h"
#include "registry/renumbering.h"
#include "registry/taxpayer.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/rights.h"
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
    auto* current = new QGroupBox(QStringLiteral("MEVCUT SİCİL BİLGİLERİ"), this);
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

    auto* chosen = new QGroupBox(QStringLiteral("YENİ SİCİL BİLGİLERİ"), this);
    auto* chosenForm = new QFormLayout(chosen);
    auto* numberRow = new QHBoxLayout;
    LYeniSicilNo = panelLabel(chosen);
    BtnSicilAra = new QToolButton(chosen);
    BtnSicilAra->setText(QStringLiteral("..."));
    numberRow->addWidget(LYeniSicilNo, 1);
    numberRow->addWidget(BtnSicilAra);
    chosenForm->addRow(QStringLiteral(" Yeni Sicil No"), numberRow);
    LYeniAdSoyad = panelLabel(chosen);
    chosenForm->addRow(QStringLiteral(" Adı ve Soyadı"), LYeniAdSoyad);
    LYeniTur = panelLabel(chosen);
    chosenForm->addRow(QStringLiteral(" Tür"), LYeniTur);
    LYeniCins = panelLabel(chosen);
    chosenForm->addRow(QStringLiteral(" Cinsiyeti"), LYeniCins);
    LYeniBaba = panelLabel(chosen);
    chosenForm->addRow(QStringLiteral(" Baba Adı"), LYeniBaba);
    LYeniFaaliyet = panelLabel(chosen);
    chosenForm->addRow(QStringLiteral(" Faaliyet"), LYeniFaaliyet);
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
    const PersonPanel p = found.value_or(PersonPanel{});
    LYeniSicilNo->setText(found ? QString::number(p.TEKSICNO) : QString());
    LYeniAdSoyad->setText(p.BILGI());
    LYeniTur->setText(personKindCaption(p.TUR));
    LYeniCins->setText(p.CINSText());
    LYeniBaba->setText(p.BABA);
    LYeniFaaliyet->setText(p.MESLEK);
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
    constexpr Renumbering kind = Renumbering::TaxpayerToPerson;
    if (const RenumberProblem p = choiceProblem(kind, oldNo, newNo); p != RenumberProblem::None) {
        shell::showWarning(renumberProblemMessage(kind, p));
        return;
    }
    if (!shell::askYesNo(kTaxpayerPersonChangeQuestion)) return;
    RenumberProblem problem = RenumberProblem::None;
    try {
        problem = moveTaxpayerToPerson(dm_.main(), taxpayer, oldNo, newNo, settings_, QDateTime::currentDateTime());
    } catch (const db::DbError&) {
        shell::showWarning(kRegistryNoChangeFailedMessage);
        closeFromButton(0);
        return;
    }
    if (problem != RenumberProblem::None) {
        shell::showWarning(renumberProblemMessage(kind, problem));
        closeFromButton(0);
        return;
    }
    shell::showInformation(kRegistryNoChangedMessage);
    closeFromButton(1);
}

void TFRMSCDEGIS::cancel()
{
    closeFromButton(0);
}

} // namespace registry
