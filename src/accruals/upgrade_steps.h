#pragma once

namespace db { class Connection; }

namespace accruals {

// The accruals library's schema steps (office/upgrade_steps.h): the voucher indexes layout 0
// pages by taxpayer and by registry number walk in their order (XTHK2, XTHK4 with the voucher
// number after the taxpayer's or the person's). Called once by the program's wiring; the start
// runs them before the login.
void registerAccrualsUpgradeSteps();

// Gives XTHK2 (MUKNO) and XTHK4 (TEKSICNO) of an older file the voucher number as their second
// column, each made anew in units of its own (step 500); a current file changes nothing. A lone
// index on the first column would serve the page's bound, and the engine would sort every voucher
// after it rather than walk the index of the page's order.
void ensureVoucherOrderIndexes(db::Connection& connection);

} // namespace accruals
