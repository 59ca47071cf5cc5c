/*
 * Works out the late charge of one line and lets the cashier overwrite it. The caller fills the
 * Input members and both date fields before showing; FormActivate then loads the charge context
 * and settles the first value. From there charge_ holds the current result: leaving the amount or
 * a date computes it anew, and leaving the charge field replaces it with what was typed. Only
 * saving copies it back to InputDelayCharge. An event filter steers the keys of the two amount
 * fields.
 */
#include "collections/tfrmgbhes.h"
#include "shell/right_codes.h"

#include "collections/collection_codes.h"
#include "collections/collection_list_panels.h"
#include "shell/date_field.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/undm.h"
#include "shell/screen_panels.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace collections {

namespace {


// Keys that edit or leave a field without entering a character; the amount field lets them through
// while it is still blank or "0".
bool isNavigation(int key)
{
    return key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Left || key == Qt::Key_Right ||
           key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

} // namespace

TFRMGBHES::TFRMGBHES(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(QStringLiteral("TFRMGBHES"));
    setWindowTitle(QStringLiteral("GECİKME HESABI"));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    // Opened from the collection screen, whose right it belongs to.
    setScreenRight(shell::right_code::kCollections);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dialogTitle(this, QStringLiteral("GECİKME BEDELİ HESABI")));

    auto* grid = new QGridLayout;
    EHTUT = new QLineEdit(this);
    EVTAR = new QLineEdit(this);
    EHTAR = new QLineEdit(this);
    EGTUT = new QLineEdit(this);
    shell::makeDateField(EVTAR, QStringLiteral("Vade Tarihi"));
    shell::makeDateField(EHTAR, QStringLiteral("Hesap Tarihi"));
    // Digits, the thousands dot and the decimal comma: what readTypedAmount reads.
    EGTUT->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), EGTUT));
    for (QLineEdit* e : {EHTUT, EGTUT}) e->setAlignment(Qt::AlignRight);
    grid->addWidget(new QLabel(QStringLiteral(" Hesap Tutarı"), this), 0, 0);
    grid->addWidget(EHTUT, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral(" Vade Tarihi"), this), 1, 0);
    grid->addWidget(EVTAR, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral(" Hesap Tarihi"), this), 2, 0);
    grid->addWidget(EHTAR, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral(" Gecikme Tutarı"), this), 3, 0);
    grid->addWidget(EGTUT, 3, 1);
    layout->addLayout(grid);

    layout->addLayout(shell::buttonRow(this, {{&BitBtn1, QStringLiteral("F5-Kayıt")},
                                              {&BitBtn2, QStringLiteral("F6-Vazgeç")}},
                                       shell::RowAlign::Right));

    bindCommand(shell::Command::Save, BitBtn1, [this] { BitBtn1Click(); },
                shell::CommandRight{kChargeEditRight, shell::Right::Change});
    bindCommand(shell::Command::Cancel, BitBtn2, [this] { BitBtn2Click(); });

    // editingFinished comes from Enter or a loss of focus and not from setText, so writing a
    // computed charge into EGTUT does not count as typing one.
    for (QLineEdit* e : {EHTUT, EVTAR, EHTAR})
        connect(e, &QLineEdit::editingFinished, this, [this] { shell::runGuarded([this] { recompute(); }); });
    connect(EGTUT, &QLineEdit::editingFinished, this, [this] { shell::runGuarded([this] { chargeTyped(); }); });
    EHTUT->installEventFilter(this);
    EGTUT->installEventFilter(this);
}

void TFRMGBHES::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // Shows sent by the window system, as on restoring, are left out so that typed values are not
    // reset to the inputs.
    if (!event->spontaneous()) shell::runGuarded([this] { FormActivate(); });
}

// Judges the text and not its value: blank and "0" count as no amount, while "0,00" already counts
// as one.
bool TFRMGBHES::amountOpen() const
{
    const QString t = EHTUT->text().trimmed();
    return t.isEmpty() || t == QLatin1String("0");
}

// Runs before the line edits see the key. Returning true swallows it and returning false passes it
// on to the field.
bool TFRMGBHES::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return ZForm::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == EHTUT && amountOpen()) {
        // Until an amount is there, only digits go in and Enter keeps the focus on the field.
        if (enter) return true;
        // Combinations with Ctrl or Alt pass, so pasting still works; Shift and the keypad flag
        // are ignored because they accompany plain digits as well.
        if (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) return false;
        if (isNavigation(key->key())) return false;
        const QString text = key->text();
        if (text.size() == 1 && text[0].isDigit()) return false;
        // Function keys go through and what remains, such as letters and the comma, is swallowed.
        // Once a digit has changed the text, say to "1", this block no longer applies and "1,5"
        // can be typed.
        return key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35 ? false : true;
    }
    // The field never sees this Enter and so emits no editingFinished for it, which is why the
    // typed charge is taken here directly. The focus moves to the amount only when that is still
    // open.
    if (watched == EGTUT && enter) {
        chargeTyped();
        if (amountOpen()) EHTUT->setFocus();
        return true;
    }
    return ZForm::eventFilter(watched, event);
}

void TFRMGBHES::FormActivate()
{
    // Loaded anew at each showing and then reused by recompute, so all charges of one showing rest
    // on the same context.
    context_ = ChargeContext::load(dm_.main(), settings_, clock);
    EHTUT->setText(chargeText(InputAmount));
    charge_ = InputDelayCharge;
    EGTUT->setText(chargeText(charge_));
    // A charge handed in is kept as it is. Only a zero one is computed, and only when both dates
    // read; a date that does not read passes silently here, while recompute warns about it.
    if (InputDelayCharge.isZero()) {
        const auto due = shell::dateOfBox(EVTAR->text());
        const auto calculation = shell::dateOfBox(EHTAR->text());
        if (due && calculation) {
            const Money computed = chargeBetween(context_, InputAccountCode, InputAmount, *due, *calculation).amount;
            if (computed > Money()) {
                charge_ = computed;
                EGTUT->setText(chargeText(charge_));
            }
        }
    }
    HAKVER();
    EHTUT->setFocus();
}

void TFRMGBHES::HAKVER()
{
    BitBtn1->setEnabled(true);
    shell::applyRights(settings_, kChargeEditRight, {{BitBtn1, shell::Right::Change}});
}

// Replaces a charge typed by hand as well, since the amount and the dates take precedence once one
// of them is left.
void TFRMGBHES::recompute()
{
    if (EHTUT->text().trimmed().isEmpty()) EHTUT->setText(QStringLiteral("0"));
    const TypedAmount amount = readTypedAmount(EHTUT->text());
    if (!amount) {
        shell::showWarning(amount.message());
        // Falls back to the amount given by the caller, not to the last one that could be read:
        // opened with 100, then 250, then an unreadable text shows 100.
        EHTUT->setText(chargeText(InputAmount));
        return;
    }
    const auto due = shell::dateOfBox(EVTAR->text());
    const auto calculation = shell::dateOfBox(EHTAR->text());
    if (!due || !calculation) {
        shell::showWarning(kBadDateMessage);
        return;
    }
    charge_ = chargeBetween(context_, InputAccountCode, *amount.value, *due, *calculation).amount;
    EGTUT->setText(chargeText(charge_));
}

bool TFRMGBHES::takeTypedCharge()
{
    const TypedAmount typed = parseChargeText(EGTUT->text());
    if (!typed) {
        shell::showWarning(typed.message());
        EGTUT->setText(chargeText(charge_));
        return false;
    }
    charge_ = *typed.value;
    return true;
}

void TFRMGBHES::chargeTyped()
{
    if (EGTUT->text().trimmed().isEmpty()) EGTUT->setText(QStringLiteral("0"));
    takeTypedCharge();
}

void TFRMGBHES::BitBtn1Click()
{
    // A shortcut can save while the cursor is still in the charge field, before editingFinished
    // has fired, so the text is read once more. If it does not read, the dialog stays open.
    if (!takeTypedCharge()) return;
    InputDelayCharge = charge_;
    closeFromButton(true);
}

void TFRMGBHES::BitBtn2Click()
{
    closeFromButton(false);
}

} // namespace collections
