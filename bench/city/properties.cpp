/*
 * Generates properties and their declarations inside the engine, in chunks with a transaction
 * each, and can build a whole database around them. Declarations are selected from the finished
 * ZERPA rows, so the properties have to be committed first. The functions at the end repeat in C++
 * the formulas that propertyBlock writes as SQL for owner, kind, closing, block, parcel and sheet;
 * a change to one side must be made on the other, or benchmarks will ask for the wrong rows.
 */
#include "city/properties.h"

#include "city/city.h"
#include "city/engine_blocks.h"
#include "city/sales.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "office/schema.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace city {

namespace {

constexpr qint64 kChunk = 50000;

// Counts parcels from 0: with three properties per parcel, numbers 1 to 3 give 0 and number 4
// gives 1. The lower limit of 1 prevents a division by zero and matches propertyBlock.
qint64 parcelId(const PropertyShape& shape, qint64 p)
{
    return (p - 1) / std::max(1, shape.propertiesPerParcel);
}

// Makes properties from .. to - 1. Buildings divide the parcel's area YZ by the number of
// properties on it and then by H2; other kinds divide the whole area by H2 alone. With the default
// shape, property 7 has Q = 2 and K = 7, so it is kind '2' in neighbourhood 3. Its street is 2 *
// 30 + 0 + 1 = 61, the first of that neighbourhood's 61..90. YZ is 200 + 74 = 274, H2 is 1 + 1 =
// 2, and HM is 137.
QString propertyBlock(const PropertyShape& s, qint64 from, qint64 to)
{
    const QString perParcel = n(std::max(1, s.propertiesPerParcel));
    const QString blocks = n(std::max(1, s.blocks));
    return "EXECUTE BLOCK AS"
           " DECLARE P INTEGER; DECLARE Q INTEGER; DECLARE K INTEGER; DECLARE ET VARCHAR(1); DECLARE KP VARCHAR(1);"
           " DECLARE MK INTEGER; DECLARE CK INTEGER; DECLARE YZ DOUBLE PRECISION; DECLARE BZ DOUBLE PRECISION;"
           " DECLARE B2 INTEGER; DECLARE H2 INTEGER; DECLARE A2 DOUBLE PRECISION; DECLARE HM DOUBLE PRECISION;"
           " DECLARE HB DOUBLE PRECISION;"
           " BEGIN P = " + n(from) + "; WHILE (P < " + n(to) + ") DO BEGIN"
           " Q = (:P - 1) / " + perParcel + "; K = MOD(:P, 10);"
           " ET = CASE WHEN K < 6 THEN '1' WHEN K < 9 THEN '2' ELSE '3' END;"
           " KP = CASE WHEN MOD(MOD(CAST(:P AS BIGINT) * 2654435761, 4294967296) / 7, 100) < " + n(s.closedPercent) +
           " THEN 'E' ELSE 'H' END;"
           " MK = MOD(:Q, " + n(s.neighbourhoods) + ") + 1;"
           " CK = (MK - 1) * " + n(s.streetsPerNeighbourhood) + " + MOD(:Q / " + n(s.neighbourhoods) + ", " +
           n(s.streetsPerNeighbourhood) + ") + 1;"
           " YZ = 200 + MOD(:Q * 37, 1800) + MOD(:Q, 2) * 0.5;"
           " BZ = CASE WHEN ET = '1' THEN 80 + MOD(:P * 13, 200) ELSE 0 END;"
           " B2 = " + perParcel + "; H2 = 1 + MOD(:P / 7, 3);"
           " IF (ET = '1') THEN BEGIN A2 = ROUND(YZ / B2, 4); HM = ROUND(A2 / H2, 4); HB = ROUND(BZ / H2, 4); END"
           " ELSE BEGIN A2 = 0; HM = ROUND(YZ / H2, 4); HB = 0; END"
           " INSERT INTO ZERPA (MUKNO, EMTUR, EMHARNO, EMSIRNO, KAPALI, KAPTAR, EDNED, EDTAR, IKTAR, MKOD, CKOD, APT,"
           " KAPI, DAIRE, KAT, PAFTA, ADA, PARSEL, CILT, SAYFA, YUZOLC, BNARPAY1, BNARPAY2, HISNIS1, HISNIS2, ARM2,"
           " HESM2, BYUZ, HBYUZ, KAL, ASAN, ITUR, ISINIF, KULSEK, ACKOD, IBITTAR, KAYTAR, DUZ, YZDUR)"
           " VALUES (MOD(:P - 1, " + n(s.taxpayers) + ") + 1, :ET, :P, (:P - 1) / " + n(s.taxpayers) + " + 1, :KP,"
           " CASE WHEN :KP = 'E' THEN DATE '2020-01-01' END, 'A', DATEADD(MOD(:P, 9000) DAY TO DATE '1995-01-01'),"
           " DATEADD(MOD(:P, 9000) DAY TO DATE '1995-01-01'), :MK, :CK,"
           " CASE WHEN :ET = '1' THEN 'APT ' || MOD(:Q, 500) END, MOD(:Q, 120) + 1,"
           " CASE WHEN :ET = '1' THEN MOD(:P - 1, " + perParcel + ") + 1 END, CASE WHEN :ET = '1' THEN MOD(:P, 8) END,"
           " 'F' || (1 + :Q / (25 * " + blocks + ")), 1 + MOD(:Q / 25, " + blocks + "), 1 + MOD(:Q, 25),"
           " 1 + :Q / 500, 1 + MOD(:Q, 500), :YZ, 1, :B2, 1, :H2, :A2, :HM, :BZ, :HB,"
           " CASE WHEN :ET = '1' THEN CASE WHEN MOD(:P, 3) = 0 THEN 'V' ELSE 'Y' END END,"
           " CASE WHEN :ET = '1' THEN CASE WHEN MOD(:P, 4) = 0 THEN 'V' ELSE 'Y' END END,"
           " CASE WHEN :ET = '1' THEN MOD(:P, 4) + 1 END, CASE WHEN :ET = '1' THEN MOD(:P, 3) + 1 END,"
           " CASE WHEN :ET = '1' THEN MOD(:P, 5) + 1 END, CASE WHEN :ET = '3' THEN MOD(:P, 6) + 1 END,"
           " CASE WHEN :ET = '1' THEN DATEADD(MOD(:P, 9000) DAY TO DATE '1990-01-01') END,"
           " DATE '2015-01-01', 'BENCH', '0');"
           " P = P + 1; END END";
}

// Copies the open properties of a number range into one year's declarations. ASGARI, BEYAN and
// VERMAT hold the same amount, and THKTUT is that amount times the rate by kind, divided by 1000.
// Property 7 with HESM2 = 137 gives 137 * 407 = 55759, and at rate 3 a THKTUT of 167.28. In the
// second year of a million properties its BHARNO is 1000007.
QString declarationInsert(const PropertyShape& s, int year, int yearIndex, qint64 from, qint64 to)
{
    // BHARNO: one band of property numbers per year, so the numbers stay unique.
    return "INSERT INTO BEYAN (MUKNO, BHARNO, EMTUR, EMHARNO, YIL, MKOD, CKOD, KAPI, DAIRE, PAFTA, ADA, PARSEL, CILT,"
           " SAYFA, YUZOLC, BNARPAY1, BNARPAY2, BYUZ, KAL, ASAN, ITUR, ISINIF, KULSEK, IKTAR, HISNIS1, HISNIS2, ARM2,"
           " HESM2, HBYUZ, ASGARI, BEYAN, VERMAT, ORAN, THKTUT, EMSIRNO, ACKOD, BEYTAR, DUZ, YZDUR)"
           " SELECT MUKNO, " + n(qint64(yearIndex) * s.properties) + " + EMHARNO, EMTUR, EMHARNO, " + n(year) +
           ", MKOD, CKOD, KAPI, DAIRE, PAFTA, ADA, PARSEL, CILT, SAYFA, YUZOLC, BNARPAY1, BNARPAY2, BYUZ, KAL, ASAN,"
           " ITUR, ISINIF, KULSEK, IKTAR, HISNIS1, HISNIS2, ARM2, HESM2, HBYUZ,"
           " ROUND(HESM2 * (400 + MOD(EMHARNO, 600)), 2), ROUND(HESM2 * (400 + MOD(EMHARNO, 600)), 2),"
           " ROUND(HESM2 * (400 + MOD(EMHARNO, 600)), 2), CASE EMTUR WHEN '1' THEN 2 WHEN '2' THEN 3 ELSE 1 END,"
           " ROUND(HESM2 * (400 + MOD(EMHARNO, 600)) * CASE EMTUR WHEN '1' THEN 2 WHEN '2' THEN 3 ELSE 1 END / 1000,"
           " 2), EMSIRNO, ACKOD, DATE '" + n(year) + "-03-01', 'BENCH', '0'"
           " FROM ZERPA WHERE EMHARNO >= " + n(from) + " AND EMHARNO < " + n(to) + " AND KAPALI <> 'E'";
}

} // namespace

PropertyCounts addPropertyRegister(db::Connection& c, const PropertyShape& shape)
{
    setIndexesActive(c, "ZERPA", false);
    for (qint64 from = 1; from <= shape.properties; from += kChunk) {
        db::Transaction unit(c);
        runBlock(c, propertyBlock(shape, from, std::min(shape.properties + 1, from + kChunk)));
        unit.commit();
    }
    setIndexesActive(c, "ZERPA", true);
    c.exec(c.dialect().setGeneratorStatement("EMHARNO", shape.properties));

    if (shape.declarationYears > 0) {
        setIndexesActive(c, "BEYAN", false);
        // Runs from the newest year backwards: 2024 with three years gives 2024, 2023 and 2022.
        // The index y also chooses the band of BHARNO, so it must differ for each year.
        for (int y = 0; y < shape.declarationYears; ++y) {
            const int year = shape.declarationYear - y;
            for (qint64 from = 1; from <= shape.properties; from += 4 * kChunk) {
                db::Transaction unit(c);
                // The bounds are property numbers, not row counts: closed properties in the range
                // are left out and leave gaps in BHARNO.
                runBlock(c, declarationInsert(shape, year, y, from, std::min(shape.properties + 1, from + 4 * kChunk)));
                unit.commit();
            }
        }
        setIndexesActive(c, "BEYAN", true);
        // Covers every band in full, whether or not its last numbers were used: three years of a
        // million properties set it to 3000000.
        c.exec(c.dialect().setGeneratorStatement("BHARNO", qint64(shape.declarationYears) * shape.properties));
    }

    // A rebuilt index gets its selectivity anew; the optimiser weighs the indexes by it.
    for (const char* table : {"ZERPA", "BEYAN"}) {
        db::Query q(c, "SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE RDB$RELATION_NAME = :T");
        q.bind("T", QString::fromLatin1(table)).exec();
        QStringList names;
        while (q.next()) names << q.value(0).toString();
        // The names are read to the end before the first statement runs, so the statistics are not
        // renewed while the query on RDB$INDICES is still being fetched.
        for (const QString& name : names) c.exec("SET STATISTICS INDEX " + name);
    }

    PropertyCounts counts;
    // On an empty table the sums are NULL, which toLongLong() turns into 0.
    db::Query q(c, "SELECT COUNT(*), SUM(CASE WHEN EMTUR = '1' THEN 1 ELSE 0 END),"
                   " SUM(CASE WHEN EMTUR = '2' THEN 1 ELSE 0 END), SUM(CASE WHEN EMTUR = '3' THEN 1 ELSE 0 END),"
                   " SUM(CASE WHEN KAPALI = 'E' THEN 1 ELSE 0 END) FROM ZERPA");
    q.exec();
    if (q.next()) {
        counts.properties = q.value(0).toLongLong();
        counts.buildings = q.value(1).toLongLong();
        counts.plots = q.value(2).toLongLong();
        counts.fieldLands = q.value(3).toLongLong();
        counts.closed = q.value(4).toLongLong();
    }
    counts.declarations = c.scalar("SELECT COUNT(*) FROM BEYAN").toLongLong();
    return counts;
}

// The order is fixed by what each step refers to: the database before the connection, streets and
// persons before the properties that carry their numbers, and sales last. The street counts given
// to addStreets must be those of the property shape, because propertyBlock calculates street
// numbers from them.
PropertyCounts buildPropertyCity(const QString& path, const PropertyShape& shape)
{
    db::ConnectionParams params;
    params.database = path;
    shell::createWorkingYearDatabase(params);
    db::Connection c(params);
    c.open();
    Shape streets;
    streets.neighbourhoods = shape.neighbourhoods;
    streets.streetsPerNeighbourhood = shape.streetsPerNeighbourhood;
    streets.persons = shape.taxpayers;
    Counts made;
    addStreets(c, streets, made);
    addPersons(c, streets, made);
    PropertyCounts counts = addPropertyRegister(c, shape);
    if (shape.sales > 0) {
        SalesShape sales;
        sales.sales = shape.sales;
        sales.taxpayers = shape.taxpayers;
        sales.properties = shape.properties;
        // Can exceed shape.sales, because some sales are written as two rows.
        counts.saleRows = addSales(c, sales);
    }
    c.close();
    return counts;
}

// Owners repeat after a full round: with 250000 taxpayers, property 250001 belongs to taxpayer 1
// again.
int ownerOf(const PropertyShape& shape, qint64 propertyNo)
{
    return int((propertyNo - 1) % shape.taxpayers) + 1;
}

QString kindOf(qint64 propertyNo)
{
    const qint64 k = propertyNo % 10;
    return k < 6 ? QStringLiteral("1") : k < 9 ? QStringLiteral("2") : QStringLiteral("3");
}

// Property 1 gives 2654435761 / 7 = 379205108, so 8, and stays open at 5 percent. The product fits
// 64 bits for numbers up to about 3.4 billion.
bool isClosed(const PropertyShape& shape, qint64 propertyNo)
{
    return ((propertyNo * 2654435761LL) % 4294967296LL / 7) % 100 < shape.closedPercent;
}

// With three properties per parcel, property 76 has parcel id 25 and so opens block 2, as parcel
// 1.
QString blockOf(const PropertyShape& shape, qint64 propertyNo)
{
    return n(1 + (parcelId(shape, propertyNo) / 25) % std::max(1, shape.blocks));
}

QString parcelOf(const PropertyShape& shape, qint64 propertyNo)
{
    return n(1 + parcelId(shape, propertyNo) % 25);
}

// A sheet holds 25 * blocks parcels. With 10000 blocks and three properties per parcel, property
// 750001 is the first on F2. The 64-bit factor keeps the product from overflowing an int.
QString sheetOf(const PropertyShape& shape, qint64 propertyNo)
{
    return "F" + n(1 + parcelId(shape, propertyNo) / (25 * qint64(std::max(1, shape.blocks))));
}

} // namespace city
