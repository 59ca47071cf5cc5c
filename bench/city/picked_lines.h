#pragma once

// The collection screen's picked rows made straight from the city's ledger, for the benchmarks
// that save collection vouchers without opening the screen.

#include "collections/collection_voucher.h"

#include <QList>

namespace db { class Connection; class Query; }

namespace city {

// The columns of a ledger line that a picked row holds, in the order `pickedRowOf` reads them.
inline constexpr const char* kPickedColumns = "HARNO, THKFISNO, VTAR, YIL, DONEM, YHKOD, TUTAR, KDV, GEC";

// The picked row of the ledger line at the query's current row, selected as kPickedColumns: its
// KAYNO is its line number, as the screen numbers a line loaded on its own.
collections::PickedRow pickedRowOf(db::Query& q);

// The picked rows of the ledger lines firstHARNO .. firstHARNO + count - 1, numbered from 1, as
// the collection screen hands them over, each with a charge of 125.00. Stops the program when a
// line is missing.
QList<collections::PickedRow> pickedLines(db::Connection& connection, qint64 firstHARNO, int count);

} // namespace city
