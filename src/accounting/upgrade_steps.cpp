#include "accounting/upgrade_steps.h"

#include "accounting/transfer_frame.h"
#include "office/upgrade_steps.h"

namespace accounting {

void registerAccountingUpgradeSteps()
{
    shell::registerUpgradeStep({900, QStringLiteral("Bekleyen aktarımlar tablosu (IRSBEKLE)"), ensurePendingTable});
}

} // namespace accounting
