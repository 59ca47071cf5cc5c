// Street values per year and the recalculation of the current values: the year creation's
// checks and arithmetic, the recalculation's step rule, and that only this program's streets
// change.

#include "common/figure_limits.h"
#include "definitions/pending_work.h"
#include "definitions/street_values.h"
#include "platform/db/connection.h"
#include "street_fixture.h"
#include "support/test_database.h"

#include <functional>
#include <gtest/gtest.h>

using namespace street_test;
using definitions::YearCreation;

namespace {

Money m(const char* text)
{
    return *Money::parse(text);
}

// Period 2022-2026; streets 10 (current 100) and 11 (current 12.3456) in neighbourhood 1, a
// street of the water program, and rates for 2022 and 2023.
std::unique_ptr<db::Connection> periodDatabase()
{
    auto c = testing_support::openFreshDatabase();
    neighbourhood(*c, 1, "Merkez");
    street(*c, 1, 10, "Atatürk", "100");
    street(*c, 1, 11, "Zafer", "12.3456");
    street(*c, 1, 12, "Su Yolu", "50", "1");
    rate(*c, 2022, "10");
    rate(*c, 2023, "20");
    return c;
}

} // namespace

TEST(StreetValues, TheYearCreationCases)
{
    // Period from 2022; street 10 is worth 100 now; rates 10 for 2022 and 20 for 2023.
    const struct {
        const char* name;
        std::function<void(db::Connection&)> setUp;
        int year;
        YearCreation status;
        const char* message;
        const char* value;   // street 10's value in the year; "-": no row
    } cases[] = {
        {"before the first year", {}, 2021, YearCreation::BeforeFirstYear, "İlk Yıldan önceki dönemler aktarılamaz", "-"},
        {"after the fifth year", {}, 2027, YearCreation::AfterLastYear, "Son Dönemden sonra aktarma yapılamaz", "-"},
        {"far after", {}, 2030, YearCreation::AfterLastYear, "Son Dönemden sonra aktarma yapılamaz", "-"},
        {"no rate for the year before", {}, 2025, YearCreation::RateMissing, "Yeniden Değerlendirme Oranı belirtilmemiş.", "-"},
        {"a rate of 0 the year before", [](db::Connection& c) { rate(c, 2025, "0"); }, 2026, YearCreation::RateMissing,
         "Yeniden Değerlendirme Oranı belirtilmemiş.", "-"},
        {"the first year: the current value", {}, 2022, YearCreation::Created, "", "100.0000"},
        {"100.00 the year before at 12.5", [](db::Connection& c) {
             rate(c, 2024, "12.5");
             yearValue(c, 2024, 1, 10, "100");
         }, 2025, YearCreation::Created, "", "112.5000"},
        {"0 the year before: compounded from the current value", [](db::Connection& c) { yearValue(c, 2023, 1, 10, "0"); },
         2024, YearCreation::Created, "", "132.0000"},
        {"the last year of the period", [](db::Connection& c) {
             rate(c, 2024, "10");
             rate(c, 2025, "10");
         }, 2026, YearCreation::Created, "", "159.7200"},   // 100 × 1.10 × 1.20 × 1.10 × 1.10
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto c = periodDatabase();
        if (k.setUp) k.setUp(*c);
        const int before = count(*c, "SELECT COUNT(*) FROM CDEGER");
        const auto result = definitions::createYearValues(*c, k.year, 2022);
        EXPECT_EQ(result.status, k.status);
        EXPECT_EQ(str(definitions::yearCreationMessage(result.status)), k.message);
        EXPECT_FALSE(c->inTransaction());
        // Both streets of this program get a row, the water program's none; a refusal writes nothing.
        const int added = k.status == YearCreation::Created ? 2 : 0;
        EXPECT_EQ(result.added, added);
        EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM CDEGER"), before + added);
        EXPECT_EQ(str(valueOfYear(*c, k.year, 1, 10)), k.value);
        EXPECT_EQ(str(valueOfYear(*c, k.year, 1, 12)), "-");
    }
}

TEST(StreetValues, TheFirstYearTakesTheCurrentValuesAndASecondRunAddsOnlyNewStreets)
{
    auto c = periodDatabase();
    auto first = definitions::createYearValues(*c, 2022, 2022);
    EXPECT_EQ(first.added, 2);
    EXPECT_EQ(str(valueOfYear(*c, 2022, 1, 10)), "100.0000");
    EXPECT_EQ(str(valueOfYear(*c, 2022, 1, 11)), "12.3456");   // four decimals, as the street holds it
    EXPECT_EQ(str(valueOfYear(*c, 2022, 1, 12)), "-");         // the water program's street gets none

    c->exec("UPDATE CADDE SET DEGER=500 WHERE CKOD=10");
    street(*c, 1, 13, "Okul", "7");
    EXPECT_EQ(definitions::createYearValues(*c, 2022, 2022).added, 1);
    EXPECT_EQ(definitions::createYearValues(*c, 2022, 2022).added, 0);
    EXPECT_EQ(str(valueOfYear(*c, 2022, 1, 10)), "100.0000");   // an existing row keeps its value
    EXPECT_EQ(str(valueOfYear(*c, 2022, 1, 13)), "7.0000");
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM CDEGER"), 3);
}

TEST(StreetValues, AStopWhileAYearIsMadeLeavesNoRowOfItAndTheNextRunMakesItWhole)
{
    for (qint64 stopAfter : {1, 2}) {
        SCOPED_TRACE(stopAfter);
        auto c = periodDatabase();
        const int before = count(*c, "SELECT COUNT(*) FROM CDEGER");
        QList<qint64> heard;
        const auto stopped = definitions::createYearValues(*c, 2022, 2022, [&](qint64 done, qint64 total) {
            heard << done;
            EXPECT_EQ(total, 2);
            return done < stopAfter;
        });
        EXPECT_EQ(stopped.status, YearCreation::Cancelled);
        EXPECT_EQ(stopped.added, 0);
        EXPECT_EQ(heard.size(), stopAfter);
        EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM CDEGER"), before);
        EXPECT_FALSE(c->inTransaction());
        EXPECT_EQ(str(definitions::yearCreationMessage(YearCreation::Cancelled)),
                  "Yıl oluşturma durduruldu; hiçbir değer eklenmedi.");
        // Nothing of the stopped run counts as made: the next run adds both streets.
        EXPECT_EQ(definitions::createYearValues(*c, 2022, 2022).added, 2);
        EXPECT_EQ(str(valueOfYear(*c, 2022, 1, 10)), "100.0000");
    }
}

TEST(StreetValues, ALaterYearRaisesTheYearBeforeOrCompoundsFromTheCurrentValue)
{
    auto c = testing_support::openFreshDatabase();
    neighbourhood(*c, 1, "Merkez");
    const struct {
        int ckod;
        const char* current;
        const char* previous;   // the 2024 value; nullptr: no row
        const char* expected;   // the 2025 value
    } cases[] = {
        {10, "1", "100", "112.5000"},            // 100 + 12.50
        {11, "1", "33.33", "37.5000"},           // 33.33 + 4.16625 → 4.17
        {12, "1", "0.99", "1.1100"},             // 0.99 + 0.12375 → 0.12
        {13, "100", "0", "123.7500"},            // 100 × 1.10 × (no 2023 rate) × 1.125
        {14, "100", nullptr, "123.7500"},        // a missing row counts as 0
        {15, "100", "0.50", "123.7500"},         // 0.50 rounds to 0 (half to even): not usable
        {16, "100", "0.51", "0.5700"},           // 0.51 rounds to 1: 0.51 + 0.06375 → 0.06
        {17, "12.3007", nullptr, "15.2222"},     // four decimals after each step (not 15.2221)
    };
    rate(*c, 2022, "10");
    rate(*c, 2024, "12.5");
    // 2023 has no rate: it leaves a compounded value as it is.
    for (const auto& k : cases) {
        street(*c, 1, k.ckod, QString("Cadde %1").arg(k.ckod), k.current);
        if (k.previous) yearValue(*c, 2024, 1, k.ckod, k.previous);
    }
    const auto result = definitions::createYearValues(*c, 2025, 2022);
    ASSERT_EQ(result.status, YearCreation::Created);
    EXPECT_EQ(result.added, 8);
    for (const auto& k : cases) EXPECT_EQ(str(valueOfYear(*c, 2025, 1, k.ckod)), k.expected) << k.ckod;
}

TEST(StreetValues, TheRiseIsRoundedToCentsOnceFromTheExactProduct)
{
    const struct {
        const char* previous;
        const char* rate;
        const char* expected;
    } cases[] = {
        {"100", "0.125", "112.50"},
        {"0.99", "0.005", "0.99"},        // 0.00495 → 0.00, not 0.0050 → 0.01
        {"10.10", "0.0050", "10.15"},     // 0.0505 → 0.05
        {"1000", "0.3333", "1333.30"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(definitions::valueRaisedByRate(m(k.previous), m(k.rate)), m(k.expected)) << k.previous << " " << k.rate;
    EXPECT_FALSE(definitions::usablePreviousValue(m("0.5")));
    EXPECT_TRUE(definitions::usablePreviousValue(m("0.5001")));
    EXPECT_FALSE(definitions::usablePreviousValue(m("-3")));
}

TEST(StreetValues, TheRecalculationFollowsTheStepRuleOfAmounts)
{
    const struct {
        const char* value;
        const char* percent;
        const char* step;
        const char* expected;
    } cases[] = {
        {"100.00", "10", "0", "110.00"},
        {"100.00", "10", "0.5", "110.00"},    // already on a step: stays
        {"100.00", "10", "1", "110.00"},
        {"100.20", "10", "0", "110.22"},
        {"100.20", "10", "0.5", "110.50"},
        {"100.20", "10", "1", "111.00"},
        {"100.40", "10", "0.5", "110.50"},    // 110.44 → fraction below the step: up to it
        {"100.50", "10", "0.5", "111.00"},    // 110.55 → fraction past the step: next lira
        {"1000.00", "12.345", "0", "1123.50"},   // the rate is kept to four decimals: 0.1235
        {"0.01", "10", "0", "0.01"},          // 0.011 → cut to cents
        {"33.33", "7.5", "0", "35.83"},       // 35.82975 → 35.83
    };
    for (const auto& k : cases)
        EXPECT_EQ(definitions::recalculatedStreetValue(m(k.value), m(k.percent), m(k.step)), m(k.expected))
            << k.value << " " << k.percent << " " << k.step;
}

TEST(StreetValues, TheRecalculationChangesOnlyThisProgramsStreetsAboveZero)
{
    auto c = testing_support::openFreshDatabase();
    neighbourhood(*c, 1, "Merkez");
    neighbourhood(*c, 2, "Yeni");
    street(*c, 1, 10, "Atatürk", "100");
    street(*c, 1, 11, "Zafer", "0");
    street(*c, 2, 20, "Okul", "100.20");
    street(*c, 1, 12, "Su Yolu", "100", "1");
    street(*c, 2, 12, "Su Yolu", "100", "1");

    // One neighbourhood.
    EXPECT_EQ(definitions::recalculateStreetValues(*c, m("10"), m("0.5"), 2).changed, 1);
    EXPECT_FALSE(c->inTransaction());
    EXPECT_EQ(str(streetValue(*c, 2, 20)), "110.5000");
    EXPECT_EQ(str(streetValue(*c, 1, 10)), "100.0000");

    // All of them: the street at 0 stays 0; the water program's streets never change.
    EXPECT_EQ(definitions::recalculateStreetValues(*c, m("10"), m("0"), std::nullopt).changed, 2);
    EXPECT_EQ(str(streetValue(*c, 1, 10)), "110.0000");
    EXPECT_EQ(str(streetValue(*c, 1, 11)), "0.0000");
    EXPECT_EQ(str(streetValue(*c, 2, 20)), "121.5500");
    EXPECT_EQ(str(streetValue(*c, 1, 12, "1")), "100.0000");
    EXPECT_EQ(str(streetValue(*c, 2, 12, "1")), "100.0000");

    for (const char* bad : {"0", "-5"})
        EXPECT_THROW(definitions::recalculateStreetValues(*c, m(bad), m("0"), std::nullopt), std::invalid_argument);
    EXPECT_EQ(str(streetValue(*c, 1, 10)), "110.0000");
}

// A street value raised beyond what the valuation can multiply by the largest area the register
// takes (kLargestUnitValue): the year is not made and no street is recalculated, and the refusal
// names the street and the value it would have had. At the limit itself both go through.
TEST(StreetValues, AValueRaisedBeyondWhatTheValuationCanUseChangesNothing)
{
    const Money atLimit = kLargestUnitValue;
    const struct {
        const char* name;
        const char* yearBefore;   // street 10's value in 2022, raised by 10 % into 2023
        YearCreation status;
    } creations[] = {
        {"the year before at the limit's 1/1.1", "909090.90", YearCreation::Created},
        {"the year before at the limit", "1000000", YearCreation::BeyondValuation},
        {"the year before just below, raised past it", "999999.99", YearCreation::BeyondValuation},
    };
    for (const auto& k : creations) {
        SCOPED_TRACE(k.name);
        auto c = periodDatabase();
        yearValue(*c, 2022, 1, 10, k.yearBefore);
        const auto result = definitions::createYearValues(*c, 2023, 2022);
        EXPECT_EQ(result.status, k.status);
        EXPECT_FALSE(c->inTransaction());
        if (k.status == YearCreation::Created) {
            EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM CDEGER WHERE YIL='2023'"), 2);
            continue;
        }
        EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM CDEGER WHERE YIL='2023'"), 0);
        EXPECT_EQ(result.added, 0);
        const QString said = definitions::yearCreationMessage(result);
        EXPECT_TRUE(said.startsWith(QStringLiteral("DİKKAT! 2023 Yılı Oluşturulamadı: Atatürk (Mahalle 1, Kod 10) değeri ")))
            << str(said);
        EXPECT_TRUE(said.endsWith(unitValueRefusal(atLimit + Money::fromUnits(1)))) << str(said);
    }

    // The recalculation: 100 raised by 999.999 % is 1.000.099; by 999.900 % it is the limit itself.
    for (const bool beyond : {true, false}) {
        SCOPED_TRACE(beyond ? "beyond" : "at the limit");
        auto c = periodDatabase();
        const auto result = definitions::recalculateStreetValues(*c, m(beyond ? "999999" : "999900"), m("0"), std::nullopt);
        EXPECT_FALSE(c->inTransaction());
        if (!beyond) {
            EXPECT_TRUE(result.refusal.isEmpty()) << str(result.refusal);
            EXPECT_EQ(result.changed, 2);
            EXPECT_EQ(streetValue(*c, 1, 10), atLimit.toPlain(4));
            continue;
        }
        EXPECT_EQ(result.changed, 0);
        EXPECT_TRUE(result.refusal.startsWith(QStringLiteral("DİKKAT! Değerler Yeniden Hesaplanmadı: Atatürk (Mahalle 1, Kod 10) değeri 1.000.099,00 olurdu.")))
            << str(result.refusal);
        EXPECT_EQ(str(streetValue(*c, 1, 10)), "100.0000");
        EXPECT_EQ(str(streetValue(*c, 1, 11)), "12.3456");
    }
}

TEST(StreetValues, ARecalculationInsideTheScreensUnitStaysPendingUntilItEnds)
{
    auto c = testing_support::openFreshDatabase();
    neighbourhood(*c, 1, "Merkez");
    street(*c, 1, 10, "Atatürk", "100");
    auto other = testing_support::openDatabase(c->params().database);
    for (const bool keep : {false, true}) {
        definitions::PendingWork work(*c);
        work.ensureOpen();
        definitions::recalculateStreetValues(*c, m("10"), m("0"), std::nullopt);
        EXPECT_TRUE(work.isOpen());
        EXPECT_EQ(str(streetValue(*c, 1, 10)), "110.0000");
        EXPECT_EQ(str(streetValue(*other, 1, 10)), "100.0000");
        if (keep) work.commit();
        else work.rollback();
        EXPECT_FALSE(c->inTransaction());
        EXPECT_EQ(str(streetValue(*other, 1, 10)), keep ? "110.0000" : "100.0000");
    }
}

TEST(StreetValues, CorrectionsAndDeletesOfOneYearsRows)
{
    auto c = testing_support::openFreshDatabase();
    neighbourhood(*c, 1, "Merkez");
    street(*c, 1, 10, "Zafer", "1");
    street(*c, 1, 11, "Atatürk", "1");
    yearValue(*c, 2023, 1, 10, "5");
    yearValue(*c, 2024, 1, 10, "6");
    yearValue(*c, 2024, 1, 11, "7");
    yearValue(*c, 2024, 1, 99, "8");   // a street that is gone: listed without a name
    yearValue(*c, 2024, 2, 20, "9");

    EXPECT_EQ(definitions::valueYears(*c), (QStringList{"2024", "2023"}));
    auto rows = definitions::yearValues(*c, "2024", 1);
    QStringList listed;
    for (const auto& r : rows) listed << QString("%1:%2:%3").arg(r.CKOD).arg(r.CADI, r.DEGER.toPlain());
    // By name; the row of a street that is gone has none (the engine puts it first).
    EXPECT_EQ(listed, (QStringList{"99::8.00", "11:Atatürk:7.00", "10:Zafer:6.00"}));

    definitions::YearValueRow zafer = rows[2];
    zafer.DEGER = m("6.75");
    definitions::updateYearValue(*c, zafer);
    EXPECT_EQ(str(valueOfYear(*c, 2024, 1, 10)), "6.7500");
    EXPECT_EQ(str(valueOfYear(*c, 2023, 1, 10)), "5.0000");
    zafer.DEGER = m("-1");
    EXPECT_THROW(definitions::updateYearValue(*c, zafer), std::invalid_argument);
    EXPECT_EQ(str(valueOfYear(*c, 2024, 1, 10)), "6.7500");

    definitions::deleteYearValue(*c, "2024", 1, 10);
    EXPECT_EQ(str(joined(*c, "SELECT YIL || ':' || CKOD FROM CDEGER ORDER BY YIL, MKOD, CKOD")),
              "2023:10,2024:11,2024:99,2024:20");
}
