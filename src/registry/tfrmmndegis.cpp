#include "registry/tfrmmndegis.h"

#include "platform/db/db_error.h"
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
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace registry {

namespace {

QLabel* panelLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(240);
    return label;
}

} // namespace

TFRMMNDEGIS::TFRMMNDEGIS(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(QStringLiteral("TFRMMNDEGIS"));
    setWindowTitle(QStringLiteral("MÜKELLEF NUMARASI DEĞİŞTİRME"));
    setScreenRight(kTaxpayerNoRightCode);
    resize(520, 400);
    auto* layout = new QVBoxLayout(this);
    LNot = new QLabel(
        QStringLiteral("NOT: Bu Mükellef Numarasına ait bütün Tahakkuk, Tahsilat ve Zerpa hareketleri gibi "
                       "işlemler yeni  Mükellef Numarasına aktarılacaktır."),
        this);
    LNot->setWordWrap(true);
    layout->addWidget(LNot);

    auto* current = new QGroupBox(QStringLiteral("MEVCUT MÜKELLEF BİLGİLERİ"), this);
    auto* form = new QFormLayout(current);
    LMukNo = panelLabel(current);
    form->addRow(QStringLiteral(" Mükellef No"), LMukNo);
    LAdSoyad = panelLabel(current);
    form->addRow(QStringLiteral(" Adı ve Soyadı"), LAdSoyad);
    LBaba = panelLabel(current);
    form->addRow(QStringLiteral(" Baba Adı"), LBaba);
    LSicilNo = panelLabel(current);
    form->addRow(QStringLiteral(" Sicil Numarası"), LSicilNo);
    LMahalle = panelLabel(current);
    form->addRow(QStringLiteral(" Mahallesi"), LMahalle);
    layout->addWidget(current);

    auto* newForm = new QFormLayout;
    auto* newRow = new QHBoxLayout;
    EdYeni = new QLineEdit(this);
    // Taxpayer numbers are INTEGER: nine digits always fit.
    EdYeni->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), EdYeni));
    BtnBosNum = new QPushButton(QStringLiteral("Boş Numaralar"), this);
    newRow->addWidget(EdYeni, 1);
    newRow->addWidget(BtnBosNum);
    newForm->addRow(QStringLiteral(" Yeni Mükellef No"), newRow);
    layout->addLayout(newForm);
    LIpucu = new QLabel(QStringLiteral("ENTER Tuşuna Basınız.."), this);
    layout->addWidget(LIpucu);

    auto* buttons = new QHBoxLayout;
    BtnKayit = new QPushButton(QStringLiteral("F5-Kayıt"), this);
    BtnVazgec = new QPushButton(QStringLiteral("F6-Vazgeç"), this);
    buttons->addStretch();
    for (QPushButton* b : {BtnBosNum, BtnKayit, BtnVazgec}) b->setAutoDefault(false);
    buttons->addWidget(BtnKayit);
    buttons->addWidget(BtnVazgec);
    layout->addLayout(buttons);

    bindCommand(shell::Command::Save, BtnKayit, [this] { save(); }, {kTaxpayerNoRightCode, shell::Right::Change});
    bindCommand(shell::Command::Cancel, BtnVazgec, [this] { cancel(); });
    connect(EdYeni, &QLineEdit::returnPressed, this, [this] { runCommand(shell::Command::Save); });
    connect(BtnBosNum, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { pickFreeNumber(); }); });

    openFreeNumbers = []() -> std::optional<qint64> {
        shell::ZForm* window = shell::ScreenRegistry::instance().screen(QStringLiteral("TFRMBOSMUK"));
        if (!window) return std::nullopt;
        window->Tag = 1;
        window->setVar(QStringLiteral("SelectedFreeTaxpayerNo"), 0);
        window->exec();
        const qint64 picked = window->var(QStringLiteral("SelectedFreeTaxpayerNo")).toLongLong();
        if (window->Tag != 1 || picked <= 0) return std::nullopt;
        return picked;
    };
}

void TFRMMNDEGIS::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { activate(); });
}

void TFRMMNDEGIS::activate()
{
    setVar(QStringLiteral("NewTaxpayerNo"), 0);
    const qint64 taxpayer = var(QStringLiteral("InputTaxpayerNo")).toLongLong();
    const std::optional<TaxpayerRecord> record = taxpayer > 0 ? loadTaxpayer(dm_.main(), taxpayer) : std::nullopt;
    // The rows move under the person the caller named; a taxpayer moved to another person
    // since then is refused by the change itself.
    registryNo_ = var(QStringLiteral("InputRegistryNo")).toLongLong();
    if (registryNo_ <= 0 && record) registryNo_ = record->TEKSICNO;
    const qint64 person = record ? record->TEKSICNO : 0;
    const PersonPanel p = (person > 0 ? readPersonPanel(dm_.main(), person) : std::nullopt).value_or(PersonPanel{});
    LMukNo->setText(record ? QString::number(record->MUKNO) : QString());
    LAdSoyad->setText(p.BILGI());
    LBaba->setText(p.BABA);
    LSicilNo->setText(person > 0 ? QString::number(person) : QString());
    LMahalle->setText(p.EMAH);
    EdYeni->clear();
    EdYeni->setFocus();
    HAKVER();
}

void TFRMMNDEGIS::HAKVER()
{
    BtnKayit->setEnabled(true);
    shell::applyRights(settings_, kTaxpayerNoRightCode, {{BtnKayit, shell::Right::Change}});
}

void TFRMMNDEGIS::pickFreeNumber()
{
    if (const std::optional<qint64> picked = openFreeNumbers ? openFreeNumbers() : std::nullopt)
        EdYeni->setText(QString::number(*picked));
}

void TFRMMNDEGIS::save()
{
    const qint64 taxpayer = var(QStringLiteral("InputTaxpayerNo")).toLongLong();
    const qint64 newNo = EdYeni->text().toLongLong();
    constexpr Renumbering kind = Renumbering::TaxpayerNo;
    if (const RenumberProblem p = choiceProblem(kind, taxpayer, newNo); p != RenumberProblem::None) {
        shell::showWarning(renumberProblemMessage(kind, p));
        EdYeni->setFocus();
        return;
    }
    if (!shell::askYesNo(kTaxpayerNoChangeQuestion)) return;
    RenumberProblem problem = RenumberProblem::None;
    try {
        problem = renumberTaxpayer(dm_.main(), taxpayer, registryNo_, newNo, settings_, QDateTime::currentDateTime());
    } catch (const db::DbError&) {
        shell::showWarning(kTaxpayerNoChangeFailedMessage);
        closeFromButton(0);
        return;
    }
    if (problem == RenumberProblem::NumberTaken) {
        // The window stays open for another number.
        shell::showWarning(renumberProblemMessage(kind, problem));
        EdYeni->setFocus();
        return;
    }
    if (problem != RenumberProblem::None) {
        shell::showWarning(renumberProblemMessage(kind, problem));
        closeFromButton(0);
        return;
    }
    setVar(QStringLiteral("NewTaxpayerNo"), newNo);
    shell::showInformation(kTaxpayerNoChangedMessage);
    closeFromButton(1);
}

void TFRMMNDEGIS::cancel()
{
    closeFromButton(0);
}

} // namespace registry
