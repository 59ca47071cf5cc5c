#include "specs/catalogue.h"

#include "specs/planted_faults.h"
#include "specs/property_chains.h"

namespace chain_specs {

QList<Entry> catalogue()
{
    return {
        entryOf<PlantedLedger>([] { return plantedLedgerSpec(PlantedFault::None); }),
        entryOf<PropertyWorld>(propertyChainsSpec),
    };
}

} // namespace chain_specs
