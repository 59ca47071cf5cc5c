#pragma once

#include "registry/search_dialog.h"

namespace registry {

// "SİCİL ARAMA": the short person search dialog.
class TFRMSICARA1 : public SearchDialog {
public:
    TFRMSICARA1(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);
};

} // namespace registry
