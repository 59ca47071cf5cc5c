/*
 * Fills the reference tables of the tax valuation with values computed from codes and years, in a
 * single transaction. Some tables are cleared or merged by key first, but CDEGER, IMALBED and
 * ACDEGER are plainly inserted, so a second run would insert the same keys again. The usage, type
 * and class codes written first are the ones the cost table combines, so their loop bounds have to
 * change together.
 */
#include "city/valuation_inputs.h"

#include "platform/db/connection.h"

namespace city {

void addValuationInputs(db::Connection& c, const ValuationInputsShape& s)
{
    db::Transaction unit(c);
    // Only changes rows that exist: an empty ETANIM stays empty.
    c.exec("UPDATE ETANIM SET BMES=2, BMIS=4, ARSA=3, ARAZI=1, KALOR=10, ASAN=5, KVOR=10, ILKD='06', YUV=0, VERYUV=0");
    c.exec("DELETE FROM VERDON");
    // The two periods are fixed and do not follow firstYear and lastYear; a shape with other years
    // needs other periods here.
    c.exec("INSERT INTO VERDON (DONAD, BASYIL, BITYIL) VALUES ('2018-2021', 2018, 2021)");
    c.exec("INSERT INTO VERDON (DONAD, BASYIL, BITYIL) VALUES ('2022-2025', 2022, 2025)");
    auto ydor = c.prepare("UPDATE OR INSERT INTO YDOR (DONEM, ORAN) VALUES (:D, :O) MATCHING (DONEM)");
    // Gives 5 to 24 percent: 2018 has 5 + 14126 % 20 = 11, 2025 has 20.
    for (int y = s.firstYear; y <= s.lastYear; ++y)
        ydor.bind("D", QString::number(y)).bind("O", 5 + (y * 7) % 20).exec();

    // Street values of every year: the current value less 8 % a year before it.
    auto value = c.prepare("INSERT INTO CDEGER (YIL, MKOD, CKOD, DEGER) VALUES (:Y, :M, :C, :D)");
    for (int m = 1; m <= s.neighbourhoods; ++m)
        for (int k = 1; k <= s.streetsPerNeighbourhood; ++k) {
            // Street codes run on across neighbourhoods: with 30 streets each, the first street of
            // neighbourhood 2 is 31.
            const int street = (m - 1) * s.streetsPerNeighbourhood + k;
            const double current = 50 + (street * 37) % 950 + (street % 4) * 0.25;
            // The 8 % is taken off the current value, not compounded, and the result is rounded to
            // two decimals. Street 31 is worth 247.75 in 2025 and 44 % of that, 109.01, in 2018. A
            // span of 13 years before lastYear would make values negative.
            for (int y = s.firstYear; y <= s.lastYear; ++y)
                value.bind("Y", QString::number(y)).bind("M", m).bind("C", street)
                    .bind("D", double(qRound(current * (100 - 8 * (s.lastYear - y)))) / 100).exec();
        }
    // The engine divides by villageEvery, so it must not be 0. With 8, codes 8, 16, 24, 32 and 40
    // match.
    c.exec("UPDATE MAHALLE SET YTUR='K' WHERE TUR='2' AND MOD(MKOD, :E)=0", {{"E", s.villageEvery}});

    auto usage = c.prepare("UPDATE OR INSERT INTO KULSEK (KSKOD, KULSEK, VERGI) VALUES (:K, :N, :V) MATCHING (KSKOD)");
    const char* usages[] = {"MESKEN", "İŞYERİ", "DÜKKAN", "DEPO", "İBADETHANE"};
    for (int k = 1; k <= 5; ++k)
        usage.bind("K", k).bind("N", QString::fromUtf8(usages[k - 1])).bind("V", k == 5 ? "Y" : "H").exec();

    // The construction types and classes the city's buildings name and the cost table is read by.
    auto type = c.prepare("UPDATE OR INSERT INTO ITUR (ITURKOD, ITUR) VALUES (:K, :N) MATCHING (ITURKOD)");
    const char* types[] = {"BETONARME KARKAS", "YIĞMA KAGİR", "AHŞAP", "ÇELİK"};
    for (int t = 1; t <= 4; ++t) type.bind("K", t).bind("N", QString::fromUtf8(types[t - 1])).exec();
    auto construction = c.prepare("UPDATE OR INSERT INTO ISINIF (ISINKOD, ISINIF) VALUES (:K, :N) MATCHING (ISINKOD)");
    const char* classes[] = {"LÜKS", "BİRİNCİ SINIF", "İKİNCİ SINIF"};
    for (int cl = 1; cl <= 3; ++cl) construction.bind("K", cl).bind("N", QString::fromUtf8(classes[cl - 1])).exec();

    auto cost = c.prepare("INSERT INTO IMALBED (DONEM, ITURKOD, ISINKOD, KSKOD, BEDEL) VALUES (:D, :T, :S, :K, :B)");
    // Every combination gets a row, 4 * 3 * 5 = 60 a year. The lowest cost in the first year is
    // 300 + 60 + 45 + 10 + 0.5 = 415.5.
    for (int y = s.firstYear; y <= s.lastYear; ++y)
        for (int t = 1; t <= 4; ++t)
            for (int cl = 1; cl <= 3; ++cl)
                for (int k = 1; k <= 5; ++k)
                    cost.bind("D", QString::number(y)).bind("T", t).bind("S", cl).bind("K", k)
                        .bind("B", 300 + 40 * (y - s.firstYear) + 60 * t + 45 * cl + 10 * k + 0.5).exec();

    c.exec("DELETE FROM ASPAYI");
    auto wear = c.prepare("INSERT INTO ASPAYI (ITURKOD, AYASI, AORAN) VALUES (:T, :A, :O)");
    // Ages step 1, 4, 7 up to 49. The division is whole-numbered and the rate stops at 60: type 1
    // at age 1 gives 1, type 4 gives 57 at age 28 and 60 from age 31.
    for (int t = 1; t <= 4; ++t)
        for (int age = 1; age <= 50; age += 3) wear.bind("T", t).bind("A", age).bind("O", std::min(60, age * t / 2 + 1)).exec();

    auto kind = c.prepare("UPDATE OR INSERT INTO ACINS (ACKOD, ACINS, DEGER) VALUES (:K, :N, :D) MATCHING (ACKOD)");
    auto kindYear = c.prepare("INSERT INTO ACDEGER (YIL, ACKOD, DEGER) VALUES (:Y, :K, :D)");
    for (int k = 1; k <= 6; ++k) {
        kind.bind("K", k).bind("N", QStringLiteral("ARAZİ %1").arg(k)).bind("D", 2.5 * k).exec();
        // The last year equals the value in ACINS; each year before it is 0.1 lower, so kind 1 has
        // 1.8 in 2018.
        for (int y = s.firstYear; y <= s.lastYear; ++y)
            kindYear.bind("Y", QString::number(y)).bind("K", k).bind("D", 2.5 * k - 0.1 * (s.lastYear - y)).exec();
    }
    unit.commit();
}

} // namespace city
