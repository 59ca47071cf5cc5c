#pragma once

#include "definitions/reference_grid.h"

class QAction;
class QPushButton;

namespace definitions {

// "GECİKME FAİZİ TANIMLARI": the late-payment interest rates, edited in place and deleted only
// through "Kayıt Sil". F5 commits them and has the program's charges use them from then on.
class TFRMFAIZTAN : public ReferenceScreen {
public:
    TFRMFAIZTAN(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    ReferenceGrid* RateGrid = nullptr;
    QAction* KayitSil = nullptr;       // "Kayıt Sil"
    QPushButton* BtnKayit = nullptr;   // "F5-Kayıt"
    QPushButton* BtnVazgec = nullptr;  // "F6-Vazgeç"

protected:
    void afterSave() override;
};

} // namespace definitions
