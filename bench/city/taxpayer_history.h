#pragma once

// The history a city's taxpayers carry beside their properties and ledger: older instalments
// (TAKSIT), cancellations (IPTAL), write-offs (TERKIN), enforcement records (ICRA), archived
// declarations (EBEYAN) and deposits (EMANET), a few rows per taxpayer in each table, and
// taxpayers retired from the registry: every `retiredEvery`-th taxpayer number loses its
// MUKELLEF row, and all but one in `freedEvery` of these keep their history (a deleted
// taxpayer's rows stay), while the others lose it with their properties, so their numbers are
// free again. These are the rows the registry's guards read before a number is offered or taken.

#include <QtGlobal>

namespace db { class Connection; }

namespace city {

struct HistoryShape {
    int rowsPerTaxpayer = 1;   // in each of the six tables
    int retiredEvery = 50;     // 0: nobody retired
    // Of the retired numbers, one in `freedEvery` was given up whole (its history gone with it);
    // the others keep their history. 2: every second one.
    int freedEvery = 2;
    // Every other table that keeps a taxpayer's history gets a row per taxpayer and round too:
    // a declaration (BEYAN), an archived ledger line (ESTHK) and a sale on each side (SATIS).
    bool everyHistoryTable = false;
};

struct HistoryCounts {
    qint64 rowsPerTable = 0;
    qint64 retired = 0;               // numbers without a taxpayer row
    qint64 retiredWithHistory = 0;    // of those, numbers whose history stayed
};

// Fills the six tables for every taxpayer of an open database (its registry already made), then
// retires the taxpayers as the shape says.
HistoryCounts addTaxpayerHistory(db::Connection& connection, const HistoryShape& shape);

} // namespace city
