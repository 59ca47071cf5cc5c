#pragma once

namespace collections {

// The collections library's schema steps (shell/upgrade_steps.h): the unique key of document
// numbers (XTHS9), so two desks can never hand out one document number. Called once by the
// program's wiring; the start runs them before the login.
void registerCollectionsUpgradeSteps();

} // namespace collections
