#pragma once

#include "declarations/declaration_row_list_window.h"

namespace declarations {

// "ARSA BEYANLARI LİSTESİ": the saved building-plot declaration rows of a taxpayer and year.
class TFRMA1BEYLST : public DeclarationRowListWindow {
public:
    TFRMA1BEYLST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);
};

} // namespace declarations
