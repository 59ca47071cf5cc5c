#include "specs/catalogue.h"

#include "specs/planted_faults.h"

namespace chain_specs {

QList<Entry> catalogue()
{
    return {
        entryOf<PlantedLedger>([] { return plantedLedgerSpec(PlantedFault::None); }),
    };
}

} // namespace chain_specs
