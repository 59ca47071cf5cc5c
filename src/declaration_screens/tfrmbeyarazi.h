#pragma once

#include "declaration_screens/declaration_form_window.h"

namespace declaration_screens {

// "ARAZI BİLDİRİM YAZDIRMA İŞLEMİ": the declaration forms of the taxpayer's marked open field land.
class TFRMBEYARAZI : public DeclarationFormWindow {
public:
    TFRMBEYARAZI(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);
};

} // namespace declaration_screens
