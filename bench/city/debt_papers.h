#pragma once

// The city the debt-paper benchmarks (notices, service-of-notice and warning letters, the debt
// lists) print from: streets, persons and the ledger of a city, with four revenue accounts (one
// with VAT, one without late charges) and two late-charge rates.

#include "city/city.h"

namespace db { struct ConnectionParams; }

namespace city {

// Creates a new working-year database at `params.database` and fills it. The caller times it.
void buildDebtPaperCity(const db::ConnectionParams& params, const Shape& shape);

} // namespace city
