#pragma once

// A synthetic city for the benchmarks: neighbourhoods and streets, persons and their taxpayer
// numbers, properties, and the ledger (accrual vouchers, their lines, collection vouchers),
// written into a working-year database with the program's own schema.
//
// The same shape gives the same city on every run and machine: every value comes from fixed
// arithmetic on the row's number, nothing from a clock or a random source. The rows are made by
// the engine itself (one EXECUTE BLOCK per chunk), and the indexes of the loaded tables are
// switched off while loading and rebuilt once at the end, so a city of five million ledger lines
// is made in a few minutes. Benchmarks that need more of the city add a step here (and a count
// to Counts) rather than writing rows of their own.

#include <QString>

#include <functional>

namespace db { class Connection; }

namespace city {

// How big the city is and which faults it carries.
struct Shape {
    int neighbourhoods = 40;
    int streetsPerNeighbourhood = 30;
    int persons = 250000;            // every person has one taxpayer number, equal to his registry number
    int properties = 400000;         // six in ten buildings, three plots, one field land
    qint64 ledgerLines = 5000000;
    int linesPerVoucher = 8;         // two instalments of four revenue accounts
    int firstYear = 2016;
    int years = 10;
    int paidPercent = 40;            // accrual vouchers whose lines are paid (one collection voucher each)
    // Pages of the database's own page cache, kept in the file's header (as an office's server
    // would be set up); 0 leaves the engine's default.
    int pageBuffers = 0;

    // Faults for the check and repair benchmarks, "one in N" of their rows (0: none).
    int unroundedLineEvery = 50;     // a ledger amount with more than two decimals
    int wrongAccrualTotalEvery = 100;
    int wrongCollectionTotalEvery = 100;
    int staleAreaEvery = 50;         // a property whose computed areas are out of date
    int emptyShareEvery = 200;       // a property whose ownership share is empty

    qint64 vouchers() const { return (ledgerLines + linesPerVoucher - 1) / linesPerVoucher; }
};

// What a city holds, and how many of its rows carry each planted fault.
struct Counts {
    qint64 neighbourhoods = 0;
    qint64 streets = 0;
    qint64 persons = 0;
    qint64 taxpayers = 0;
    qint64 properties = 0;
    qint64 vouchers = 0;
    qint64 lines = 0;
    qint64 collections = 0;

    qint64 unroundedLines = 0;       // amounts of more than two decimals
    qint64 linesWithoutVat = 0;      // KDV empty (the formatting writes 0)
    qint64 linesToFormat = 0;        // lines with either
    qint64 wrongAccrualTotals = 0;
    qint64 wrongCollectionTotals = 0;
};

// Told what is being made, for the benchmark's own output.
using Report = std::function<void(const QString& step)>;

// Creates a new working-year database file at `path` with the whole schema and fills it.
Counts build(const QString& path, const Shape& shape, const Report& report = {});

// Fills an open database that holds the schema and no city yet.
Counts fill(db::Connection& connection, const Shape& shape, const Report& report = {});

// The steps of fill, in their order, for a benchmark that needs only part of the city.
void addStreets(db::Connection& connection, const Shape& shape, Counts& counts);
void addPersons(db::Connection& connection, const Shape& shape, Counts& counts);
void addProperties(db::Connection& connection, const Shape& shape, Counts& counts);
void addLedger(db::Connection& connection, const Shape& shape, Counts& counts, const Report& report = {});

// Keeps a page-cache size in the header of a database file that nobody has open.
void setPageBuffers(const QString& path, int pages);

// Switches the plain indexes of a table off (before a bulk load) or on again (rebuilding them).
// Indexes that back a key constraint stay as they are.
void setIndexesActive(db::Connection& connection, const QString& table, bool active);

} // namespace city
