#pragma once

// The accrual ledger of single holders, for the accrual benchmarks: one taxpayer with many
// vouchers, or one voucher with many lines, added to a city that already holds its own ledger.
// As with the rest of the city, every value comes from fixed arithmetic on the row's number and
// the engine makes the rows itself.

#include <QString>

namespace db { class Connection; }

namespace city {

struct HolderLedger {
    qint64 holder = 0;            // registry and taxpayer number, above the city's persons
    qint64 firstVoucher = 0;      // voucher numbers from here, above the city's vouchers
    qint64 firstLine = 0;         // line numbers from here, above the city's lines
    int vouchers = 5000;
    int linesPerVoucher = 4;
    int firstYear = 2016;
    int years = 10;
    int paidPercent = 40;         // vouchers whose lines are collected
};

// Adds the holder's person and taxpayer rows, his vouchers (manual, dated over the years) and
// their lines (two accounts, two instalments; every fourth line with VAT), each voucher totalling
// its lines. Returns the number of lines added. The generators are raised past the numbers used.
qint64 addHolderLedger(db::Connection& connection, const HolderLedger& ledger);

} // namespace city
