#pragma once

#include "declaration_screens/work_screen_deletions.h"
#include "support/chain_runner.h"

#include <optional>

namespace db {
class Connection;
}

namespace chain_plans {

// A year group of a taxpayer's declarations (those of one year and one voucher, or of none), as
// the declaration work screen's "Beyan Sil" is given it, drawn from every group in the register;
// none when nobody has a declaration.
std::optional<declaration_screens::YearGroupToDelete> drawYearGroup(db::Connection& c,
                                                                   testing_support::chains::Draw& d);

} // namespace chain_plans
