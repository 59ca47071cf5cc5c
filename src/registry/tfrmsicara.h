#pragma once

#include "registry/search_dialog.h"

namespace registry {

// "SİCİL ARAMA": the full person search dialog (list with sex and activity).
class TFRMSICARA : public SearchDialog {
public:
    TFRMSICARA(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);
};

} // namespace registry
