#pragma once

#include "declarations/valuation_window.h"

namespace declarations {

// "ARAZI BEYAN HESAP BİLGİLERİ": the valuation of field land, shown or quiet.
class TFRMARAZIHES : public ValuationWindow {
public:
    TFRMARAZIHES(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);
};

} // namespace declarations
