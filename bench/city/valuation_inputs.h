#pragma once

// The reference tables the tax valuation reads, for a city made by city::buildPropertyCity (or
// addStreets + addPropertyRegister): the settings row's rates, two declaration periods, the
// revaluation percents, the street values of every year, construction costs for every type,
// class and usage the property generator uses, depreciation by age, the usages (one
// residential, one tax-free), some village neighbourhoods and the field-land kinds with their
// yearly values. Like the rest of the city every value is fixed arithmetic on its codes.

namespace db { class Connection; }

namespace city {

struct ValuationInputsShape {
    int neighbourhoods = 40;          // as the streets of the city
    int streetsPerNeighbourhood = 30;
    int firstYear = 2018;             // street values, costs and revaluation percents from here
    int lastYear = 2025;              // to here
    int villageEvery = 8;             // every eighth neighbourhood is a village
};

void addValuationInputs(db::Connection& connection, const ValuationInputsShape& shape);

} // namespace city
