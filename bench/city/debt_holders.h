#pragma once

// The holders of the debt statement benchmarks: a public body holding many taxpayer numbers
// under one registry number, added to a city that already holds its own ledger. As with the rest
// of the city, every value comes from fixed arithmetic on the row's number and the engine makes
// the rows itself.

#include <QtGlobal>

namespace db { class Connection; }

namespace city {

struct PublicBody {
    qint64 registry = 0;          // its registry number, above the city's persons
    qint64 firstTaxpayer = 0;     // its taxpayer numbers from here, above the city's
    int taxpayers = 40;
    qint64 firstVoucher = 0;      // voucher numbers from here, above the city's vouchers
    qint64 firstLine = 0;         // line numbers from here, above the city's lines
    qint64 lines = 20000;         // open lines, four to a voucher paid whole
    int firstYear = 2016;
    int years = 8;
};

// Adds the body (SICIL kind "K"), its taxpayer numbers and its open vouchers, spread evenly over
// the taxpayer numbers; each voucher totals its lines. Returns the number of lines added. The
// generators are raised past the numbers used.
qint64 addPublicBody(db::Connection& connection, const PublicBody& body);

} // namespace city
