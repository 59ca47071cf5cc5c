#pragma once

#include "declarations/declaration_row_list_window.h"

namespace declarations {

// "BİNA BEYANLARI LİSTESİ": the saved building declaration rows of a taxpayer and year.
class TFRMBNBEYLST : public DeclarationRowListWindow {
public:
    TFRMBNBEYLST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);
};

} // namespace declarations
