#pragma once

#include "property/property_editor.h"

namespace property {

// "BİNA BİLGİLERİ": the building editor (the one design of PropertyEditor).
class TFRMBINABIL : public PropertyEditor {
public:
    TFRMBINABIL(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);
};

} // namespace property
