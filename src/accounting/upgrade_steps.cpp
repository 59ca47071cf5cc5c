/*
 * Registers three schema steps with the shell. Step 911 concerns PAYYUV, a column of IRSHES, so it
 * stands after step 910 for that table, both in number and in order of registration.
 */
#include "accounting/upgrade_steps.h"

#include "accounting/posted_accounts.h"
#include "accounting/transfer_frame.h"
#include "office/upgrade_steps.h"

namespace accounting {

void registerAccountingUpgradeSteps()
{
    shell::registerUpgradeStep({900, QStringLiteral("Bekleyen aktarımlar tablosu (IRSBEKLE)"), ensurePendingTable});
    shell::registerUpgradeStep({910, QStringLiteral("Aktarımların hesapları tabloları (IRSHES, IRSHESKOD)"),
                                ensurePostedAccountTables});
    shell::registerUpgradeStep({911, QStringLiteral("Aktarımların yuvarlama kuralı (IRSHES.PAYYUV)"),
                                ensurePostedRoundingColumn});
}

} // namespace accounting
