#pragma once

#include "declarations/valuation.h"
#include "shell/right_codes.h"
#include "declarations/valuation_figures.h"
#include "shell/zform.h"

#include <QHash>

namespace declarations {

// The right of the declaration screens; the valuation windows show a property's tax with it.
inline const QString& kDeclarationRightCode = shell::right_code::kDeclarations;

// The frame the three valuation windows share (TFRMBINAHES, TFRMARSAHES, TFRMARAZIHES): a
// dialog with the panel "VERGİ HESAPLAMA", one value line per figure and "ESC-Çıkış".
//
// Shown: the caller sets the input, shows the window, and the window values the property once,
// with its messages, when it appears; a message box or another window closing over it does not
// value again. Quiet: the caller sets the input and calls VERGIHESAPLA, which values with the
// input's own messages switch and fills the display all the same. Quiet callers that value many
// properties use valueProperty with a ValuationContext instead.
class ValuationWindow : public shell::ZForm {
public:
    void setInput(const ValuationInput& input) { input_ = input; }
    const ValuationInput& input() const { return input_; }

    // Values the property of the input and fills the display.
    const Valuation& VERGIHESAPLA();
    const Valuation& result() const { return result_; }
    // How many valuations the window ran since it was made.
    int valuationCount() const { return valuations_; }

    // The value control of a line, by its name ("STVERGI", "STHSEK" ...); nullptr for none.
    QLabel* valueControl(const QString& name) const { return controls_.value(name); }

    QPushButton* BitBtn1 = nullptr;   // "ESC-Çıkış"

protected:
    ValuationWindow(PropertyKind kind, const QString& windowName, const QString& caption, shell::TDM& dm,
                    shell::GlobalSettings& settings, QWidget* parent);

    // A line of the panel: its caption and the names of its value controls, left to right.
    void addLine(const QString& caption, const QStringList& controls, bool visible = true);
    void setValue(const QString& control, const QString& text);

    void showEvent(QShowEvent* event) override;

private:
    // EKRYAZ1 and EKRYAZ2: the figures of the result into the panel.
    void fillDisplay();

    PropertyKind kind_;
    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    ValuationInput input_;
    Valuation result_;
    int valuations_ = 0;
    QHash<QString, QLabel*> controls_;
    QGridLayout* grid_ = nullptr;
};

// Shows the kind's registered valuation window modally, valuing the property of the input as it
// appears; false when the window is not registered.
bool showValuation(PropertyKind kind, const ValuationInput& input);

} // namespace declarations
