#pragma once

#include "definitions/reference_grid.h"

class QAction;
class QPushButton;

namespace definitions {

// "VEZNE TANIMLARI": the cashier desks and the users allowed at the desk under the cursor.
// Deleting a desk deletes its users with it; F6 brings all of them back.
class TFRMVEZTAN : public ReferenceScreen {
public:
    TFRMVEZTAN(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    ReferenceGrid* DeskGrid = nullptr;   // "VEZNE TANIMLARI"
    ReferenceGrid* UserGrid = nullptr;   // "YETKİLİ KULLANICILAR"
    QAction* DeskSil = nullptr;          // "Tanım Sil" on the desks
    QAction* UserSil = nullptr;          // "Tanım Sil" on the users
    QPushButton* BtnKayit = nullptr;     // "F5-Kayıt"
    QPushButton* BtnVazgec = nullptr;    // "F6-Vazgeç"

protected:
    void prepare() override;
};

} // namespace definitions
