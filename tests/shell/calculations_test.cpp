/*
 * Checks amounts rounded up to a step, VAT, late charges, and the splitting of dates and dotted
 * codes against tables of worked values. The VAT and late-charge tables run each case twice, once
 * through a RateCache and once reading through the connection, and both paths must give the same
 * result. Accounts and rates are therefore inserted before the cache is built from the same
 * connection. A further late-charge test fills its cache by hand and needs no database. Late
 * charges also take a clock as an argument, so today's date never affects a result.
 */
#include "shell/calculations.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

using shell::CalculationSettings;
using shell::RateCache;

namespace {

// The parse result is dereferenced without a check, so pass only well-formed amounts.
Money m(const char* text)
{
    return *Money::parse(text);
}

// A clock standing after every date the tests use.
shell::Clock fixedClock(const QDate& day)
{
    // The day is captured by value, so the clock stays valid after the argument it was made from
    // is gone.
    return [day] { return QDateTime(day, QTime(12, 0)); };
}

// TUR is the revenue type, and "2" is the property-tax one that the calculations look for. GEC and
// KDV are "E" or "H" switches for the late charge and for VAT; KDVOR is the account's own VAT
// percentage.
void addAccount(db::Connection& c, const QString& tur, const QString& yhkod, const QString& gec,
                const QString& kdv, double kdvor)
{
    c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, GEC, KDV, KDVOR) VALUES (:T, :Y, 'HESAP', :G, :K, :O)",
           {{"T", tur}, {"Y", yhkod}, {"G", gec}, {"K", kdv}, {"O", kdvor}});
}

// A rate holds from its date until the date of the next row; there is no end date to keep in step.
void addRate(db::Connection& c, const QDate& from, double rate)
{
    c.exec("INSERT INTO FAIZ (TAR, ORAN) VALUES (:T, :O)", {{"T", from}, {"O", rate}});
}

} // namespace

// An amount off the step goes up to the next one, so 10.51 with step 0.50 becomes 11.00, and a
// step of 0 leaves the amount alone. Note the negative row: -10.30 is expected to give -9.50,
// where a plain ceiling to the step would give -10.00.
TEST(Yuvarla, StepRounding)
{
    struct Case { const char* amount; const char* step; const char* expected; };
    const Case cases[] = {
        {"10.20", "0.50", "10.50"}, {"10.70", "0.50", "11.00"},
        {"10.00", "0.50", "10.00"},   // a whole amount stays
        {"10.50", "0.50", "10.50"},   // an amount on the step stays
        {"10.49", "0.50", "10.50"}, {"10.51", "0.50", "11.00"},
        {"10.00", "1", "10.00"}, {"10.01", "1", "11.00"},
        {"0", "0.50", "0"}, {"10.37", "0", "10.37"},
        {"-10.30", "0.50", "-9.50"}, {"-10.00", "0.50", "-10.00"}, {"-10.50", "0.50", "-10.50"},
        {"0.0001", "0.50", "0.50"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::YUVARLA(m(c.amount), m(c.step)), m(c.expected)) << c.amount << " step " << c.step;
}

TEST(Kdvhesapla, RateSourceStepAndMissingAccounts)
{
    auto c = testing_support::openFreshDatabase();
    // The account's rate of 8 differs from the 18 in the settings on purpose: on 100.00, KDVSEK
    // "G" gives 18.00 from the settings and "H" gives 8.00 from the account, so a mix-up shows.
    addAccount(*c, "2", "01", "E", "E", 8);
    addAccount(*c, "2", "02", "E", "H", 18);    // no VAT on this account
    addAccount(*c, "1", "03", "E", "E", 18);    // another revenue type's account
    const RateCache cache(*c);

    struct Case { const char* kdvsek; const char* yuv; const char* yhkod; const char* amount; const char* expected; };
    const Case cases[] = {
        {"G", "0", "01", "100.00", "18.00"},
        {"G", "0.50", "01", "100.00", "18.00"},     // already on the step
        {"G", "0.50", "01", "101.00", "18.50"},     // 18.18 up to the step
        {"H", "0", "01", "100.00", "8.00"},         // the account's rate
        {"H", "0", "01", "0.07", "0.01"},           // 0.0056 rounds half away to a cent
        {"X", "0", "01", "100.00", "0"},            // unknown rate source
        {"G", "0", "02", "100.00", "0"},            // account without VAT
        {"G", "0", "03", "100.00", "0"},            // not a property-tax account
        {"G", "0", "99", "100.00", "0"},            // no such account
    };
    for (const auto& k : cases) {
        CalculationSettings s;
        s.KDVSEK = k.kdvsek;
        s.KDVOR = 18;
        s.YUV = m(k.yuv);
        const Money fromCache = shell::KDVHESAPLA(cache, s, k.yhkod, m(k.amount));
        EXPECT_EQ(fromCache, m(k.expected)) << k.kdvsek << " " << k.yuv << " " << k.yhkod << " " << k.amount;
        // The overload that takes the connection must match the cached one, so a change to either
        // calculation has to be made in both.
        EXPECT_EQ(shell::KDVHESAPLA(*c, s, k.yhkod, m(k.amount)), fromCache) << k.yhkod;
    }
}

// The base case, 1000.00 due 15 January 2024 and calculated on 20 March: up to the rate change on
// 1 March one whole month counts at 2.5 %, which is 25. The 19 days after it count as one month at
// 4.5 %, which is 45, making 70.00. GBIND 50 splits that into 35.00 charge and 35.00 discount, but
// GBIND 100 leaves both at zero.
TEST(Gecikmebedeli, ExamplesAgreeBetweenCacheAndFreshRead)
{
    auto c = testing_support::openFreshDatabase();
    addAccount(*c, "2", "01", "E", "H", 0);
    addAccount(*c, "2", "02", "H", "H", 0);       // no charge on this account
    addAccount(*c, "1", "05", "E", "H", 0);       // only another revenue type has it: still charged
    addRate(*c, QDate(2020, 1, 1), 2.5);
    addRate(*c, QDate(2024, 3, 1), 4.5);
    const RateCache cache(*c);

    struct Case {
        const char* name; const char* yhkod; const char* amount; QDate due; QDate calc;
        int gbind; const char* gyuv; const char* expected; const char* discount;
    };
    // With GYUV 0.50 the charge is rounded up to the step: 7 % of 480.00 is 33.60 and becomes
    // 34.00, while 7 % of 650.00 is 45.50 and stays.
    const Case cases[] = {
        {"two rate spans", "01", "1000.00", {2024, 1, 15}, {2024, 3, 20}, 0, "0", "70.00", "0"},
        {"half discount", "01", "1000.00", {2024, 1, 15}, {2024, 3, 20}, 50, "0", "35.00", "35.00"},
        {"no charge at all", "01", "1000.00", {2024, 1, 15}, {2024, 3, 20}, 100, "0", "0", "0"},
        {"saturday is monday", "01", "1000.00", {2024, 1, 13}, {2024, 1, 15}, 0, "0", "0", "0"},
        {"sunday is monday", "01", "1000.00", {2024, 1, 14}, {2024, 1, 15}, 0, "0", "0", "0"},
        {"one day late", "01", "1000.00", {2024, 1, 15}, {2024, 1, 16}, 0, "0", "25.00", "0"},
        {"negative amount", "01", "-1000.00", {2024, 1, 15}, {2024, 3, 20}, 0, "0", "0", "0"},
        {"account without charge", "02", "1000.00", {2024, 1, 15}, {2024, 3, 20}, 0, "0", "0", "0"},
        {"other revenue type's account", "05", "1000.00", {2024, 1, 15}, {2024, 3, 20}, 0, "0", "70.00", "0"},
        {"missing account", "77", "1000.00", {2024, 1, 15}, {2024, 3, 20}, 0, "0", "0", "0"},
        {"charge on the step stays", "01", "650.00", {2024, 1, 15}, {2024, 3, 20}, 0, "0.50", "45.50", "0"},
        {"past the step", "01", "480.00", {2024, 1, 15}, {2024, 3, 20}, 0, "0.50", "34.00", "0"},   // 33.60
        {"step", "01", "175.00", {2024, 1, 15}, {2024, 3, 20}, 0, "0.50", "12.50", "0"},      // 12.25
        {"whole charge stays", "01", "1000.00", {2024, 1, 15}, {2024, 3, 20}, 0, "0.50", "70.00", "0"},
    };
    for (const auto& k : cases) {
        CalculationSettings s;
        s.GBIND = k.gbind;
        s.GYUV = m(k.gyuv);
        // Both start at 1 rather than zero, so a case expecting no discount proves that the
        // function really writes 0 on that path, including when it makes no charge.
        Money discountCache = m("1"), discountFresh = m("1");
        const auto clock = fixedClock(QDate(2024, 6, 1));
        const Money viaCache = shell::GECIKMEBEDELI(cache, s, k.yhkod, discountCache, m(k.amount), k.due, k.calc, clock);
        const Money viaRead = shell::GECIKMEBEDELI(*c, s, k.yhkod, discountFresh, m(k.amount), k.due, k.calc, clock);
        EXPECT_EQ(viaCache, m(k.expected)) << k.name;
        EXPECT_EQ(discountCache, m(k.discount)) << k.name;
        EXPECT_EQ(viaRead, viaCache) << k.name;
        EXPECT_EQ(discountFresh, discountCache) << k.name;
    }
}

TEST(Gecikmebedeli, RateChangesClockAndEdgeCases)
{
    RateCache cache;
    cache.setAccounts({{"2", "01", false, 0, true}});
    // The rates are deliberately out of date order; the sums below come out right only if the
    // spans are formed by date and not by position in the list.
    cache.setRates({{QDate(2023, 6, 1), 3.0}, {QDate(2023, 1, 1), 2.0}, {QDate(2023, 9, 1), 4.0}, {QDate(2024, 1, 1), 5.0}});
    CalculationSettings s;
    Money discount;
    const auto late = fixedClock(QDate(2025, 1, 1));

    // Due 02.01.2023 (Monday); three changes inside the span:
    // 02.01→01.06 (150 days: 4 months) at 2 % = 80; 01.06→01.09 (92 days: 3) at 3 % = 90;
    // 01.09→01.01 (122 days: 4) at 4 % = 160; 01.01→15.03 (74 days: 2) at 5 % = 100.
    EXPECT_EQ(shell::GECIKMEBEDELI(cache, s, "01", discount, m("1000"), QDate(2023, 1, 2), QDate(2024, 3, 15), late), m("430.00"));

    // A calculation date before the first rate: rows exist but none is in force, so no charge.
    EXPECT_EQ(shell::GECIKMEBEDELI(cache, s, "01", discount, m("1000"), QDate(2022, 1, 3), QDate(2022, 12, 1), late), m("0"));

    // The clock decides the month-at-least rule: before the start of the last span no month is added.
    const auto early = fixedClock(QDate(2023, 12, 31));
    // The last span begins on 2 January 2024, after this clock's day, so its 8 days stay at zero
    // months.
    EXPECT_EQ(shell::GECIKMEBEDELI(cache, s, "01", discount, m("1000"), QDate(2024, 1, 2), QDate(2024, 1, 10), early), m("0"));
    // With the clock past the start of the span, the same 8 days count as one month at the 5 % in
    // force since 1 January: 1000 × 5 % = 50.00.
    EXPECT_EQ(shell::GECIKMEBEDELI(cache, s, "01", discount, m("1000"), QDate(2024, 1, 2), QDate(2024, 1, 10), late), m("50.00"));

    // Odd amounts round to cents only at the end; the discount keeps its four decimals.
    s.GBIND = 33;
    // The full charge is 333.33 × 5 % = 16.6665. Taking off the discount of 5.4999 leaves 11.1666,
    // which only then becomes 11.17.
    const Money charge = shell::GECIKMEBEDELI(cache, s, "01", discount, m("333.33"), QDate(2024, 1, 2), QDate(2024, 1, 10), late);
    EXPECT_EQ(discount, m("5.4999"));     // 16.6665 × 33 % = 5.499945
    EXPECT_EQ(charge, m("11.17"));        // 11.1666

    // No rate rows at all.
    RateCache empty;
    empty.setAccounts({{"2", "01", false, 0, true}});
    // An account that bears the charge is not enough: without a rate there is nothing to multiply
    // by, and the result is 0 rather than an error.
    EXPECT_EQ(shell::GECIKMEBEDELI(empty, CalculationSettings{}, "01", discount, m("1000"), QDate(2024, 1, 2), QDate(2024, 6, 1), late), m("0"));
}

TEST(Tarihbul, PartsAndNamesComeFromTheDate)
{
    struct Case { const char* text; short d, mo, y; const char* month; const char* day; };
    const Case cases[] = {
        {"15.01.2024", 15, 1, 2024, "OCAK", "PAZARTESİ"},
        {"29.02.2024", 29, 2, 2024, "ŞUBAT", "PERŞEMBE"},
        {"01.04.2026", 1, 4, 2026, "NİSAN", "ÇARŞAMBA"},
        {"31.08.2025", 31, 8, 2025, "AĞUSTOS", "PAZAR"},
        {"13.12.2025", 13, 12, 2025, "ARALIK", "CUMARTESİ"},
    };
    for (const auto& c : cases) {
        const auto p = shell::TARIHBUL(QString(c.text));
        EXPECT_EQ(p.day, c.d);
        EXPECT_EQ(p.month, c.mo);
        EXPECT_EQ(p.year, c.y);
        EXPECT_EQ(p.monthName, QString::fromUtf8(c.month)) << c.text;
        EXPECT_EQ(p.dayName, QString::fromUtf8(c.day)) << c.text;
    }
    // Input that is empty, not a real day, in year-first order or not numeric throws, so callers
    // must be ready for std::invalid_argument.
    for (const char* bad : {"", "31.02.2024", "2024-01-15", "aa.bb.cccc"})
        EXPECT_THROW(shell::TARIHBUL(QString(bad)), std::invalid_argument) << bad;
}

// The result always has four places: missing parts come back empty, a fifth part is dropped, and a
// trailing dot adds only an empty part. Parts stay text, so "001" keeps its zeros.
TEST(Kodcoz, SplitsUpToFourParts)
{
    using Parts = std::array<QString, 4>;
    EXPECT_EQ(shell::KODCOZ("1.2.3.4.5"), (Parts{"1", "2", "3", "4"}));
    EXPECT_EQ(shell::KODCOZ("12"), (Parts{"12", "", "", ""}));
    EXPECT_EQ(shell::KODCOZ("24.001"), (Parts{"24", "001", "", ""}));
    EXPECT_EQ(shell::KODCOZ(""), (Parts{"", "", "", ""}));
    EXPECT_EQ(shell::KODCOZ("600.01."), (Parts{"600", "01", "", ""}));
}
