#pragma once

#include "registry/search_dialog.h"

namespace registry {

// "MÜKELLEF ARAMA(KISA)": the short taxpayer search dialog.
class TFRMMUKARA1 : public SearchDialog {
public:
    TFRMMUKARA1(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);
};

} // namespace registry
