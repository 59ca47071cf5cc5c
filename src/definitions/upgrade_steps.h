#pragma once

namespace db { class Connection; }

namespace definitions {

// The reference definitions' schema steps (office/upgrade_steps.h): the generators of the codes
// that are never handed out twice (construction types, classes, usages, field-land kinds,
// accrual templates), started above every code in use. Called once by the program's wiring; the
// start runs them before the login.
void registerDefinitionsUpgradeSteps();

// The step itself: looks first, makes what is missing.
void ensureCodeGenerators(db::Connection& connection);

} // namespace definitions
