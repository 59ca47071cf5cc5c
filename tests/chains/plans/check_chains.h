#pragma once

// The database check ("ZEMO Yazılım") drawn among the day's money: an operation of the money
// plans that runs every repair of the check's menu in its order, each question answered "Evet",
// on the ledger the chain's payments, changes, deletions, cancellations and transfers made, and
// the invariant that such a run changed no amount: every accrual and collection voucher, every
// deposit row, archived line and dispatch list as it was, every line that is paid, transferred,
// restructured, in a plan or under enforcement as it was, and a voucher's open lines (each moved
// by less than a kuruş) adding up as they did, on their amounts and on their VAT. The money plans'
// own invariants (every receipt number explained, the deposits) are checked after it as after any
// step.

#include "plans/money_chains.h"

namespace chain_plans {

// "the database check's repairs": the operation, with no touches (it is never refused as a whole).
testing_support::chains::Operation<MoneyWorld> databaseCheckOperation();
// "on a ledger the program made, a repair changes no amount": what the last run of the operation
// on the world's database changed.
testing_support::chains::Invariant<MoneyWorld> repairsChangeNoAmount();

} // namespace chain_plans
