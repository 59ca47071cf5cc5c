#pragma once

#include "definitions/reference_grid.h"

class QPushButton;

namespace definitions {

// "ARAZİ M2 DEĞERLERİ": the value per square metre of each field-land kind by year, edited in
// place. Opened from the type tables it works inside their unit (see ScreenUnit).
class TFRMACDEGTAN : public ReferenceScreen {
public:
    TFRMACDEGTAN(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    ReferenceGrid* ValueGrid = nullptr;
    QPushButton* BtnKayit = nullptr;   // "F5-Kayıt"
    QPushButton* BtnVazgec = nullptr;  // "F6-Vazgeç"

protected:
    void prepare() override;
};

} // namespace definitions
