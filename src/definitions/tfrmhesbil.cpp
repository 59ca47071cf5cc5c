/*
 * Runs the dialog that edits one revenue account. setRequest() must come before the dialog is
 * shown, because showEvent() calls activate(), which fills the fields from request_ and keeps the
 * stored row in original_. F5 goes to KAYITISLEMI(): input() turns the fields into an
 * AccountInput, and a background job saves it together with original_. The answer closes the
 * dialog, leaves it open for correction or loads the account afresh. The two yes/no boxes decide
 * which further fields are visible.
 */
#include "definitions/tfrmhesbil.h"

#include "common/figure_limits.h"
#include "common/typed_amount.h"

#include "definitions/reference_grid.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "shell/background_read_window.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace definitions {

namespace {

// The letter kept as item data, "E" or "H", is what input() hands on; setFlag() relies on this
// order, with "E" at index 0.
void yesNo(QComboBox* box)
{
    box->addItem(QStringLiteral("Evet"), QStringLiteral("E"));
    box->addItem(QStringLiteral("Hayır"), QStringLiteral("H"));
}

void setFlag(QComboBox* box, const QString& flag)
{
    // Whatever is not "E", an empty flag included, selects "Hayır", and a save then hands on "H".
    box->setCurrentIndex(flag == "E" ? 0 : 1);
}

} // namespace

TFRMHESBIL::TFRMHESBIL(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName("TFRMHESBIL");
    setWindowTitle(QStringLiteral("HESAP BİLGİLERİ"));
    setScreenRight(kAccountsRight);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    CodeEdit = new QLineEdit(this);
    CodeEdit->setMaxLength(2);
    NameEdit = new QLineEdit(this);
    NameEdit->setMaxLength(30);
    form->addRow(QStringLiteral(" Yardımcı Hesap Kodu"), CodeEdit);
    form->addRow(QStringLiteral(" Yardımcı Hesap Adı"), NameEdit);
    Revenue = addPicker(form, QStringLiteral(" Zuven Hesap Adı"));
    ChargeBox = new QComboBox(this);
    yesNo(ChargeBox);
    form->addRow(QStringLiteral(" Gecikme Faizi Hesabı"), ChargeBox);
    Charge = addPicker(form, QStringLiteral(" Gecikme Hesap Adı"));
    VatBox = new QComboBox(this);
    yesNo(VatBox);
    form->addRow(QStringLiteral(" K.D.V. Hesap Varmı"), VatBox);
    VatRateEdit = new QLineEdit(this);
    // The pattern limits the characters, not their arrangement: "1,,2" can be typed and is left to
    // readTypedAmount() in input().
    VatRateEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), VatRateEdit));
    // Read as every typed number is: "1.250" is one thousand two hundred fifty, "18,5" a rate.
    VatRateLabel = new QLabel(QStringLiteral(" K.D.V. Oranı (%)"), this);
    form->addRow(VatRateLabel, VatRateEdit);
    Vat = addPicker(form, QStringLiteral(" K.D.V. Hesap Adı"));
    ReductionEdit = new QLineEdit(this);
    ReductionEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), ReductionEdit));
    form->addRow(QStringLiteral(" İndirim Oranı (%)"), ReductionEdit);
    layout->addLayout(form);
    layout->addLayout(shell::buttonRow(this, {{&BtnKayit, QStringLiteral("F5-Kayıt")},
                                              {&BtnVazgec, QStringLiteral("F6-Vazgeç")}}));
    bindCommand(shell::Command::Save, BtnKayit, [this] { KAYITISLEMI(); }, {kAccountsRight, shell::Right::Change});
    bindCommand(shell::Command::Cancel, BtnVazgec, [this] { closeFromButton(false); });
    // These fire when the index really changes, so activate() calls showDependentFields() itself
    // as well.
    connect(ChargeBox, &QComboBox::currentIndexChanged, this, [this] { showDependentFields(); });
    connect(VatBox, &QComboBox::currentIndexChanged, this, [this] { showDependentFields(); });
}

TFRMHESBIL::ChartPicker TFRMHESBIL::addPicker(QFormLayout* form, const QString& caption)
{
    ChartPicker p;
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    p.code = new QLineEdit(row);
    p.code->setMaxLength(18);
    p.name = new QComboBox(row);
    h->addWidget(p.code, 1);
    h->addWidget(p.name, 3);
    p.label = new QLabel(caption, this);
    form->addRow(p.label, row);
    // The name picked gives the code; a code typed shows its name when the chart has it.
    connect(p.name, &QComboBox::activated, this, [code = p.code, name = p.name](int index) {
        // setText() does not emit textEdited, so the two handlers cannot set each other off.
        if (index >= 0) code->setText(name->itemData(index).toString());
    });
    connect(p.code, &QLineEdit::textEdited, this, [name = p.name](const QString& text) {
        const QSignalBlocker quiet(name);
        // findData() gives -1 for a code the chart lacks, which leaves the name blank; the typed
        // code stays, and input() takes the code, not the name.
        name->setCurrentIndex(name->findData(text.trimmed()));
    });
    return p;
}

void TFRMHESBIL::fillPicker(ChartPicker& p, const QList<Choice>& accounts, const QString& code)
{
    const QSignalBlocker quiet(p.name);
    p.name->clear();
    for (const Choice& a : accounts) p.name->addItem(a.text, a.value);
    p.code->setText(code);
    p.name->setCurrentIndex(p.name->findData(code));
}

void TFRMHESBIL::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // Shown again by the window system (restored from the task bar): the screen goes on as it was.
    if (!event->spontaneous()) shell::runGuarded([this] { activate(); });
}

void TFRMHESBIL::activate()
{
    // The same dialog can be opened again, so locks set for an earlier account are lifted first.
    CodeEdit->setReadOnly(false);
    NameEdit->setReadOnly(false);
    // Cleared before the search: if the account is not found, KAYITISLEMI() sees no original_ and
    // refuses to save.
    original_.reset();
    const QList<Choice> chart = chartAccounts(dm_.main());
    AccountInput a;
    if (request_.mode == OpenMode::Change) {
        const QString code = request_.code;
        const auto stored = findAccount(dm_.main(), code);
        if (!stored) {
            shell::showWarning(kAccountNotFoundMessage);
            // activate() can be running inside showEvent(), so the close waits for the event loop
            // instead of happening while the window is still being shown.
            QTimer::singleShot(0, this, [this] { closeFromButton(false); });
            return;
        }
        a = *stored;
        original_ = stored;
        // A fixed account locks both fields; one whose code is merely in use locks the code and
        // lets the name be changed.
        if (codeAndNameFixed(code)) {
            CodeEdit->setReadOnly(true);
            NameEdit->setReadOnly(true);
        } else if (accountCodeUsed(dm_.main(), code)) {
            CodeEdit->setReadOnly(true);
        }
    }
    CodeEdit->setText(a.YHKOD);
    NameEdit->setText(a.YHADI);
    fillPicker(Revenue, chart, a.HKOD);
    fillPicker(Charge, chart, a.GECHES);
    fillPicker(Vat, chart, a.KDVHES);
    setFlag(ChargeBox, a.GEC);
    setFlag(VatBox, a.KDV);
    // Fifteen significant digits hide binary rounding, and the comma matches typed input: 18.5 is
    // shown as "18,5".
    VatRateEdit->setText(a.KDVOR ? QString::number(*a.KDVOR, 'g', 15).replace(u'.', u',') : QString());
    ReductionEdit->setText(a.YOR ? QString::number(*a.YOR) : QString());
    showDependentFields();
    HAKVER();
    CodeEdit->setFocus();
}

void TFRMHESBIL::showDependentFields()
{
    const bool charge = ChargeBox->currentData().toString() == "E";
    const bool vat = VatBox->currentData().toString() == "E";
    // The code's parent is the row widget made by addPicker(), so hiding it hides code and name
    // together. Texts are kept while hidden, and input() reads them whatever the flags say.
    for (QWidget* w : {static_cast<QWidget*>(Charge.label), Charge.code->parentWidget()}) w->setVisible(charge);
    for (QWidget* w : {static_cast<QWidget*>(VatRateLabel), static_cast<QWidget*>(VatRateEdit),
                       static_cast<QWidget*>(Vat.label), Vat.code->parentWidget()})
        w->setVisible(vat);
}

void TFRMHESBIL::HAKVER()
{
    shell::applyRights(settings_, kAccountsRight, {{BtnKayit, shell::Right::Add}, {BtnKayit, shell::Right::Change}});
}

std::optional<AccountInput> TFRMHESBIL::input(QString* why) const
{
    AccountInput a;
    a.YHKOD = CodeEdit->text().trimmed();
    a.YHADI = NameEdit->text();
    a.HKOD = Revenue.code->text().trimmed();
    a.GEC = ChargeBox->currentData().toString();
    a.GECHES = Charge.code->text().trimmed();
    a.KDV = VatBox->currentData().toString();
    a.KDVHES = Vat.code->text().trimmed();
    // A blank rate leaves KDVOR unset, which activate() shows as blank again; "0" would be a
    // value.
    if (!VatRateEdit->text().trimmed().isEmpty()) {
        const TypedAmount rate = readTypedAmount(VatRateEdit->text(), typedRateRule(kLargestFigure));
        if (!rate) {
            if (why) *why = rate.refusal;
            return std::nullopt;
        }
        a.KDVOR = rate.value->toDouble();
    }
    if (!ReductionEdit->text().trimmed().isEmpty()) {
        bool ok = false;
        const int reduction = ReductionEdit->text().trimmed().toInt(&ok);
        // The validator admits three digits, so 100 passes and 101 is refused here. why stays
        // empty, and the caller shows the general message alone.
        if (!ok || reduction > 100) return std::nullopt;
        a.YOR = reduction;
    }
    return a;
}

bool TFRMHESBIL::KAYITISLEMI()
{
    QString why;
    const std::optional<AccountInput> typed = input(&why);
    if (!typed) {
        shell::showWarning(why.isEmpty() ? kInvalidValueMessage : kInvalidValueMessage + "\n" + why);
        return false;
    }
    const bool change = request_.mode == OpenMode::Change;
    if (change && !original_) {
        shell::showWarning(kAccountNotFoundMessage);
        return false;
    }
    // A new code for an account reserves the tables of lines and waits up to the lock time-out for
    // a desk writing them: aside, so the window answers and "Vazgeç" stops it.
    const std::optional<AccountInput> asRead = change ? original_ : std::nullopt;
    bool pastStop = false;
    std::optional<AccountSave> saved;
    try {
        // The job works on copies of the typed and the original row and on the connection it is
        // given, not on the widgets or dm_.main(). A database error arrives as an exception, a
        // stop as an empty result.
        saved = shell::workAside<AccountSave>(
            this, QStringLiteral("Hesap kaydediliyor..."), dm_.main().params(),
            [input = *typed, asRead](db::Connection& c, const progress::Report&) { return saveAccount(c, input, asRead); },
            &pastStop);
    } catch (const db::DbError& e) {
        shell::showWarning(db::withReason(kAccountNotSavedMessage, e));
        return false;
    }
    if (!saved) {
        shell::showWarning(kAccountSaveStoppedMessage);
        return false;
    }
    const AccountSave result = *saved;
    if (pastStop && result == AccountSave::Saved) shell::showInformation(kAccountChangeDonePastStopMessage);
    if (result == AccountSave::ChangedMeanwhile) {
        // Nothing was written; the dialog shows the account as it is now.
        shell::showWarning(accountSaveMessage(result));
        // Overwrites what was typed and renews original_, so the next F5 starts from the current
        // row. If the account is gone, activate() warns and closes the dialog.
        activate();
        return false;
    }
    // Other refusals keep the typed values for correction.
    if (result != AccountSave::Saved) {
        shell::showWarning(accountSaveMessage(result));
        CodeEdit->setFocus();
        return false;
    }
    closeFromButton(true);
    return true;
}

} // namespace definitions
