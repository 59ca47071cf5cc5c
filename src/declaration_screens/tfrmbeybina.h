#pragma once

#include "declaration_screens/declaration_form_window.h"

namespace declaration_screens {

// "BİNA BİLDİRİM YAZDIRMA İŞLEMİ": the building declaration forms, and the two building value
// sheets of the marked open buildings: "Vergi Değeri Yazdır" (the tax-value sheet of the working
// year, valued on the spot, preview or printer by ONIZ) and "Rayiç Yazdır" (the market-value
// sheet, one page per building, always in the preview).
class TFRMBEYBINA : public DeclarationFormWindow {
public:
    TFRMBEYBINA(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QPushButton* BitBtn3 = nullptr; // "Vergi Değeri Yazdır"
    QPushButton* BitBtn4 = nullptr; // "Rayiç Yazdır"

    void BitBtn3Click();
    void BitBtn4Click();
};

} // namespace declaration_screens
