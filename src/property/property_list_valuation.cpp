/*
 * Holds one factory for the whole program in a function-local static: setting it hands back the
 * one replaced, so a caller can restore it, and making a valuation gives null while the factory is
 * empty.
 */
#include "property/property_list_valuation.h"

namespace property {

namespace {

BuildingValuationFactory& registered()
{
    static BuildingValuationFactory factory;
    return factory;
}

} // namespace

BuildingValuationFactory setBuildingValuationFactory(BuildingValuationFactory factory)
{
    BuildingValuationFactory previous = std::move(registered());
    registered() = std::move(factory);
    return previous;
}

std::unique_ptr<BuildingValuation> makeBuildingValuation(db::Connection& connection, int year)
{
    return registered() ? registered()(connection, year) : nullptr;
}

} // namespace property
