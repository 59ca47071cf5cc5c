#pragma once

#include "declarations/declaration_row_editor.h"

namespace declarations {

// "ARAZİ BEYANNAME  BİLGİLERİ": the editor of a saved field-land declaration row.
class TFRMA2BEYBIL : public DeclarationRowEditor {
public:
    TFRMA2BEYBIL(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);
};

} // namespace declarations
