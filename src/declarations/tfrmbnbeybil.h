#pragma once

#include "declarations/declaration_row_editor.h"

namespace declarations {

// "BİNA BEYAN BİLGİLERİ": the editor of a saved building declaration row.
class TFRMBNBEYBIL : public DeclarationRowEditor {
public:
    TFRMBNBEYBIL(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);
};

} // namespace declarations
