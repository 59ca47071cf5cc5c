#include "specs/catalogue.h"

#include "specs/planted_faults.h"
#include "specs/taxpayer_holds.h"

namespace chain_specs {

QList<Entry> catalogue()
{
    return {
        entryOf<PlantedLedger>([] { return plantedLedgerSpec(PlantedFault::None); }),
        entryOf<TaxpayerHoldsWorld>(taxpayerHoldsSpec),
    };
}

} // namespace chain_specs
