#pragma once

// The city the debt-paper benchmarks (notices, service-of-notice and warning letters, the debt
// lists) print from: streets, persons and the ledger of a city, with four revenue accounts (one
// with VAT, one without late charges) and two late-charge rates.

#include "city/bench_support.h"
#include "city/city.h"

#include "platform/db/connection_params.h"

namespace city {

// Creates a new working-year database at `params.database` and fills it. The caller times it.
void buildDebtPaperCity(const db::ConnectionParams& params, const Shape& shape);

// The city of `lines` ledger lines and `taxpayers` taxpayers (`paidPercent` of the vouchers
// paid) in the benchmark's file: built, and its size told, unless an earlier run's city is used
// again. Returns the parameters to open it with.
db::ConnectionParams debtPaperCity(const BenchFile& file, qint64 lines, int taxpayers, int paidPercent);

} // namespace city
