#pragma once

#include "shell/rights.h"

namespace shell {

// What the rights check reads of the settings, for a window that holds a small part of them:
// whether logins are on (UDUR "1") and the rights the logged-in user holds (the settings' own,
// which each login replaces). The checks of rights.h over the whole settings go through these.
struct RightsInForce {
    bool loginsOn = false;
    const HeldRights* held = nullptr;
};
RightsInForce rightsInForce(const GlobalSettings& settings);
bool isAllowed(const RightsInForce& rights, const QString& code, Right right);
void applyRights(const RightsInForce& rights, const QString& code,
                 std::initializer_list<std::pair<QWidget*, Right>> controls);

} // namespace shell
