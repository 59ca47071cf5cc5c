#pragma once

// What the declaration run reads besides the valuation's reference tables, for a city made by
// city::buildPropertyCity and city::addValuationInputs: the two instalment periods, the
// property-tax accounts (with the late-payment account "20"), monthly late-payment rates, the
// cleaning-tax amounts of every year and group, and the settings row's accounts and penalty
// amounts with the cleaning tax switched on. And a large holder: one taxpayer who owns
// thousands of buildings on top of his share of the city, half of them declared the year before.

#include <QtGlobal>

namespace db { class Connection; }

namespace city {

struct DeclarationRunInputsShape {
    int firstYear = 2018;   // cleaning-tax amounts and late-payment rates from here
    int lastYear = 2025;    // to here
    int groups = 3;         // cleaning-tax groups 1..groups, degrees 1..7
};
void addDeclarationRunInputs(db::Connection& connection, const DeclarationRunInputsShape& shape);

struct LargeHolderShape {
    int taxpayerNo = 1;            // an existing taxpayer of the city
    int buildings = 5000;
    qint64 firstPropertyNo = 0;    // the first new EMHARNO; must lie above every property of the city
    int neighbourhoods = 40;       // as the streets of the city
    int streetsPerNeighbourhood = 30;
    int declaredYear = 2024;       // every second building has a declaration of this year
};
// Adds the buildings (and their declarations) in one unit of work and moves GEN_EMHARNO past
// them. Returns the number of buildings added.
qint64 addLargeHolder(db::Connection& connection, const LargeHolderShape& shape);

} // namespace city
