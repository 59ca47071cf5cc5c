#pragma once

#include "property/copy_window.h"

namespace property {

// "ZERPA KOPYALAMA İŞLEMİ" for any property; the copies keep the source's land share (the one design of PropertyCopyWindow).
class TFRMEKOPYA : public PropertyCopyWindow {
public:
    TFRMEKOPYA(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);
};

} // namespace property
