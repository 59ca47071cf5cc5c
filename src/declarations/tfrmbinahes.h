#pragma once

#include "declarations/valuation_window.h"

namespace declarations {

// "BİNA BEYAN HESAP BİL.": the valuation of a building, shown or quiet.
class TFRMBINAHES : public ValuationWindow {
public:
    TFRMBINAHES(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);
};

} // namespace declarations
