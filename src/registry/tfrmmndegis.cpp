/*
 * Gives a taxpayer a new number, typed in or picked from the free ones. The caller sets the
 * request before the window is shown, because activate() reads the taxpayer named there, fills the
 * panel and settles which person the change is made for. save() hands the change to
 * saveRenumbering together with the question and messages of kTaxpayerNoStep. The new number is
 * kept for the caller only through the callback that reports the change as made.
 */
#include "registry/tfrmmndegis.h"

#include "registry/pick.h"
#include "registry/renumbering_panels.h"
#include "registry/taxpayer.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/rights.h"
#include "shell/screen_panels.h"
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

// What the taxpayer-number change says of its save: a number taken meanwhile leaves the window
// open for another.
const RenumberingSave kTaxpayerNoStep{Renumbering::TaxpayerNo, kTaxpayerNoChangeQuestion, kTaxpayerNoChangeFailedMessage,
                                   kTaxpayerNoChangedMessage, true};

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

    // panelBox gets the addresses of the label members and points them at the labels it makes;
    // activate() needs them filled.
    auto* current = panelBox(this, QStringLiteral("MEVCUT MÜKELLEF BİLGİLERİ"), 240,
                             {{QStringLiteral(" Mükellef No"), &LMukNo},
                              {QStringLiteral(" Adı ve Soyadı"), &LAdSoyad},
                              {QStringLiteral(" Baba Adı"), &LBaba},
                              {QStringLiteral(" Sicil Numarası"), &LSicilNo},
                              {QStringLiteral(" Mahallesi"), &LMahalle}});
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

    // Push buttons in a dialog are auto-default, so Enter in the number field could otherwise open
    // the free numbers as well.
    BtnBosNum->setAutoDefault(false);
    layout->addLayout(shell::buttonRow(
        this, {{&BtnKayit, QStringLiteral("F5-Kayıt")}, {&BtnVazgec, QStringLiteral("F6-Vazgeç")}}, shell::RowAlign::Right));

    bindCommand(shell::Command::Save, BtnKayit, [this] { save(); }, {kTaxpayerNoRightCode, shell::Right::Change});
    bindCommand(shell::Command::Cancel, BtnVazgec, [this] { cancel(); });
    // Enter runs the Save command instead of calling save(), so it goes through the same binding
    // as the button, with its right.
    connect(EdYeni, &QLineEdit::returnPressed, this, [this] { runCommand(shell::Command::Save); });
    connect(BtnBosNum, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { pickFreeNumber(); }); });

    // Only a default: it can be replaced after construction, and with an empty function
    // pickFreeNumber() does nothing.
    openFreeNumbers = pickFreeTaxpayerNumber;
}

void TFRMMNDEGIS::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // activate() reads the database, and an exception must not travel out through Qt's event
    // handling.
    shell::runGuarded([this] { activate(); });
}

void TFRMMNDEGIS::activate()
{
    // newNumber() speaks of this opening alone, so after a cancel it is empty even if an earlier
    // opening changed a number.
    newNumber_.reset();
    const RenumberSource source = readRenumberSource(dm_.main(), request_.taxpayerNo);
    // The rows move under the person the caller named; a taxpayer moved to another person
    // since then is refused by the change itself.
    registryNo_ = request_.registryNo;
    // A request without a person (0 or less) takes the one read with the taxpayer. A person that
    // was named stays: with 12 requested and 15 in the row, 12 is kept.
    if (registryNo_ <= 0 && source.record) registryNo_ = source.person;
    showRenumberSource(source, LMukNo, LAdSoyad, LBaba, LSicilNo);
    LMahalle->setText(source.panel.EMAH);
    EdYeni->clear();
    EdYeni->setFocus();
    HAKVER();
}

void TFRMMNDEGIS::HAKVER()
{
    // Enabled first, so that a state left by an earlier opening does not carry over; the change
    // right then decides.
    BtnKayit->setEnabled(true);
    shell::applyRights(settings_, kTaxpayerNoRightCode, {{BtnKayit, shell::Right::Change}});
}

void TFRMMNDEGIS::pickFreeNumber()
{
    // Leaving the list without a pick keeps what was typed. A pick only fills the field; the save
    // is still a step of its own.
    if (const std::optional<qint64> picked = openFreeNumbers ? openFreeNumbers() : std::nullopt)
        EdYeni->setText(QString::number(*picked));
}

void TFRMMNDEGIS::save()
{
    const qint64 taxpayer = request_.taxpayerNo;
    // The validator also accepts an empty field, which gives 0 here.
    const qint64 newNo = EdYeni->text().toLongLong();
    // Both numbers are copied into locals first, so the question, the change and the noted result
    // all use the same values.
    const RenumberOutcome outcome = saveRenumbering(
        *this, kTaxpayerNoStep, taxpayer, newNo,
        [&] { return renumberTaxpayer(dm_.main(), taxpayer, registryNo_, newNo, settings_, QDateTime::currentDateTime()); },
        [&] { newNumber_ = newNo; });
    // The focus returns to the number so that another can be typed at once.
    if (outcome == RenumberOutcome::Refused || outcome == RenumberOutcome::Retry) EdYeni->setFocus();
}

void TFRMMNDEGIS::cancel()
{
    closeFromButton(false);
}

} // namespace registry
