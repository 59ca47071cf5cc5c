#pragma once

#include "declarations/declaration_row_editor.h"

namespace declarations {

// "ARSA BİLGİLERİ": the editor of a saved building-plot declaration row.
class TFRMA1BEYBIL : public DeclarationRowEditor {
public:
    TFRMA1BEYBIL(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);
};

} // namespace declarations
