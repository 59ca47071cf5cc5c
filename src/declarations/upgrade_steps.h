#pragma once

namespace db { class Connection; }

namespace declarations {

// The scratch table of the declaration run (GECBEY) of an earlier layout gets the cleaning-tax
// columns OR1 and OR2 (read from the system tables, added when missing).
void ensureGecbeyColumns(db::Connection& connection);

// The declarations and their twin (BEYAN, EBEYAN) of an earlier layout get the column that says
// how their voucher carries the contribution (KVSEKIL, declaration_save.h ContributionShape).
void ensureContributionShapeColumn(db::Connection& connection);

// The declarations and their twin of an earlier layout get the moment the declaration run saved
// them (KAYZAMAN), which decides "since a sale was recorded" (property/sale_trace.h).
void ensureDeclarationMomentColumn(db::Connection& connection);
// ... and their place in the order sales and saves were recorded (KAYSIRA), which orders a
// declaration and a sale recorded in one tick of the server's clock.
void ensureDeclarationOrderColumn(db::Connection& connection);

// The declarations library's schema steps (office/upgrade_steps.h): the four above. Called once by
// the program's wiring; the start runs them before the login, never a run while desks work.
void registerDeclarationsUpgradeSteps();

} // namespace declarations
