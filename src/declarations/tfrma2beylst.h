#pragma once

#include "declarations/declaration_row_list_window.h"

namespace declarations {

// "ARAZI BEYANLARI LİSTESİ": the saved field-land declaration rows of a taxpayer and year.
class TFRMA2BEYLST : public DeclarationRowListWindow {
public:
    TFRMA2BEYLST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);
};

} // namespace declarations
