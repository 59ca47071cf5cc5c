#pragma once

// The recorded sales of a synthetic city (table SATIS), for the sales list benchmark: whole
// sales of one or two properties and share sales with two buyers, gifts, inheritances and
// demolitions (buyer 0), dated over several years, between the city's taxpayers.
//
// As with the rest of the city, every value comes from fixed arithmetic on the sale number; the
// engine makes the rows itself (one EXECUTE BLOCK per chunk) with the table's plain indexes
// switched off, rebuilt once at the end.
//
// Layout, for sale number s = 1 .. sales:
//   date (ISLTAR)     firstYear-01-01 + (s * 7919) mod (years * 365) days
//   kind (ISTUR)      s mod 20: 0 demolition "Y" (buyer 0), 1 gift "H", 2 inheritance "V",
//                     3 other "D", else sale "S"
//   seller (SMUKNO)   (s * 2654435761) mod taxpayers + 1; buyer (AMUKNO) (s * 40503) mod
//                     taxpayers + 1
//   rows              s mod 10: 0 two properties of one buyer, 1 a share sale of one property
//                     to two buyers (the second buyer the next taxpayer), else one property

#include <QString>

namespace db { class Connection; }

namespace city {

struct SalesShape {
    qint64 sales = 100000;
    int taxpayers = 250000;          // taxpayer numbers 1..taxpayers
    qint64 properties = 1000000;     // property numbers the rows name, 1..properties
    int firstYear = 2015;
    int years = 10;
};

// Adds the sales to an open database that holds the schema; returns the number of SATIS rows.
qint64 addSales(db::Connection& connection, const SalesShape& shape);

} // namespace city
