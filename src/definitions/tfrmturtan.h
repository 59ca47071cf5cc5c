#pragma once

#include "definitions/reference_grid.h"

#include <functional>

class QLabel;
class QPushButton;
class QTabWidget;

namespace definitions {

// "TÜR TANIMLARI": construction types, construction classes, usages and field-land kinds, one
// tab each, edited in place. Codes are made by the program and never shown; a code that a
// property, a declaration, a cost, a rate or a value uses cannot be deleted. F5 commits all
// four tables, F6 drops everything since the opening (the field-land values of the dialog
// opened from here too).
class TFRMTURTAN : public ReferenceScreen {
public:
    TFRMTURTAN(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    ReferenceGrid* TypeGrid = nullptr;     // "BİNA İNŞAAT TÜRLERİ"
    ReferenceGrid* ClassGrid = nullptr;    // "BİNA İNŞAAT SINIFLARI"
    ReferenceGrid* UsageGrid = nullptr;    // "BİNA KULLANIM ŞEKİLLERİ"
    ReferenceGrid* KindGrid = nullptr;     // "ARAZİ CİNSLERİ"
    QPushButton* BtnGecmis = nullptr;      // "Geçmiş Yıl Değerleri"
    QPushButton* BtnKayit = nullptr;       // "F5-Kayıt"
    QPushButton* BtnIptal = nullptr;       // "F6-İptal"

    // Opens "ARAZİ M2 DEĞERLERİ" over this screen; tests replace it.
    std::function<void()> openFieldLandValues;
    // "Geçmiş Yıl Değerleri": the kind being typed is posted first, so that it can be valued.
    void pastYearValues();

protected:
    void prepare() override;
};

} // namespace definitions
