#pragma once

#include "registry/search_dialog.h"

namespace registry {

// "MÜKELLEF ARAMA(SORGUSUZ)": the taxpayer search dialog without list; Enter takes the first hit.
class TFRMMUKARA2 : public SearchDialog {
public:
    TFRMMUKARA2(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);
};

} // namespace registry
