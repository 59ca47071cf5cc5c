/*
 * Translates a property city's shape into the inputs of the valuation, declaration-run and
 * large-holder generators, so that their neighbourhoods and streets match the city's.
 */
#include "city/declaration_city.h"

#include "city/valuation_inputs.h"
#include "platform/db/connection.h"

namespace city {

void addDeclarationInputs(db::Connection& c, const PropertyShape& shape, int lastYear)
{
    // Only lastYear is passed on; the first years and the group count keep the defaults of their
    // structs.
    ValuationInputsShape inputs;
    inputs.neighbourhoods = shape.neighbourhoods;
    inputs.streetsPerNeighbourhood = shape.streetsPerNeighbourhood;
    inputs.lastYear = lastYear;
    addValuationInputs(c, inputs);
    DeclarationRunInputsShape runInputs;
    runInputs.lastYear = lastYear;
    addDeclarationRunInputs(c, runInputs);
}

LargeHolderShape addLargeHolderTo(db::Connection& c, const PropertyShape& shape, int taxpayerNo, int buildings,
                                  int declaredYear, qint64 firstPropertyNo)
{
    LargeHolderShape holder;
    holder.taxpayerNo = taxpayerNo;
    holder.buildings = buildings;
    // With 1000 properties and 0 given, numbering starts at 1001.
    holder.firstPropertyNo = firstPropertyNo > 0 ? firstPropertyNo : shape.properties + 1;
    holder.neighbourhoods = shape.neighbourhoods;
    holder.streetsPerNeighbourhood = shape.streetsPerNeighbourhood;
    holder.declaredYear = declaredYear;
    addLargeHolder(c, holder);
    // Runs after addLargeHolder has committed, so the index statistics count the new declarations.
    c.exec("SET STATISTICS INDEX XBEY1");
    return holder;
}

} // namespace city
