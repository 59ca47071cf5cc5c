#pragma once

// The property register of a synthetic city (table ZERPA, and optionally the declarations of
// BEYAN), for the property benchmarks: buildings, plots and field land of every taxpayer, with
// full title-deed entries (map sheet, block, parcel, volume, page), some co-owned parcels and a
// share of closed properties.
//
// As with the rest of the city, every value comes from fixed arithmetic on the property number,
// so a benchmark can ask which taxpayer, block or parcel a given property has (the functions at
// the end) without reading the database. The engine makes the rows itself (one EXECUTE BLOCK per
// chunk) with the table's plain indexes switched off, and rebuilds them once at the end: a million
// properties take well under a minute.
//
// Layout, for property number p = 1 .. properties:
//   owner (MUKNO)     (p - 1) mod taxpayers + 1; serial EMSIRNO = (p - 1) / taxpayers + 1
//   kind (EMTUR)      p mod 10: 0..5 building "1", 6..8 plot "2", 9 field land "3"
//   parcel            parcel id q = (p - 1) / propertiesPerParcel: consecutive properties share
//                     one title-deed entry and have different owners (co-owners)
//   block (ADA)       1 + (q / 25) mod blocks, as text; parcel (PARSEL) 1 + q mod 25, as text
//   map sheet (PAFTA) "F" + (1 + q / (25 * blocks)); volume (CILT) 1 + q / 500; page (SAYFA)
//                     1 + q mod 500
//   place             neighbourhood 1 + q mod neighbourhoods, street within it
//   closed (KAPALI)   "E" for closedPercent of the properties, spread over every kind (by
//                     ((p * 2654435761) mod 2^32 / 7) mod 100 < closedPercent), else "H"

#include <QString>

namespace db { class Connection; }

namespace city {

struct PropertyShape {
    qint64 properties = 1000000;
    int taxpayers = 250000;          // owners are taxpayer numbers 1..taxpayers (they must exist)
    int neighbourhoods = 40;         // as the streets made by addStreets
    int streetsPerNeighbourhood = 30;
    int propertiesPerParcel = 3;     // properties on one title-deed entry
    int blocks = 10000;              // distinct block numbers per map sheet
    int closedPercent = 5;
    // Declarations (BEYAN): one row per open property and year for the years
    // declarationYear - declarationYears + 1 .. declarationYear; 0 years makes none.
    int declarationYear = 2024;
    int declarationYears = 1;
    // Recorded sales between the taxpayers (city/sales.h); 0 makes none.
    qint64 sales = 0;
};

struct PropertyCounts {
    qint64 properties = 0;
    qint64 buildings = 0;
    qint64 plots = 0;
    qint64 fieldLands = 0;
    qint64 closed = 0;
    qint64 declarations = 0;
    qint64 saleRows = 0;
};

// Fills ZERPA (and BEYAN) of an open database that holds the schema, the streets (addStreets)
// and the taxpayers 1..shape.taxpayers (addPersons or addRegistry), and no properties yet; sets
// GEN_EMHARNO past the last property number. Counts are read back from the database.
PropertyCounts addPropertyRegister(db::Connection& connection, const PropertyShape& shape);

// A new working-year database at `path` with streets, shape.taxpayers persons (city::addPersons)
// and the property register, and shape.sales sales when asked for.
PropertyCounts buildPropertyCity(const QString& path, const PropertyShape& shape);

// Where the generator put property `propertyNo` (1-based), by the layout above.
int ownerOf(const PropertyShape& shape, qint64 propertyNo);
QString kindOf(qint64 propertyNo);                          // "1", "2" or "3"
bool isClosed(const PropertyShape& shape, qint64 propertyNo);
QString blockOf(const PropertyShape& shape, qint64 propertyNo);   // ADA
QString parcelOf(const PropertyShape& shape, qint64 propertyNo);  // PARSEL
QString sheetOf(const PropertyShape& shape, qint64 propertyNo);   // PAFTA

} // namespace city
