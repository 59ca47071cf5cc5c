#pragma once

namespace debts {

// The debts library's schema steps (office/upgrade_steps.h): the registry's name-order index
// (XSIC5) the debt list pages by, made or switched back on. Called once by the program's wiring;
// the start runs them before the login.
void registerDebtsUpgradeSteps();

} // namespace debts
