/*
 * Gathers the chain plans into one list, which a caller walks to run each plan under its own name,
 * seed and number of chains. Each plan's maker goes to entryOf together with its world type;
 * entryOf calls the maker at once to read the plan's name and weighted operations, and keeps it so
 * that explore can make the plan afresh for a run. No chain is drawn while the list is built. A
 * maker must therefore bear being called repeatedly.
 */
#include "plans/catalogue.h"

#include "plans/accrual_day.h"
#include "plans/admin_chains.h"
#include "plans/declaration_chains.h"
#include "plans/definitions_chains.h"
#include "plans/money_chains.h"
#include "plans/planted_faults.h"
#include "plans/taxpayer_holds.h"
#include "plans/year_chains.h"
#include "plans/property_chains.h"
#include "plans/land_registry_chains.h"
#include "plans/schedule_chains.h"

namespace chain_plans {

QList<Entry> catalogue()
{
    // A maker without parameters goes in by name. One that takes arguments, even default ones such
    // as scheduleChainsPlan, is wrapped in a lambda, because entryOf calls its std::function with
    // none. The world type stands in the angle brackets since it cannot be deduced from a lambda
    // or a function name.
    return {
        entryOf<PlantedLedger>([] { return plantedLedgerPlan(PlantedFault::None); }),
        entryOf<TaxpayerHoldsWorld>(taxpayerHoldsPlan),
        entryOf<AccrualDayWorld>(accrualDayPlan),
        entryOf<PropertyWorld>(propertyChainsPlan),
        entryOf<PropertyWorld>(propertyOnwardSalesPlan),
        entryOf<PropertyWorld>(propertyHandEditsPlan),
        entryOf<LandRegistryWorld>(landRegistryPlan),
        entryOf<DeclarationWorld>([] { return declarationPlan(DeclarationGenerators::AtOne); }),
        entryOf<DeclarationWorld>([] { return declarationPlan(DeclarationGenerators::Apart); }),
        entryOf<DeclarationWorld>(
            [] { return declarationPlan(DeclarationGenerators::AtOne, DeclarationTown::FieldsAndLimits); }),
        entryOf<DeclarationWorld>(
            [] { return declarationPlan(DeclarationGenerators::Apart, DeclarationTown::FieldsAndLimits); }),
        entryOf<MoneyWorld>([] { return moneyChainsPlan(false); }),
        entryOf<MoneyWorld>([] { return moneyChainsPlan(true); }),
        entryOf<MoneyWorld>([] { return moneyChainsPlan(false, MoneyDesks::Two); }),
        entryOf<MoneyWorld>([] { return moneyChainsOverduePlan(false); }),
        entryOf<MoneyWorld>([] { return moneyChainsOverduePlan(true); }),
        entryOf<MoneyWorld>([] { return moneyChainsOverduePlan(false, MoneyDesks::Two); }),
        entryOf<MoneyWorld>([] { return moneyChainsHalfKurusPlan(); }),
        entryOf<MoneyWorld>([] { return moneyChainsHalfKurusPlan(MoneyDesks::Two); }),
        entryOf<MoneyWorld>([] { return moneyChainsEdgePlan(); }),
        entryOf<MoneyWorld>([] { return moneyChainsEdgePlan(MoneyDesks::Two); }),
        entryOf<MoneyWorld>([] { return moneyChainsNewDatabasePlan(false); }),
        entryOf<MoneyWorld>([] { return moneyChainsNewDatabasePlan(true); }),
        entryOf<AdminWorld>(adminChainsPlan),
        entryOf<YearWorld>(yearChainsPlan),
        entryOf<ScheduleWorld>([] { return scheduleChainsPlan(); }),
        entryOf<ScheduleWorld>([] { return scheduleChainsPlan(ScheduleDesks::Two); }),
        entryOf<DefinitionsWorld>([] { return definitionsChainsPlan(DefinitionsMix::Month); }),
        entryOf<DefinitionsWorld>([] { return definitionsChainsPlan(DefinitionsMix::SideBySide); }),
    };
}

} // namespace chain_plans
