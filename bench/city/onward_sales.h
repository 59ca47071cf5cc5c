#pragma once

// Long chains of onward sales on a city's register, for the list of properties without a
// declaration: an open property declared by its holder for the year is sold by copy, the buyer's
// copy sold on by copy, and so on, `length` times, every sale entered late with last year's deed
// date after the first holder's declaration. Each sale leaves what the program's sale by copy
// leaves for the list: the seller's row closed, the buyer's copy open under the buyer with last
// year's acquisition date, and the sale's trace (SATISIZ) naming both rows, with its moment and its
// place in the order of recording. The last buyer's row counts as declared through the whole
// chain, so the list must follow every chain to its start and list none of them.
//
// Chain c (0 .. chains - 1) starts at the c-th open declared property whose number is a multiple
// of `spacing`; its k-th buyer is taxpayer (c * 7919 + k * 104729) mod taxpayers + 1.

#include <QtGlobal>

namespace db { class Connection; }

namespace city {

struct OnwardSalesShape {
    int chains = 1000;
    int length = 25;
    int year = 2024;            // the declarations' year; the deeds are dated 28 December before it
    int taxpayers = 25000;      // taxpayer numbers 1..taxpayers
    int spacing = 37;
};

// Adds the chains to an open city (the register and its declarations made) in one unit; returns
// the number of sales (trace rows) made.
qint64 addOnwardSaleChains(db::Connection& connection, const OnwardSalesShape& shape);

} // namespace city
