#include "specs/catalogue.h"

#include "specs/declaration_chains.h"
#include "specs/planted_faults.h"
#include "specs/property_chains.h"

namespace chain_specs {

QList<Entry> catalogue()
{
    return {
        entryOf<PlantedLedger>([] { return plantedLedgerSpec(PlantedFault::None); }),
        entryOf<PropertyWorld>(propertyChainsSpec),
        entryOf<DeclarationWorld>([] { return declarationSpec(DeclarationGenerators::AtOne); }),
        entryOf<DeclarationWorld>([] { return declarationSpec(DeclarationGenerators::Apart); }),
    };
}

} // namespace chain_specs
