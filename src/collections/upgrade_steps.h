#pragma once

namespace db { class Connection; }

namespace collections {

// The collections library's schema steps (office/upgrade_steps.h): the unique key of document
// numbers (XTHS9), so two desks can never hand out one document number. Called once by the
// program's wiring; the start runs them before the login.
void registerCollectionsUpgradeSteps();

// The table of postings kept for reversal (TERSKAYIT, ledger/transfer_stamps.h) with its index on
// the reversal stamp, for databases made before it: step 610. A current file changes nothing.
void ensureCancelledPostingTable(db::Connection& connection);

} // namespace collections
