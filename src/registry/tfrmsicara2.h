#pragma once

#include "registry/search_dialog.h"

namespace registry {

// "SİCİL ARAMA": the person search dialog without list; Enter takes the first hit.
class TFRMSICARA2 : public SearchDialog {
public:
    TFRMSICARA2(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);
};

} // namespace registry
