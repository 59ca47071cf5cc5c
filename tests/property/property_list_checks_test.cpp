// The check lists and the statistics of the property register: the error rules as one table,
// the same rules as the error list's statement, the properties without a declaration, and the
// figures of the statistics window.

#include "property/property_list_checks.h"
#include "property/property_list_model.h"
#include "property/property_list_statistics.h"
#include "property_list_fixture.h"
#include "support/test_database.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

using namespace property;
using property_list_fixture::building;
using property_list_fixture::Columns;
using property_list_fixture::land;

// Goes to both errorText and errorListStatement, so the expected texts don't depend on the day the
// tests run. The completion-date cases sit on either side of its end: 31 December 2026 gives no
// item, 1 January 2027 does.
constexpr int kThisYear = 2026;

// One expectation used twice: the text is what errorText must return for the row, and its being
// empty means that the statement must leave the row out.
struct RuleCase {
    const char* name;
    Columns row;     // a building, plot or field land with the case's changes
    const char* text; // HATA; empty: not listed
};

// Both builders start from a row that breaks no rule, so a text comes only from the changes a case
// names. The case's number becomes EMHARNO and later the key of a map, so it must be unique; 2 and
// 18 are also looked up by number.
QList<RuleCase> ruleCases()
{
    // The texts are compared character by character, including the two spaces before "Bilgileri
    // Hatalı". Items are joined with a comma and a space: CKOD 0 and an empty KULSEK give "Cadde,
    // Kullanım Şekli,  Bilgileri Hatalı".
    return {
        {"a complete building", building(1), ""},
        {"no street and no usage, in the rules' order", building(2, {{"CKOD", 0}, {"KULSEK", QVariant()}}),
         "Cadde, Kullanım Şekli,  Bilgileri Hatalı"},
        {"finished this calendar year", building(3, {{"IBITTAR", QDate(kThisYear, 12, 31)}}), ""},
        {"finished next year", building(4, {{"IBITTAR", QDate(kThisYear + 1, 1, 1)}}), "İnş.Bit.Tar.,  Bilgileri Hatalı"},
        {"no completion date", building(5, {{"IBITTAR", QVariant()}}), "İnş.Bit.Tar.,  Bilgileri Hatalı"},
        {"land share and its denominator", building(6, {{"BNARPAY1", 0}, {"BNARPAY2", QVariant()}}),
         "Arsa Payı, Arsa Paydası,  Bilgileri Hatalı"},
        {"floor area under half a square metre", building(7, {{"BYUZ", 0.4}}), "Bina M2,  Bilgileri Hatalı"},
        {"floor area of half a square metre", building(8, {{"BYUZ", 0.5}}), ""},
        {"type and class", building(9, {{"ITUR", 0}, {"ISINIF", QVariant()}}),
         "İnşaat Türü, İnşaat Sınıfı,  Bilgileri Hatalı"},
        {"neighbourhood and area", building(10, {{"MKOD", 0}, {"YUZOLC", 0.0}}), "Mahalle, Yüzölçümü,  Bilgileri Hatalı"},
        {"field land of kind 4", land("3", 11, {{"ACKOD", 4}}), "Arazi Cinsi,  Bilgileri Hatalı"},
        {"field land without kind", land("3", 12, {{"ACKOD", QVariant()}}), "Arazi Cinsi,  Bilgileri Hatalı"},
        {"field land of kind 3", land("3", 13, {{"ACKOD", 3}}), ""},
        {"a plot with kind 0 is fine", land("2", 14, {{"ACKOD", 0}}), ""},
        {"a plot falls under the common rules only", land("2", 15, {{"CKOD", 0}, {"BYUZ", 0.0}}),
         "Cadde,  Bilgileri Hatalı"},
        {"kind 0", land("2", 16, {{"EMTUR", "0"}}), "Türü,  Bilgileri Hatalı"},
        {"kind empty", land("2", 17, {{"EMTUR", ""}}), "Türü,  Bilgileri Hatalı"},
        {"no taxpayer row, examined anyway", building(18, {{"MUKNO", 77}, {"KULSEK", 0}}),
         "Kullanım Şekli,  Bilgileri Hatalı"},
        {"closed properties are examined too", building(19, {{"KAPALI", "E"}, {"ITUR", 0}}),
         "İnşaat Türü,  Bilgileri Hatalı"},
    };
}

// Fills the rules' input straight from the fixture row, so that errorText can be checked without a
// database. A column the row doesn't name, such as BYUZ of a plot, arrives as an invalid QVariant,
// and for plots no item may come of it.
ErrorCheckValues valuesOf(const Columns& row)
{
    ErrorCheckValues v;
    v.EMTUR = row.value("EMTUR");
    v.MKOD = row.value("MKOD");
    v.CKOD = row.value("CKOD");
    v.YUZOLC = row.value("YUZOLC");
    v.BNARPAY1 = row.value("BNARPAY1");
    v.BNARPAY2 = row.value("BNARPAY2");
    v.BYUZ = row.value("BYUZ");
    v.ITUR = row.value("ITUR");
    v.ISINIF = row.value("ISINIF");
    v.KULSEK = row.value("KULSEK");
    v.IBITTAR = row.value("IBITTAR");
    v.ACKOD = row.value("ACKOD");
    return v;
}

TEST(ErrorRules, EachRuleAddsItsItemInOrderAndTheListShowsExactlyTheRowsWithItems)
{
    // First half: the rules alone, fed from memory. The second half sends the same rows through
    // the database and expects the same texts.
    for (const RuleCase& k : ruleCases())
        EXPECT_EQ(errorText(valuesOf(k.row), kThisYear), QString::fromUtf8(k.text)) << k.name;

    // The statement's conditions are the same rules: it reads exactly the rows with a text, and
    // the text the screen works out from what it read is the case's.
    auto conn = testing_support::openFreshDatabase();
    property_list_fixture::addReferenceRows(*conn);
    // The cases are copied out of the temporary list; their char pointers stay good because they
    // point to string literals.
    QMap<qint64, RuleCase> byNumber;
    for (const RuleCase& k : ruleCases()) {
        property_list_fixture::addProperty(*conn, k.row);
        byNumber.insert(k.row.value("EMHARNO").toLongLong(), k);
    }
    // Having a key means that the statement read the row; the value is the text worked out from
    // the columns it read.
    QMap<qint64, QString> listed;
    QMap<qint64, QString> names;
    QList<qint64> order;
    forEachListRow(*conn, errorListStatement(kThisYear), [&](const ListRow& r) {
        order << r.integer("EMHARNO");
        // The text is computed from the fetched row and not from the case, so the statement must
        // also deliver the columns the rules look at.
        listed.insert(r.integer("EMHARNO"), errorText(ErrorCheckValues::of(r), kThisYear));
        names.insert(r.integer("EMHARNO"), r.text("ADSOY"));
    });
    for (auto it = byNumber.begin(); it != byNumber.end(); ++it) {
        const QString expected = QString::fromUtf8(it.value().text);
        // Works in both directions: a faulty row that is missing fails, and so does a complete one
        // that is listed, such as number 1.
        EXPECT_EQ(listed.contains(it.key()), !expected.isEmpty()) << it.value().name;
        // The lookup is guarded because operator[] on a QMap that isn't const would insert an
        // empty entry for a missing key.
        if (listed.contains(it.key())) {
            EXPECT_EQ(listed[it.key()], expected) << it.value().name;
        }
    }
    // Property 18 belongs to taxpayer 77, who has no row; it must still be read, with an empty
    // name.
    EXPECT_EQ(names.value(18), "");
    EXPECT_EQ(names.value(2), "AHMET YILMAZ");
    // By taxpayer number: the row of taxpayer 77 comes last.
    ASSERT_FALSE(order.isEmpty());
    // The other cases belong to taxpayer 1. Property 19 is listed as well, so an order by property
    // number alone would end with 19 and not 18.
    EXPECT_EQ(order.last(), 18);
}

// --- the properties without a declaration ---

class Undeclared : public ::testing::Test {
protected:
    // Position n of rows holds property n + 1, which is how the tests pick the property to
    // declare: rows[4] is field land 5.
    void SetUp() override
    {
        // The connection has to be open before c() is used, since c() dereferences it.
        conn = testing_support::openFreshDatabase();
        property_list_fixture::addReferenceRows(c());
        // Property 3 has an empty text in KAPALI and must count as open. Properties 4 and 7 have
        // usage 2, the one with tax mark "Y", for the check of the marks.
        rows = {building(1), building(2, {{"KAPALI", "E"}}), building(3, {{"MUKNO", 2}, {"KAPALI", ""}}),
                land("2", 4, {{"KULSEK", 2}}), land("3", 5, {{"MUKNO", 2}}), building(6, {{"MUKNO", 3}}),
                building(7, {{"KULSEK", 2}})};
        for (const Columns& r : rows) property_list_fixture::addProperty(c(), r);
    }
    db::Connection& c() { return *conn; }
    // Keeps the rows in the statement's order, so comparing the lists checks the sorting too.
    QList<qint64> listed(int year)
    {
        QList<qint64> list;
        forEachListRow(c(), undeclaredListStatement(year), [&list](const ListRow& r) { list << r.integer("EMHARNO"); });
        return list;
    }
    std::unique_ptr<db::Connection> conn;
    QList<Columns> rows;
};

TEST_F(Undeclared, OpenPropertiesWhoseYearNobodyDeclaredWhileTheyHeldThemAreListedAndCounted)
{
    // Takes property 1 out of the 2024 list only; it is expected again for 2023 and 2025.
    property_list_fixture::addDeclaration(c(), rows[0], 2024);
    // Property 2 is closed, so it is in none of the three lists, not even for the years without a
    // declaration.
    property_list_fixture::addDeclaration(c(), rows[1], 2024);
    // Field land 5 moved from taxpayer 1 to 2 (no acquisition date: every year is his); its 2024
    // declaration was made under 1, and the year is declared for the parcel.
    property_list_fixture::addDeclaration(c(), rows[4], 2024, {{"MUKNO", 1}});
    // Makes 7 the counterpart of 1: 2023 lists 1 without 7, 2024 lists 7 without 1, and 2025,
    // which nobody declared, lists both.
    property_list_fixture::addDeclaration(c(), rows[6], 2023);
    struct Case {
        int year;
        QList<qint64> listed;
    };
    // 2 is closed, 6 has no person; by taxpayer number.
    const Case cases[] = {{2024, {7, 4, 3}}, {2023, {1, 4, 3, 5}}, {2025, {1, 7, 4, 3, 5}}};
    // Within a taxpayer the kind goes before the number. For 2025 taxpayer 1 gives buildings 1 and
    // 7, then plot 4; taxpayer 2 follows with building 3 and field land 5.
    for (const Case& k : cases) {
        EXPECT_EQ(listed(k.year), k.listed) << k.year;
        // The count is that of the rows listed.
        EXPECT_EQ(undeclaredListStatement(k.year).count(c()), k.listed.size()) << k.year;
    }
    // "H.Durumu": the usage's tax mark, "Muaf" for "Y", empty without a usage row.
    QMap<qint64, QString> marks;
    forEachListRow(c(), undeclaredListStatement(2024),
                   [&marks](const ListRow& r) { marks.insert(r.integer("EMHARNO"), taxMarkText(r.text("VERGI"))); });
    EXPECT_EQ(marks.value(7), "Muaf");
    // Property 4 is a plot, so the mark follows the usage code and isn't kept for buildings.
    EXPECT_EQ(marks.value(4), "Muaf");
    EXPECT_EQ(marks.value(3), "");
    // A mark of "H" comes back as it is; "Y" is the one put into words above.
    EXPECT_EQ(taxMarkText("H"), "H");
}

// --- statistics ---

TEST(Statistics, AnEmptyRegisterGivesZerosEverywhere)
{
    // No fixture rows are added. A sum over no rows is NULL in SQL, while the figures must come
    // out as 0.
    auto conn = testing_support::openFreshDatabase();
    const PropertyStatistics s = readPropertyStatistics(*conn, 2024);
    // Counts can't be negative, so a total of 0 proves that each of them is 0.
    EXPECT_EQ(s.taxpayers + s.properties + s.buildings + s.plots + s.fields + s.heatedBuildings + s.liftBuildings, 0);
    EXPECT_EQ(s.declaredTaxpayers + s.declaredProperties + s.exemptTaxpayers + s.exemptProperties, 0);
    EXPECT_EQ(s.buildingLandArea, 0.0);
    EXPECT_EQ(s.plotArea + s.fieldArea, 0.0);
    EXPECT_TRUE(s.neighbourhoods.isEmpty());
    EXPECT_TRUE(s.usages.isEmpty() && s.constructionTypes.isEmpty() && s.constructionClasses.isEmpty() &&
                s.fieldKinds.isEmpty());
}

TEST(Statistics, FiguresCountOpenPropertiesAndGroupsLeaveOutRowsWithoutKapali)
{
    auto conn = testing_support::openFreshDatabase();
    db::Connection& c = *conn;
    property_list_fixture::addReferenceRows(c);
    // Must come before the rows are added: building 2 is written with a NULL in KAPALI, which the
    // schema would refuse.
    property_list_fixture::allowEmptyKapali(c);
    // No property lies in this neighbourhood, and it must not show up among the places below.
    c.exec("INSERT INTO MAHALLE (TUR, MKOD, MAHALLE) VALUES ('2', 0, 'TANIMSIZ')");
    const QList<Columns> rows = {
        building(1, {{"KAL", "V"}, {"ASAN", "V"}, {"ARM2", 50.0}}),
        building(2, {{"KAPALI", QVariant()}, {"KAL", "V"}, {"ARM2", 30.0}}),
        building(3, {{"KAPALI", "E"}, {"MKOD", 2}, {"CKOD", 20}, {"ARM2", 1000.0}}),
        building(4, {{"MKOD", 2}, {"CKOD", 20}, {"KAL", "Y"}, {"KULSEK", 2}, {"ITUR", 2}, {"ARM2", 20.5}, {"BNARPAY1", 0}}),
        land("2", 5, {{"YUZOLC", 1000.0}, {"HISNIS1", 1}, {"HISNIS2", 2}}),
        land("2", 6, {{"HISNIS2", 0}}),
        land("3", 7, {{"MKOD", 4}, {"CKOD", 40}, {"YUZOLC", 300.0}, {"HISNIS1", 1}, {"HISNIS2", 1}, {"ACKOD", 2}}),
        land("3", 8, {{"MKOD", 4}, {"CKOD", 40}, {"YUZOLC", 1000.0}, {"HISNIS1", 1}, {"HISNIS2", 2}}),
        // A kind code of none of the three: a property of its neighbourhood, of no kind.
        land("4", 9, {{"MKOD", 4}, {"CKOD", 40}, {"YUZOLC", 70.0}, {"HISNIS1", 1}, {"HISNIS2", 1}, {"ACKOD", 1}}),
    };
    for (const Columns& r : rows) property_list_fixture::addProperty(c, r);
    // The amount in MUAFTUT makes this the one exempt declaration, hence one exempt taxpayer and
    // one exempt property.
    property_list_fixture::addDeclaration(c, rows[0], 2024, {{"MUAFTUT", 100.0}});
    property_list_fixture::addDeclaration(c, rows[4], 2024);
    // Property 7 belongs to taxpayer 1 but is declared under 2. Declared taxpayers are counted by
    // the declaration's number: three declarations, two taxpayers.
    property_list_fixture::addDeclaration(c, rows[6], 2024, {{"MUKNO", 2}});

    const PropertyStatistics s = readPropertyStatistics(c, 2024);
    EXPECT_EQ(s.taxpayers, 3);
    // Nine rows less the closed building 3. The kinds add up to only 7, because property 9 has a
    // kind code of its own.
    EXPECT_EQ(s.properties, 8);
    EXPECT_EQ(s.buildings, 3);   // the one without KAPALI counts here
    EXPECT_EQ(s.plots, 2);
    EXPECT_EQ(s.fields, 2);
    // Buildings 1 and 2 have "V" in KAL; 4 has "Y", and 3 has "V" but is closed.
    EXPECT_EQ(s.heatedBuildings, 2);
    EXPECT_EQ(s.liftBuildings, 1);
    // The buildings' land is their shares' area, whatever BNARPAY1 holds: 50 + 30 + 20.5.
    EXPECT_DOUBLE_EQ(s.buildingLandArea, 100.5);
    // Plot 5 gives 1000 * 1/2 = 500. Plot 6 has a share denominator of 0 and must add nothing
    // instead of failing on the division.
    EXPECT_DOUBLE_EQ(s.plotArea, 500.0);
    // 300 * 1/1 + 1000 * 1/2 = 800; the 70 of property 9 stay out.
    EXPECT_DOUBLE_EQ(s.fieldArea, 800.0);
    EXPECT_EQ(s.declaredTaxpayers, 2);
    EXPECT_EQ(s.declaredProperties, 3);
    EXPECT_EQ(s.exemptTaxpayers, 1);
    EXPECT_EQ(s.exemptProperties, 1);

    QStringList places;
    for (const auto& n : s.neighbourhoods)
        places << QString("%1 %2/%3/%4/%5").arg(n.MAHALLE).arg(n.properties).arg(n.buildings).arg(n.plots).arg(n.fields);
    // The figures are properties/buildings/plots/fields. AKÇAKÖY has three properties but only two
    // fields because of property 9, and CUMHURİYET includes building 2, which has no KAPALI.
    EXPECT_EQ(places, QStringList({"CUMHURİYET 4/2/2/0", "GÜZELYALI MAHALLESİ 1/1/0/0", "AKÇAKÖY 3/0/0/2"}));

    // Turns a group into "name count" lines, so one comparison covers names, counts and order.
    const auto lines = [](const QList<PropertyStatistics::Group>& g) {
        QStringList l;
        for (const auto& x : g) l << QString("%1 %2").arg(x.name).arg(x.count);
        return l;
    };
    // Building 2 (no KAPALI) is in none of the groups; the closed one neither.
    EXPECT_EQ(lines(s.usages), QStringList({"MESKEN 1", "İŞYERİ 1"}));
    EXPECT_EQ(lines(s.constructionTypes), QStringList({"BETONARME KARKAS 1", "YIĞMA KAGİR 1"}));
    EXPECT_EQ(lines(s.constructionClasses), QStringList({"LÜKS 2"}));
    // Property 9 has ACKOD 1 too, but it is no field land, so KIRAÇ stays at 1.
    EXPECT_EQ(lines(s.fieldKinds), QStringList({"KIRAÇ 1", "SULAK 1"}));

    // The window reads the same figures on a connection of its own.
    const PropertyStatistics parallel = readPropertyStatistics(c.params(), 2024);
    // The parameters overload must give what the call on the open connection gave, groups
    // included.
    EXPECT_EQ(parallel.properties, s.properties);
    EXPECT_EQ(parallel.buildings, s.buildings);
    EXPECT_EQ(parallel.heatedBuildings, s.heatedBuildings);
    EXPECT_DOUBLE_EQ(parallel.buildingLandArea, s.buildingLandArea);
    EXPECT_DOUBLE_EQ(parallel.plotArea, s.plotArea);
    EXPECT_EQ(lines(parallel.constructionClasses), lines(s.constructionClasses));
    EXPECT_EQ(parallel.exemptTaxpayers, s.exemptTaxpayers);
    EXPECT_DOUBLE_EQ(parallel.fieldArea, s.fieldArea);
    EXPECT_EQ(parallel.neighbourhoods.size(), s.neighbourhoods.size());
    EXPECT_EQ(lines(parallel.usages), lines(s.usages));
    EXPECT_EQ(lines(parallel.fieldKinds), lines(s.fieldKinds));

    // Codes of one name make one line.
    c.exec("INSERT INTO ITUR (ITURKOD, ITUR) VALUES (3, 'YIĞMA KAGİR')");
    // Now property 1 has code 3 and property 4 has code 2, both named YIĞMA KAGİR. Grouped by code
    // this would be two lines of 1; grouped by name it is one line of 2.
    c.exec("UPDATE ZERPA SET ITUR=3 WHERE EMHARNO=1");
    EXPECT_EQ(lines(readPropertyStatistics(c, 2024).constructionTypes), QStringList({"YIĞMA KAGİR 2"}));
    // A year without declarations.
    const PropertyStatistics other = readPropertyStatistics(c, 2023);
    // All three declarations are for 2024, so the figures that depend on the year drop to 0.
    EXPECT_EQ(other.declaredTaxpayers + other.declaredProperties + other.exemptTaxpayers + other.exemptProperties, 0);
}

} // namespace
