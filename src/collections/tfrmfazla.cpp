/*
 * Asks how much of a payment goes on deposit and shows the total that results. Each showing clears
 * the last answer, sums the taxpayer's previous deposits and proposes an amount; after that, every
 * edit of the amount refreshes the labels. The accepting button turns this state into the choice
 * the caller reads through chosen(). The caller has to pass its opening before showing the window,
 * since the values are read at that moment.
 */
#include "collections/tfrmfazla.h"
#include "shell/right_codes.h"

#include "collections/collection_deposits.h"
#include "collections/collection_list_panels.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/rights.h"
#include "shell/undm.h"
#include "shell/messages.h"
#include "common/typed_amount.h"
#include "shell/screen_panels.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QVBoxLayout>

namespace collections {

namespace {

const QString& kDepositRight = shell::right_code::kCollections;

// A deposit is sent in whole lira, up to twelve digits.
const TypedAmountRule kDepositRule{0, false, Money::fromUnits(999'999'999'999 * Money::kUnitsPerLira)};
const QString kBadDepositMessage = QStringLiteral("DİKKAT! Gönderilen tutar hatalı.");

} // namespace

TFRMFAZLA::TFRMFAZLA(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(QStringLiteral("TFRMFAZLA"));
    setWindowTitle(QStringLiteral("EMANET İŞLEMLERİ"));
    // Opened from the collection screen, whose right it belongs to.
    setScreenRight(kDepositRight);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dialogTitle(this, QStringLiteral("EMANET İŞLEMLERİ")));

    auto* grid = new QGridLayout;
    EGTUT = new QLineEdit(this);
    // Whole amounts: digits and the thousands dot ("1.250"), read by kDepositRule.
    EGTUT->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]{0,16}")), EGTUT));
    EGTUT->setAlignment(Qt::AlignRight);
    LONCEKI = new QLabel(this);
    LTOPLAM = new QLabel(this);
    LTUTAR = new QLabel(this);
    EACIK = new QLineEdit(this);
    EACIK->setMaxLength(100);
    for (QLabel* l : {LONCEKI, LTOPLAM, LTUTAR}) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(new QLabel(QStringLiteral(" Gönderilen Tutar"), this), 0, 0);
    grid->addWidget(EGTUT, 0, 1);
    grid->addWidget(LTUTAR, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral(" Önceki Emanetler"), this), 1, 0);
    grid->addWidget(LONCEKI, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral(" Toplam Emanet"), this), 2, 0);
    grid->addWidget(LTOPLAM, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral(" Açıklama"), this), 3, 0);
    grid->addWidget(EACIK, 3, 1, 1, 2);
    layout->addLayout(grid);

    layout->addLayout(shell::buttonRow(this, {{&BitBtn1, QStringLiteral("Enter-Kabul")},
                                              {&BitBtn2, QStringLiteral("ESC-Vazgeç")}},
                                       shell::RowAlign::Right));

    bindCommand(shell::Command::Save, BitBtn1, [this] { BitBtn1Click(); },
                shell::CommandRight{kDepositRight, shell::Right::Change});
    bindCommand(shell::Command::Exit, BitBtn2, [this] { BitBtn2Click(); });
    // textChanged also fires when code sets the text, so the proposal and the "0" put into an
    // empty field pass through the same reading as typing.
    connect(EGTUT, &QLineEdit::textChanged, this, [this] { shell::runGuarded([this] { amountChanged(); }); });
    // Enter in the amount acts as "Enter-Kabul".
    connect(EGTUT, &QLineEdit::returnPressed, this, [this] { runCommand(shell::Command::Save); });
}

void TFRMFAZLA::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // A spontaneous show comes from the window system, for example on restoring a minimised
    // window; starting over then would discard the typed amount.
    if (!event->spontaneous()) shell::runGuarded([this] { FormActivate(); });
}

void TFRMFAZLA::FormActivate()
{
    // Without the reset, leaving the dialog would hand the caller the choice of an earlier
    // showing.
    chosen_.reset();
    previous_ = previousDeposits(dm_.main(), opening_.MUKNO);
    LONCEKI->setText(previous_.toDisplay());
    const Money proposed = opening_.proposed;
    // The rule takes no decimals, so the proposal is rounded to whole lira first: 1250,40 is
    // offered as 1250. A zero or negative proposal becomes "0".
    EGTUT->setText(proposed > Money() ? proposed.roundedTo(0).toPlain(0) : QStringLiteral("0"));
    // Setting the text it already has emits no signal, so a second showing with the same proposal
    // would otherwise keep the total of the previous taxpayer.
    amountChanged();
    HAKVER();
    EGTUT->setFocus();
    EGTUT->selectAll();
}

void TFRMFAZLA::HAKVER()
{
    BitBtn1->setEnabled(true);
    shell::applyRights(settings_, kDepositRight, {{BitBtn1, shell::Right::Change}});
}

void TFRMFAZLA::amountChanged()
{
    // The nested call has already read the "0" and set the labels by the time setText returns, so
    // this outer call has nothing left to do.
    if (EGTUT->text().isEmpty()) {
        EGTUT->setText(QStringLiteral("0"));   // calls back here once more
        return;
    }
    const TypedAmount typed = readTypedAmount(EGTUT->text(), kDepositRule);
    // A refused text counts as zero: with 300 on deposit before, the total shows 300 while
    // refusal_ holds the reason that blocks accepting.
    amount_ = typed.value.value_or(Money());
    refusal_ = typed.refusal;
    LTUTAR->setText(typed ? amount_.toDisplay() : QString());
    LTOPLAM->setText(DepositTotal().toDisplay());
}

void TFRMFAZLA::BitBtn1Click()
{
    if (!refusal_.isEmpty()) {
        shell::showWarning(kBadDepositMessage + "\n" + refusal_);
        EGTUT->setFocus();
        return;
    }
    chosen_ = DepositChoice{DepositTotal(), amount_, EACIK->text().left(100)};
    closeFromButton(true);
}

void TFRMFAZLA::BitBtn2Click()
{
    closeFromButton(false);
}

} // namespace collections
