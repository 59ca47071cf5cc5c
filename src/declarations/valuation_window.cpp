/*
 * Runs a property's valuation and shows its figures in a panel of named labels. The constructor
 * makes an empty grid, addLine fills it and registers the value labels by name, and fillDisplay
 * later writes to them through those names. showValuation looks up the registered window, hands it
 * the input and runs it modally; the show event then triggers the valuation. The latest input and
 * result stay in the window, so the input has to be set before the window is shown or VERGIHESAPLA
 * is called.
 */
#include "declarations/valuation_window.h"

#include "property/taxpayer_properties.h"
#include "shell/global_settings.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace declarations {

ValuationWindow::ValuationWindow(PropertyKind kind, const QString& windowName, const QString& caption,
                                 shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), kind_(kind), dm_(dm), settings_(settings)
{
    setObjectName(windowName);
    setWindowTitle(caption);
    setScreenRight(kDeclarationRightCode);
    auto* layout = new QVBoxLayout(this);
    auto* panel = new QGroupBox(QStringLiteral("VERGİ HESAPLAMA"), this);
    grid_ = new QGridLayout(panel);
    layout->addWidget(panel);
    BitBtn1 = new QPushButton(QStringLiteral("ESC-Çıkış"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    layout->addWidget(BitBtn1);
    bindCommand(shell::Command::Exit, BitBtn1, [this] { closeFromButton(false); });
}

// Hidden lines are registered like visible ones, so their figures are still written and can be
// read through valueControl. A name added twice would leave the map pointing at the later label.
void ValuationWindow::addLine(const QString& caption, const QStringList& controls, bool visible)
{
    const int row = grid_->rowCount();
    auto* label = new QLabel(caption, this);
    label->setVisible(visible);
    grid_->addWidget(label, row, 0);
    int column = 1;
    for (const QString& name : controls) {
        auto* value = new QLabel(this);
        value->setObjectName(name);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setFrameShape(QFrame::StyledPanel);
        value->setVisible(visible);
        grid_->addWidget(value, row, column++);
        controls_.insert(name, value);
    }
}

void ValuationWindow::setValue(const QString& control, const QString& text)
{
    // A name without a label is skipped, so fillDisplay can write a figure that a particular
    // window has no line for.
    if (QLabel* label = controls_.value(control)) label->setText(text);
}

// The returned reference is to the window's own result, which the next valuation overwrites; copy
// it to keep it longer.
const Valuation& ValuationWindow::VERGIHESAPLA()
{
    ++valuations_;
    result_ = valueProperty(dm_.main(), settings_, kind_, input_);
    fillDisplay();
    return result_;
}

void ValuationWindow::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // Once per showing; a window given back by the system (restored, uncovered) is not valued
    // again, nor one that becomes active after a message box closed over it.
    if (event->spontaneous()) return;
    // Messages are forced on for this one valuation. The caller's input is put back afterwards, so
    // a later quiet call follows the caller's own messages switch again.
    const ValuationInput asked = input_;
    input_.messagesOn = true;
    VERGIHESAPLA();
    input_ = asked;
}

void ValuationWindow::fillDisplay()
{
    const Valuation& v = result_;
    setValue("STHSEK", v.modeText);
    setValue("STYIL", QString::number(input_.year));
    setValue("STBRMARSA1", shownAmount(v.raisedLandValue));
    setValue("STBRMARSA", shownAmount(v.ARBIRDEG));
    setValue("STASGARI", shownAmount(v.ASGARI));
    setValue("STBEYAN", shownAmount(v.BEYAN));
    setValue("STOVMAT", shownAmount(v.OVMAT));
    setValue("STYDOR", shownAmount(v.YDOR));
    setValue("STVERMAT", shownAmount(v.VERMAT));
    setValue("STORAN", shownPlainNumber(v.ORAN));
    setValue("STVERGI", shownAmount(v.THKTUT));
    // The figures above are written for every kind; those below depend on the kind.
    switch (kind_) {
    case PropertyKind::Building:
        setValue("STYAS", QString::number(v.BYASI));
        setValue("STBRMINSAAT", shownAmount(v.INSBIRDEG));
        setValue("STIMALBED", shownAmount(v.INSMAL));
        setValue("STKAL", shownAmount(v.KALFARK));
        setValue("STASAN", shownAmount(v.ASFARK));
        setValue("STMALIYET", shownAmount(v.costTotal));
        // The percent is rounded to a whole number and the sign goes in front: 12.4 shows as
        // "%12".
        setValue("STASORAN", "%" + v.depreciationPercent.roundedTo(0).toPlain(0));
        setValue("STASINMA", shownAmount(v.ASPAY));
        setValue("STIMALBED1", shownAmount(v.buildingValue));
        setValue("STARDEG", shownAmount(v.ARSADEG));
        setValue("STMUAF", shownAmount(v.MUAFTUT));
        break;
    case PropertyKind::Plot:
        setValue("STYUZOLC", shownPlainNumber(v.parcelArea));
        setValue("STHYUZOLC", shownPlainNumber(v.shareArea));
        // A plot shows both amounts as one sum, so 300 and 200 appear as 500; land shows them on
        // separate lines.
        setValue("STKIS", shownAmount(v.KISTUT + v.MUAFTUT));
        break;
    case PropertyKind::Land:
        setValue("STYUZOLC", shownPlainNumber(v.parcelArea));
        setValue("STHYUZOLC", shownPlainNumber(v.shareArea));
        setValue("STMUAF", shownAmount(v.MUAFTUT));
        setValue("STKIST", shownAmount(v.KISTUT));
        break;
    }
}

bool showValuation(PropertyKind kind, const ValuationInput& input)
{
    auto* window = shell::ScreenRegistry::instance().screenAs<ValuationWindow>(property::valuationScreenName(kind));
    if (!window) return false;
    window->setInput(input);
    // The call blocks until the window closes, and the valuation happens inside it, when the show
    // event arrives.
    window->exec();
    return true;
}

} // namespace declarations
