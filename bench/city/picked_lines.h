#pragma once

// The collection screen's picked rows made straight from the city's ledger, for the benchmarks
// that save collection vouchers without opening the screen.

#include "collections/collection_voucher.h"

#include <QList>

namespace db { class Connection; }

namespace city {

// The picked rows of the ledger lines firstHARNO .. firstHARNO + count - 1, numbered from 1, as
// the collection screen hands them over, each with a charge of 125.00. Stops the program when a
// line is missing.
QList<collections::PickedRow> pickedLines(db::Connection& connection, qint64 firstHARNO, int count);

} // namespace city
