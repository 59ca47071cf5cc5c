#pragma once

#include "property/copy_window.h"

namespace property {

// "ZERPA KOPYALAMA İŞLEMİ" for plots and field land; each working row carries the land share (the one design of PropertyCopyWindow).
class TFRMEKOPYA1 : public PropertyCopyWindow {
public:
    TFRMEKOPYA1(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);
};

} // namespace property
