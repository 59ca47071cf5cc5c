#pragma once

#include "property/property_editor.h"

namespace property {

// "ARSA BİLGİLERİ": the building-plot editor (the one design of PropertyEditor).
class TFRMARSABIL : public PropertyEditor {
public:
    TFRMARSABIL(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);
};

} // namespace property
