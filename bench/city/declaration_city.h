#pragma once

// The pieces the declaration benchmarks (the run, its save, the two work screens) add to a
// property city made by city::buildPropertyCity.

#include "city/declaration_run_inputs.h"
#include "city/properties.h"

namespace city {

// The valuation's reference tables and the declaration run's inputs up to `lastYear`.
void addDeclarationInputs(db::Connection& connection, const PropertyShape& shape, int lastYear);

// A taxpayer of the city who owns `buildings` more buildings above its properties, every second
// one declared in `declaredYear`; the declarations' statistics are refreshed for the planner. The
// buildings are numbered from `firstPropertyNo` (0: right after the city's properties; a second
// holder starts after the first's).
LargeHolderShape addLargeHolderTo(db::Connection& connection, const PropertyShape& shape, int taxpayerNo,
                                  int buildings, int declaredYear, qint64 firstPropertyNo = 0);

} // namespace city
