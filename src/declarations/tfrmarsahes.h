#pragma once

#include "declarations/valuation_window.h"

namespace declarations {

// "ARSA BEYAN HESAP BİLGİLERİ": the valuation of a building plot, shown or quiet.
class TFRMARSAHES : public ValuationWindow {
public:
    TFRMARSAHES(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);
};

} // namespace declarations
