#pragma once

// The person registry of a synthetic city, for the search benchmarks: persons with their identity
// and address rows and their taxpayer numbers, with names spread the way a city's are (a few
// surnames very common, many rare), written into a database with the program's schema.
//
// As with the rest of the city, every value comes from fixed arithmetic on the row's number; the
// engine makes the rows itself (one EXECUTE BLOCK per chunk) with the plain indexes switched off,
// and rebuilds them once at the end.

#include <QString>

namespace db { class Connection; }

namespace city {

struct RegistryShape {
    int persons = 500000;
    int commonSurnamePercent = 20;   // persons named after the five most common surnames
    int institutionPercent = 5;      // legal entities and public bodies (KURUM filled)
    int withoutTaxpayerPercent = 5;  // persons without a taxpayer number
    int twoTaxpayersPercent = 5;     // persons with two taxpayer numbers
};

struct RegistryCounts {
    qint64 persons = 0;
    qint64 taxpayers = 0;
};

// Fills SICIL, KIMLIK, ADRES and MUKELLEF (registry numbers from 1, taxpayer numbers from 1) of
// an open database that has the schema and no persons yet, and sets GEN_TEKSICNO and GEN_MUKNO.
RegistryCounts addRegistry(db::Connection& connection, const RegistryShape& shape);

// The names the registry draws from, for a benchmark that searches them.
QString commonSurname(int index);    // 0..4: the five most common surnames
QString rareSurname(int index);      // any index: one of the many other surnames
QString firstName(int index);

} // namespace city
