#pragma once

#include "registry/search_dialog.h"

namespace registry {

// "MÜKELLEF ARAMA": the full taxpayer search dialog (list with the home address).
class TFRMMUKARA : public SearchDialog {
public:
    TFRMMUKARA(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);
};

} // namespace registry
