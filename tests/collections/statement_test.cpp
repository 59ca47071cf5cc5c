// The collection statement: vouchers of this system that paid a person's lines.

#include "detailed_fixture.h"

#include "accruals/voucher_entry.h"
#include "collections/collection_statement.h"

#include <gtest/gtest.h>

using namespace collections;

namespace {

// Checks the statement's queries straight on the fixture's connection, with no window. forTaxpayer
// builds the filter for registry 101 and taxpayer 1, a test adjusts its year or flags, and
// collectionStatement returns the rows that vouchersOf cuts down to numbers. statementTotal and
// readStatementHeader are read beside it, so rows, sum and header are tested against the same
// data.
class Statement : public detailed_fixture::DetailedData {};

// Year 0 means no year limit: it brings in 1007 of 2023, nine vouchers where 2024 alone gives
// eight.
StatementFilter forTaxpayer(int year = 2024)
{
    StatementFilter f;
    f.InputRegistryNo = 101;
    f.InputTaxpayerNo = 1;
    f.year = year;
    return f;
}

QList<qint64> vouchersOf(const QList<StatementRow>& rows)
{
    QList<qint64> out;
    for (const StatementRow& r : rows) out << r.THSFISNO;
    return out;
}

TEST_F(Statement, ListsTheYearsVouchersNewestFirst)
{
    struct Case {
        const char* name;
        StatementFilter filter;
        QList<qint64> expected;
    };
    StatementFilter all = forTaxpayer(0);
    StatementFilter anyTaxpayer = forTaxpayer();
    anyTaxpayer.allTaxpayers = true;
    StatementFilter anyRegistry = forTaxpayer();
    anyRegistry.allRegistries = true;
    StatementFilter earlier = forTaxpayer(2023);
    const QList<Case> cases = {
        {"work year", forTaxpayer(), {3001, 1020, 1010, 1009, 1008, 1004, 1003, 1001}},
        {"every year", all, {3001, 1020, 1010, 1009, 1008, 1004, 1003, 1001, 1007}},
        {"an earlier year", earlier, {1007}},
        {"every taxpayer number", anyTaxpayer, {3002, 3001, 1020, 1010, 1009, 1008, 1004, 1003, 1001}},
        {"every registry number", anyRegistry, {3003, 3001, 1020, 1010, 1009, 1008, 1004, 1003, 1001}},
    };
    // Row order is tested by date alone. The numbers are then sorted on both sides, so a missing,
    // extra or doubled voucher still fails whatever the order within a day.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QList<StatementRow> rows = collectionStatement(c(), k.filter);
        QList<qint64> got = vouchersOf(rows);
        // Vouchers of one day come in no fixed order.
        for (int i = 1; i < rows.size(); ++i) EXPECT_GE(rows[i - 1].TARIH, rows[i].TARIH);
        QList<qint64> expected = k.expected;
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected);
        Money sum;
        for (const StatementRow& r : rows) sum += r.TUTAR;
        // The total comes from a call of its own, so it must apply the same filter as the rows.
        EXPECT_EQ(statementTotal(c(), k.filter), sum);
    }
}

TEST_F(Statement, VoucherOfTwoPeriodsIsOneRowWithBothAndItsCharges)
{
    const QList<StatementRow> rows = collectionStatement(c(), forTaxpayer());
    const auto it = std::find_if(rows.begin(), rows.end(), [](const StatementRow& r) { return r.THSFISNO == 3001; });
    ASSERT_NE(it, rows.end());
    EXPECT_EQ(it->THKACIK, "2024/1 2024/2 ");
    // Ten thousand units make one: 2070000 is the 207,00 that the window shows.
    EXPECT_EQ(it->TUTAR, Money::fromUnits(2070000));
    EXPECT_EQ(it->MAKNO, 701);
    EXPECT_EQ(it->VEZNE, "MERKEZ");
    EXPECT_EQ(statementPaymentTypeName(it->ODTUR), "Nakit");
    // find_if stops at the first match, so this count is what proves that the two periods were not
    // split into two rows.
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const StatementRow& r) { return r.THSFISNO == 3001; }), 1);
    const auto first = std::find_if(rows.begin(), rows.end(), [](const StatementRow& r) { return r.THSFISNO == 1001; });
    ASSERT_NE(first, rows.end());
    // The year selects vouchers, not periods: 1001 is listed under 2024 and still names its 2023/1
    // line.
    EXPECT_EQ(first->THKACIK, "2023/1 2024/1 ");
    EXPECT_EQ(first->TUTAR, Money::fromUnits(1500000));
}

TEST_F(Statement, OtherRevenueTypesAndFreedVouchersAreAbsent)
{
    // 1011 and 3004 are water vouchers on the same numbers, 1006 a cancelled voucher whose lines
    // were freed; a deleted voucher leaves neither row nor lines.
    c().exec("UPDATE THKTHS SET THSFISNO=0 WHERE TUR='2' AND THSFISNO=1004");
    c().exec("DELETE FROM TAHSIL WHERE TUR='2' AND THSFISNO=1004");
    // Year 0 is used so that no voucher is missing merely because of its year.
    const QList<qint64> got = vouchersOf(collectionStatement(c(), forTaxpayer(0)));
    for (qint64 absent : {1011, 3004, 1006, 1005, 1004, 2001}) EXPECT_FALSE(got.contains(absent)) << absent;
    // Guards against an empty result, which would pass the loop above.
    EXPECT_TRUE(got.contains(3001));
}

TEST_F(Statement, UnknownPersonGivesEmptyHeaderAndStatement)
{
    StatementFilter f;
    f.InputRegistryNo = 999;
    f.InputTaxpayerNo = 77;
    EXPECT_TRUE(collectionStatement(c(), f).isEmpty());
    EXPECT_TRUE(statementTotal(c(), f).isZero());
    // The header is looked up by registry number alone; an unknown one gives empty texts, not an
    // error.
    const StatementHeader h = readStatementHeader(c(), 999);
    EXPECT_EQ(h.name, "");
    EXPECT_EQ(h.address, "");
}

TEST_F(Statement, HeaderOfPersonAndInstitution)
{
    const StatementHeader person = readStatementHeader(c(), 101);
    EXPECT_EQ(person.TEKSICNO, "101");
    EXPECT_EQ(person.name, "AHMET YILMAZ");
    EXPECT_EQ(person.BABA, "ALİ");
    EXPECT_EQ(person.MESLEK, "MEMUR");
    EXPECT_EQ(person.address, accruals::homeAddressText("CUMHURİYET", "ATATÜRK CD", "", "5", "3"));
    // Two empty addresses would also compare equal.
    EXPECT_FALSE(person.address.isEmpty());
    EXPECT_EQ(readStatementHeader(c(), 102).name, "ÇINAR LTD");
}

// An unknown letter such as Z, or an empty one, gives an empty text.
TEST_F(Statement, PaymentTypeTexts)
{
    const QList<std::pair<QString, QString>> cases = {{"N", "Nakit"}, {"B", "Banka"}, {"M", "Mahsup"},
                                                      {"K", "Kredi Kartı"}, {"T", "Tahsildar"}, {"D", "Diğer"},
                                                      {"P", "Posta"}, {"Z", ""}, {"", ""}};
    for (const auto& [letter, text] : cases) EXPECT_EQ(statementPaymentTypeName(letter), text) << letter.toStdString();
}

} // namespace
