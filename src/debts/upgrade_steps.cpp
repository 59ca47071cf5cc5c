#include "debts/upgrade_steps.h"

#include "debts/remaining_debts.h"
#include "platform/db/connection.h"
#include "office/upgrade_steps.h"

#include <stdexcept>

namespace debts {

void registerDebtsUpgradeSteps()
{
    // A database that cannot take the index now (another program holding the table) lists the
    // same rows without it, more slowly, and gets it at a later start.
    shell::registerUpgradeStep({700, QStringLiteral("Sicil ad sırası indeksi (XSIC5)"), [](db::Connection& c) {
                                    if (!ensureNameOrderIndex(c) && c.type() == db::DbType::Firebird)
                                        throw std::runtime_error("XSIC5 is not active after it was made");
                                }});
}

} // namespace debts
