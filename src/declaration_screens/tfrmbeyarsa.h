#pragma once

#include "declaration_screens/declaration_form_window.h"

namespace declaration_screens {

// "ARSA BİLDİRİM YAZDIRMA İŞLEMİ": the declaration forms of the taxpayer's marked open building plots.
class TFRMBEYARSA : public DeclarationFormWindow {
public:
    TFRMBEYARSA(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);
};

} // namespace declaration_screens
