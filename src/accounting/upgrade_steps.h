#pragma once

namespace accounting {

// The accounting library's schema steps (office/upgrade_steps.h): the table of pending transfers
// (IRSBEKLE) for databases made before it. Called once by the program's wiring; the start runs
// them before the login.
void registerAccountingUpgradeSteps();

} // namespace accounting
