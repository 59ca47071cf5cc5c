// Rows whose parent is gone: each kind of parent taken away from a whole set of rows is found,
// under its number and with its count, and nothing else is; a scope reads only its numbers.

#include "registry/rows_without_parent.h"
#include "registry_fixture.h"
#include "support/test_database.h"
#include "taxpayer_fixture.h"

#include <gtest/gtest.h>

namespace {

using registry::MissingParent;

// Person 101 with taxpayer 1, person 102 with taxpayer 2; a street, its neighbourhood and the
// type codes; taxpayer 1 has a building naming all of them, a field land, a declaration, a
// property-tax voucher and ledger line, and a water voucher under taxpayer 99, whom the property
// tax does not know.
class RowsWithoutParent : public ::testing::Test {
protected:
    void SetUp() override { build(); }
    void build()
    {
        c = testing_support::openFreshDatabase();
        registry_fixture::addPerson(*c, 101, "G", "AHMET", "YILMAZ", {}, "11111111110");
        registry_fixture::addPerson(*c, 102, "G", "AYŞE", "KAYA", {}, "22222222220");
        taxpayer_fixture::addTaxpayer(*c, 1, 101);
        taxpayer_fixture::addTaxpayer(*c, 2, 102);
        c->exec("INSERT INTO MAHALLE (TUR, MKOD, MAHALLE) VALUES ('2', 1, 'CUMHURİYET')");
        c->exec("INSERT INTO CADDE (TUR, CKOD, MKOD, CADDE) VALUES ('2', 1, 1, 'ATATÜRK CADDESİ')");
        c->exec("INSERT INTO ITUR (ITURKOD, ITUR) VALUES (1, 'BETONARME KARKAS')");
        c->exec("INSERT INTO ISINIF (ISINKOD, ISINIF) VALUES (1, 'LÜKS')");
        c->exec("INSERT INTO KULSEK (KSKOD, KULSEK) VALUES (1, 'MESKEN')");
        c->exec("INSERT INTO ACINS (ACKOD, ACINS) VALUES (1, 'KIRAÇ')");
        c->exec("INSERT INTO ZERPA (MUKNO, EMTUR, EMHARNO, KAPALI, MKOD, CKOD, YUZOLC, ITUR, ISINIF, KULSEK)"
                " VALUES (1, '1', 1, 'H', 1, 1, 100, 1, 1, 1)");
        c->exec("INSERT INTO ZERPA (MUKNO, EMTUR, EMHARNO, KAPALI, MKOD, CKOD, YUZOLC, ACKOD)"
                " VALUES (1, '3', 2, 'H', 1, 1, 5000, 1)");
        taxpayer_fixture::addDeclaration(*c, 1, 1, 2024, "1");
        taxpayer_fixture::addAccrualVoucher(*c, "2", 1, 101, 1);
        taxpayer_fixture::addLedgerLine(*c, "2", 1, 101, 1);
        taxpayer_fixture::addAccrualVoucher(*c, "1", 2, 101, 99);
    }

    std::unique_ptr<db::Connection> c;
};

QString lines(const QList<registry::RowsWithoutParent>& found)
{
    QStringList out;
    for (const auto& f : found) out << registry::describe(f);
    out.sort();
    return out.join("; ");
}

TEST_F(RowsWithoutParent, EachParentTakenAwayIsFoundUnderItsNumber)
{
    struct Case {
        const char* take;   // the statement that takes a parent away
        const char* found;  // the findings, described
    };
    const Case cases[] = {
        {"DELETE FROM SICIL WHERE TEKSICNO=102", "MUKELLEF.TEKSICNO under person 102, gone: 1"},
        {"DELETE FROM SICIL WHERE TEKSICNO=101",
         "MUKELLEF.TEKSICNO under person 101, gone: 1; TAHAK.TEKSICNO under person 101, gone: 2;"
         " THKTHS.TEKSICNO under person 101, gone: 1"},
        {"DELETE FROM MUKELLEF WHERE MUKNO=1",
         "BEYAN.MUKNO under taxpayer 1, gone: 1; TAHAK.MUKNO under taxpayer 1, gone: 1;"
         " THKTHS.MUKNO under taxpayer 1, gone: 1; ZERPA.MUKNO under taxpayer 1, gone: 2"},
        {"DELETE FROM CADDE", "properties of taxpayer 1 whose street is gone: 2"},
        {"DELETE FROM MAHALLE", "properties of taxpayer 1 whose neighbourhood is gone: 2"},
        {"DELETE FROM ITUR", "properties of taxpayer 1 whose construction type is gone: 1"},
        {"DELETE FROM ISINIF", "properties of taxpayer 1 whose construction class is gone: 1"},
        {"DELETE FROM KULSEK", "properties of taxpayer 1 whose usage is gone: 1"},
        {"DELETE FROM ACINS", "properties of taxpayer 1 whose field-land kind is gone: 1"},
    };
    EXPECT_EQ(lines(registry::rowsWithoutParent(*c)).toStdString(), "");
    for (const Case& k : cases) {
        build();
        c->exec(QString::fromLatin1(k.take));
        EXPECT_EQ(lines(registry::rowsWithoutParent(*c)).toStdString(), k.found) << k.take;
    }
}

// A scope of many numbers is read a chunk at a time by one statement: taxpayer 1 stands in the
// first chunk, persons 101 and 102 in a short last one; each parent taken away is found as the
// whole reading finds it.
TEST_F(RowsWithoutParent, AScopeOfManyNumbersFindsWhatTheWholeReadingFinds)
{
    registry::ParentScope scope;
    for (qint64 n = 1; n <= 130; ++n) {
        scope.taxpayers << n;
        scope.persons << n;
    }
    for (const char* take : {"DELETE FROM SICIL", "DELETE FROM MUKELLEF WHERE MUKNO=1", "DELETE FROM CADDE",
                             "DELETE FROM ITUR", "DELETE FROM KULSEK", "DELETE FROM ACINS"}) {
        build();
        c->exec(QString::fromLatin1(take));
        const QString whole = lines(registry::rowsWithoutParent(*c));
        ASSERT_FALSE(whole.isEmpty()) << take;
        EXPECT_EQ(lines(registry::rowsWithoutParent(*c, scope)).toStdString(), whole.toStdString()) << take;
    }
}

TEST_F(RowsWithoutParent, AScopeReadsOnlyItsNumbers)
{
    c->exec("DELETE FROM MUKELLEF WHERE MUKNO=1");
    c->exec("DELETE FROM SICIL");
    c->exec("DELETE FROM KULSEK");
    const auto found = registry::rowsWithoutParent(*c, registry::ParentScope{{2}, {102}});
    EXPECT_EQ(lines(found).toStdString(), "MUKELLEF.TEKSICNO under person 102, gone: 1");
    EXPECT_EQ(lines(registry::rowsWithoutParent(*c, registry::ParentScope{})).toStdString(), "");
    const auto taxpayer1 = registry::rowsWithoutParent(*c, registry::ParentScope{{1}, {}});
    ASSERT_EQ(taxpayer1.size(), 5);
    EXPECT_EQ(taxpayer1.last().parent, MissingParent::Property);
    EXPECT_EQ(taxpayer1.last().rows, "usage");
}

} // namespace
