#include "specs/catalogue.h"

#include "specs/money_chains.h"
#include "specs/planted_faults.h"

namespace chain_specs {

QList<Entry> catalogue()
{
    return {
        entryOf<PlantedLedger>([] { return plantedLedgerSpec(PlantedFault::None); }),
        entryOf<MoneyWorld>([] { return moneyChainsSpec(false); }),
        entryOf<MoneyWorld>([] { return moneyChainsSpec(true); }),
    };
}

} // namespace chain_specs
