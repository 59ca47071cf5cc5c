#include "definitions/tfrmdeghes.h"

#include "common/typed_amount.h"
#include "shell/messages.h"

#include "definitions/pending_work.h"
#include "definitions/street_values.h"
#include "definitions/streets.h"
#include "platform/db/connection.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/rights.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace definitions {

namespace {

// The percent typed: four decimals, up to 999.999,9999.
const TypedAmountRule kPercentRule = typedRateRule(Money::fromUnits(9'999'999'999));
const QString kBadPercentMessage = QStringLiteral("DİKKAT! Oran Hatalı..");

} // namespace

TFRMDEGHES::TFRMDEGHES(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName("TFRMDEGHES");
    setWindowTitle(QStringLiteral("M2 DEĞER HESABI"));
    // The rights code the earlier program asked here was never loaded at login; the screen
    // follows the neighbourhood screen's right instead.
    setScreenRight(kStreetsRightCode);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("CADDE DEĞERLERİNİN YENİDEN HESABI"), this);
    layout->addWidget(title);
    auto* form = new QFormLayout;
    EdOran = new QLineEdit(this);
    EdOran->setObjectName("EdOran");
    // A percentage of up to six whole digits (grouped with dots or not) and four decimals after
    // the comma: anything else never reaches the field, and kPercentRule reads it.
    const QRegularExpression percentage(QStringLiteral("[0-9.]{0,7}(,\\d{0,4})?"));
    EdOran->setValidator(new QRegularExpressionValidator(percentage, EdOran));
    EdOran->installEventFilter(this);
    form->addRow(QStringLiteral(" Oranı (%)"), EdOran);
    CbMahalle = new QComboBox(this);
    form->addRow(QStringLiteral(" Aktarma Durumu"), CbMahalle);
    CbYuvarlama = new QComboBox(this);
    CbYuvarlama->addItems({QStringLiteral("0"), QStringLiteral("0,5"), QStringLiteral("1")});
    form->addRow(QStringLiteral(" Yuvarma Şekli"), CbYuvarlama);
    layout->addLayout(form);
    layout->addLayout(shell::buttonRow(this, {{&BtnHesapla, QStringLiteral("F5-Hesapla")},
                                              {&BtnVazgec, QStringLiteral("F6-Vazgeç")}}));

    bindCommand(shell::Command::Save, BtnHesapla, [this] { HESAPLA(); }, {kStreetsRightCode, shell::Right::Change});
    bindCommand(shell::Command::Cancel, BtnVazgec, [this] { closeFromButton(false); });
}

void TFRMDEGHES::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { activate(); }, mainConnectionOrNull(dm_));
}

void TFRMDEGHES::activate()
{
    EdOran->setText(QStringLiteral("0"));
    CbYuvarlama->setCurrentIndex(0);
    CbMahalle->clear();
    CbMahalle->addItem(QStringLiteral("TÜMÜ"));
    for (const NeighbourhoodRow& n : neighbourhoods(dm_.main())) CbMahalle->addItem(n.MAHALLE, n.MKOD);
    CbMahalle->setCurrentIndex(CbMahalle->count() > 1 ? 1 : 0);
    HAKVER();
}

void TFRMDEGHES::HAKVER()
{
    shell::applyRights(settings_, kStreetsRightCode, {{BtnHesapla, shell::Right::Change}});
}

std::optional<int> TFRMDEGHES::chosenNeighbourhood() const
{
    // The code travels with the name, so two neighbourhoods of one name stay apart.
    if (CbMahalle->currentIndex() <= 0) return std::nullopt;
    return CbMahalle->currentData().toInt();
}

void TFRMDEGHES::HESAPLA()
{
    const TypedAmount typed = readTypedAmount(EdOran->text(), kPercentRule);
    if (!typed) {
        shell::showWarning(typed.message(kBadPercentMessage));
        return;
    }
    const Money percent = *typed.value;
    if (percent <= Money()) return;
    const Money step = readTypedAmount(CbYuvarlama->currentText(), kPercentRule).value.value_or(Money());
    if (apply_) {
        apply_(StreetRecalculation{percent, step, chosenNeighbourhood()});
    } else {
        db::Transaction unit(dm_.main());
        const StreetRecalculationResult result = recalculateStreetValues(dm_.main(), percent, step, chosenNeighbourhood());
        if (!result.refusal.isEmpty()) {
            // A raised value the valuation could not use: nothing is written, the dialog stays.
            unit.rollback();
            shell::showWarning(result.refusal);
            return;
        }
        unit.commit();
    }
    closeFromButton(true);
}

bool TFRMDEGHES::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EdOran && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // While the field is empty or "0" only digits go in; the function keys still reach the
        // window's commands.
        const QString text = EdOran->text();
        if (!key->text().isEmpty() && key->text().at(0).isPrint() && (text.isEmpty() || text == QLatin1String("0"))) {
            const QChar c = key->text().at(0);
            if (c < u'0' || c > u'9') return true;
        }
    }
    return ZForm::eventFilter(watched, event);
}

} // namespace definitions
