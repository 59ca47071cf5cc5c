/*
 * Gathers the chain specs into one list, each entry pairing a world type with a callable that
 * returns its spec; the list is built anew on every call.
 */
#include "specs/catalogue.h"

#include "specs/declaration_chains.h"
#include "specs/money_chains.h"
#include "specs/planted_faults.h"
#include "specs/taxpayer_holds.h"
#include "specs/property_chains.h"

namespace chain_specs {

QList<Entry> catalogue()
{
    // A spec function that takes an argument is wrapped in a lambda fixing it, so one world can
    // stand twice: MoneyWorld with false, then true.
    return {
        entryOf<PlantedLedger>([] { return plantedLedgerSpec(PlantedFault::None); }),
        entryOf<TaxpayerHoldsWorld>(taxpayerHoldsSpec),
        entryOf<PropertyWorld>(propertyChainsSpec),
        entryOf<DeclarationWorld>([] { return declarationSpec(DeclarationGenerators::AtOne); }),
        entryOf<DeclarationWorld>([] { return declarationSpec(DeclarationGenerators::Apart); }),
        entryOf<MoneyWorld>([] { return moneyChainsSpec(false); }),
        entryOf<MoneyWorld>([] { return moneyChainsSpec(true); }),
    };
}

} // namespace chain_specs
