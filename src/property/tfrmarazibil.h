#pragma once

#include "property/property_editor.h"

namespace property {

// "ARAZİ BİLGİLERİ": the field-land editor (the one design of PropertyEditor).
class TFRMARAZIBIL : public PropertyEditor {
public:
    TFRMARAZIBIL(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);
};

} // namespace property
