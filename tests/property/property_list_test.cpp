// The statements of the property lists on a small register: how a statement is assembled from
// its filters, that the count beside a list is the number of rows its statement reads, that a
// list read page by page reads the same rows, and each list's filters as a table of cases.

#include "property/property_list_filters.h"
#include "property/property_list_layout.h"
#include "property/tqrtapulist.h"
#include "property/property_list_model.h"
#include "property/property_list_statement.h"
#include "property_list_fixture.h"
#include "support/test_database.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

using namespace property;
using property_list_fixture::building;
using property_list_fixture::Columns;
using property_list_fixture::land;

QList<qint64> numbers(db::Connection& c, const ListStatement& s)
{
    QList<qint64> list;
    forEachListRow(c, s, [&list](const ListRow& r) { list << r.integer("EMHARNO"); });
    return list;
}

QSet<qint64> numberSet(db::Connection& c, const ListStatement& s)
{
    const QList<qint64> list = numbers(c, s);
    return QSet<qint64>(list.begin(), list.end());
}

QStringList paramNames(const ListStatement& s)
{
    QStringList names;
    for (const auto& p : s.params()) names << p.first;
    return names;
}

// The register of the list cases:
//   1 building of 1, CUMHURİYET / ATATÜRK, type 1, lift "Y", heating "V", exemption "Y"
//   2 building of 1, closed, İNÖNÜ SOKAK, type 2, usage İŞYERİ, lift "V", permanent exemption, group 1 degree 2
//   3 building of 2 (an organisation), GÜZELYALI, KAPALI empty, group 2 degree 1, lift "V"
//   4 building of 1 in the village AKÇAKÖY, time-limited exemption, block "12A"
//   5 building of 1 whose construction type has no row, group 1 degree 1
//   6 building of 3, whose person is missing
//   7 plot of 1, 8 field land of 2 (kind SULAK, permanent exemption), 9 field land of 1 in the
//   village with a kind that has no row, 10 closed plot of 1, 11 building with group 3 and
//   degree 0, 12 building without group and degree, 13 plot of 3
class PropertyLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = testing_support::openFreshDatabase();
        property_list_fixture::addReferenceRows(c());
        add(building(1));
        add(building(2, {{"KAPALI", "E"}, {"CKOD", 11}, {"ITUR", 2}, {"KULSEK", 2}, {"ASAN", "V"}, {"KAL", "Y"},
                         {"MUAF", "D"}, {"GRP", 1}, {"DER", 2}}));
        add(building(3, {{"MUKNO", 2}, {"KAPALI", ""}, {"MKOD", 2}, {"CKOD", 20}, {"GRP", 2}, {"DER", 1}, {"ASAN", "V"}}));
        add(building(4, {{"MKOD", 4}, {"CKOD", 40}, {"MUAF", "S"}, {"ADA", "12A"}}));
        add(building(5, {{"ITUR", 9}, {"GRP", 1}, {"DER", 1}}));
        add(building(6, {{"MUKNO", 3}, {"GRP", 1}}));
        add(land("2", 7));
        add(land("3", 8, {{"MUKNO", 2}, {"MKOD", 2}, {"CKOD", 20}, {"ACKOD", 2}, {"MUAF", "D"}}));
        add(land("3", 9, {{"MKOD", 4}, {"CKOD", 40}, {"ACKOD", 7}}));
        add(land("2", 10, {{"KAPALI", "E"}}));
        add(building(11, {{"GRP", 3}, {"DER", 0}}));
        add(building(12, {{"GRP", QVariant()}, {"DER", QVariant()}}));
        add(land("2", 13, {{"MUKNO", 3}}));
    }
    db::Connection& c() { return *conn; }
    void add(const Columns& row)
    {
        rows.insert(row.value("EMHARNO").toLongLong(), row);
        property_list_fixture::addProperty(c(), row);
    }

    std::unique_ptr<db::Connection> conn;
    QMap<qint64, Columns> rows;
};

// --- the statement ---

TEST(ListStatementAssembly, EachActiveFilterAddsItsClauseInTheListsOrderAndBindsByName)
{
    struct Case {
        const char* name;
        PropertyListFilter filter;
        const char* where;
        QStringList params;
    };
    PropertyListFilter all;
    all.MUKNO = 1;
    all.kind = "3";
    all.MKOD = 1;
    all.CKOD = 10;
    all.ITUR = 2;
    all.ISINIF = 1;
    all.ASAN = "V";
    all.KAL = "Y";
    all.KULSEK = 1;
    all.MUAF = "D";
    all.ACKOD = 2;
    PropertyListFilter place;
    place.MUKNO = 1;
    place.kind = "1";
    place.MKOD = 1;
    place.CKOD = 11;
    PropertyListFilter back = place;   // neighbourhood back to "TÜMÜ": both place codes go
    back.MKOD.reset();
    back.CKOD.reset();
    PropertyListFilter none;
    none.MUKNO = 7;
    const Case cases[] = {
        {"no filter", none, "WHERE E.MUKNO=:MUK", {"MUK"}},
        {"kind, neighbourhood and street", place, "WHERE E.MUKNO=:MUK AND E.EMTUR=:ETUR AND E.MKOD=:MK AND E.CKOD=:CK",
         {"MUK", "ETUR", "MK", "CK"}},
        {"neighbourhood back to TÜMÜ", back, "WHERE E.MUKNO=:MUK AND E.EMTUR=:ETUR", {"MUK", "ETUR"}},
        {"every filter", all,
         "WHERE E.MUKNO=:MUK AND E.EMTUR=:ETUR AND E.MKOD=:MK AND E.CKOD=:CK AND E.ITUR=:IT AND E.ISINIF=:IS AND "
         "E.ASAN=:AS AND E.KAL=:KL AND E.KULSEK=:KS AND E.MUAF=:MF AND E.ACKOD=:AC",
         {"MUK", "ETUR", "MK", "CK", "IT", "IS", "AS", "KL", "KS", "MF", "AC"}},
    };
    for (const Case& k : cases) {
        const ListStatement s = propertyListStatement(k.filter);
        EXPECT_EQ(s.where(), QString::fromUtf8(k.where)) << k.name;
        EXPECT_EQ(paramNames(s), k.params) << k.name;
        EXPECT_TRUE(s.countSql().startsWith("SELECT COUNT(*) SAY FROM ZERPA E LEFT JOIN MUKELLEF")) << k.name;
        EXPECT_TRUE(s.countSql().endsWith(s.where())) << k.name;
        EXPECT_TRUE(s.listSql().endsWith(s.where() + " ORDER BY E.EMHARNO")) << k.name;
    }
    // Values go as values: the typed text never stands in the statement.
    EXPECT_EQ(propertyListStatement(all).params().value(6).second.toString(), "V");

    ListStatement bare;
    bare.from = "ZERPA E";
    bare.addClause("E.MKOD", "MK", 1);
    EXPECT_EQ(bare.where(), "WHERE E.MKOD=:MK");
    bare.setBase(QString());
    EXPECT_TRUE(bare.where().isEmpty());
    EXPECT_TRUE(bare.params().isEmpty());
}

TEST(ListStatementAssembly, TheBuildingListBindsItsYearAndTheTitleDeedListItsTypedTexts)
{
    BuildingListFilter b;
    b.year = 2024;
    b.MUKNO = 15;
    b.settlement = Settlement::Village;
    const ListStatement s = buildingListStatement(b);
    EXPECT_EQ(s.where(), "WHERE E.EMTUR='1' AND E.YIL=:YL AND M.YTUR='K' AND E.MUKNO=:MN");
    EXPECT_FALSE(s.listSql().contains("2024"));
    EXPECT_EQ(paramNames(s), QStringList({"YL", "MN"}));
    EXPECT_TRUE(s.countSql().startsWith("SELECT COUNT(*) SAY FROM BEYAN E JOIN MUKELLEF"));

    TitleDeedListFilter t;
    t.ADA = "12' OR '1'='1";
    t.prefix = true;
    const ListStatement d = titleDeedListStatement(t);
    EXPECT_EQ(d.where(), "WHERE (KAPALI<>'E' OR KAPALI IS NULL) AND ADA LIKE :AD");
    EXPECT_EQ(d.params().value(0).second.toString(), "12' OR '1'='1%");
    EXPECT_FALSE(d.listSql().contains("OR '1'"));
}

TEST_F(PropertyLists, TheCountIsTheNumberOfRowsTheStatementReadsAndPagesReadTheSameRows)
{
    PropertyListFilter one;
    one.MUKNO = 1;
    PropertyListFilter byPlace = one;
    byPlace.order = PropertyListFilter::Order::Neighbourhood;
    BuildingListFilter properties;
    properties.source = BuildingListFilter::Source::Properties;
    BuildingListFilter byName = properties;
    byName.order = OwnerListOrder::Name;
    PlotListFilter plots;
    plots.order = OwnerListOrder::RegistryNo;
    const QList<QPair<const char*, ListStatement>> statements = {
        {"property list", propertyListStatement(one)},
        {"by place", propertyListStatement(byPlace)},
        {"buildings", buildingListStatement(properties)},
        {"buildings by name", buildingListStatement(byName)},
        {"plots", plotListStatement(plots)},
        {"cleaning tax", cleaningTaxListStatement({})},
        {"title deeds", titleDeedListStatement({})},
    };
    for (const auto& [name, s] : statements) {
        const QList<qint64> whole = numbers(c(), s);
        EXPECT_EQ(s.count(c()), whole.size()) << name;
        // Two rows a page: the pages read on after each other's last row to the same end.
        PropertyListModel model;
        model.setPageRows(2);
        model.run(c(), s);
        EXPECT_LE(model.rowCount(), 2) << name;
        model.fetchAll();
        QList<qint64> paged;
        for (int i = 0; i < model.rowCount(); ++i) paged << model.row(i)->integer("EMHARNO");
        EXPECT_EQ(paged, whole) << name;
        EXPECT_GE(model.pagesRead(), int(whole.size() / 2)) << name;
    }
}

TEST_F(PropertyLists, TheOwnerOrdersReadTheirPagesInAWindowOfPersonsThatWidensOverPersonsWithoutRows)
{
    // Persons without a property before, between and after the owners: a window of as many
    // persons as a page has rows holds no row at first and must widen.
    for (int n = 1; n <= 40; ++n)
        c().exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (:T, 'G', 'BOŞ', 'KİŞİ')", {{"T", n}});
    for (int n = 103; n <= 140; ++n)
        c().exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (:T, 'G', 'BOŞ', 'KİŞİ')", {{"T", n}});
    c().exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (500, 'G', 'SON', 'KİŞİ')");
    c().exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO) VALUES (5, 500)");
    add(building(20, {{"MUKNO", 5}, {"GRP", 1}, {"DER", 1}}));
    add(land("2", 21, {{"MUKNO", 5}}));
    // An institution without a first name sorts first by name.
    c().exec("INSERT INTO SICIL (TEKSICNO, TUR, KURUM) VALUES (600, 'T', 'DERE AŞ')");
    c().exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO) VALUES (6, 600)");
    add(building(22, {{"MUKNO", 6}, {"GRP", 1}, {"DER", 1}}));
    add(land("2", 23, {{"MUKNO", 6}}));
    BuildingListFilter buildings;
    buildings.source = BuildingListFilter::Source::Properties;
    buildings.order = OwnerListOrder::RegistryNo;
    PlotListFilter plots;
    plots.order = OwnerListOrder::RegistryNo;
    CleaningTaxListFilter cleaning;
    cleaning.order = OwnerListOrder::RegistryNo;
    BuildingListFilter buildingsByName = buildings;
    buildingsByName.order = OwnerListOrder::Name;
    PlotListFilter plotsByName;
    plotsByName.order = OwnerListOrder::Name;
    const QList<QPair<const char*, ListStatement>> statements = {
        {"buildings", buildingListStatement(buildings)},
        {"plots", plotListStatement(plots)},
        {"cleaning tax", cleaningTaxListStatement(cleaning)},
        {"buildings by name", buildingListStatement(buildingsByName)},
        {"plots by name", plotListStatement(plotsByName)},
    };
    for (const auto& [name, s] : statements) {
        ASSERT_TRUE(s.window) << name;
        const QList<qint64> whole = numbers(c(), s);
        ASSERT_GE(whole.size(), 3) << name;
        for (int rows : {1, 2, 3}) {
            PropertyListModel model;
            model.setPageRows(rows);
            model.run(c(), s);
            EXPECT_EQ(model.rowCount(), rows) << name;
            model.fetchAll();
            QList<qint64> paged;
            for (int i = 0; i < model.rowCount(); ++i) paged << model.row(i)->integer("EMHARNO");
            EXPECT_EQ(paged, whole) << name << " " << rows;
        }
    }
}

TEST_F(PropertyLists, TheNameOrderReadsAWindowOfPersonsByNameAndKeepsEachPersonsRowsTogether)
{
    // Namesakes whose properties are numbered across each other, persons without a first name or
    // without a surname (null and empty), and a name that sorts between them by the Turkish
    // alphabet (Ç after C).
    struct Person {
        int number;
        QVariant ADI;
        QVariant SOYADI;
    };
    const QList<Person> persons = {
        {701, "ALİ", "VELİ"}, {702, "ALİ", "VELİ"}, {703, "ALİ", "VELİ"}, {704, QVariant(), "ÖZ"},
        {705, "", "ÖZ"},      {706, "CAN", QVariant()}, {707, "ÇAĞRI", "AK"}, {708, "CAN", ""},
    };
    qint64 property = 100;
    for (const Person& p : persons) {
        c().exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (:T, 'G', :A, :S)",
                 {{"T", p.number}, {"A", p.ADI}, {"S", p.SOYADI}});
        c().exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO) VALUES (:M, :T)", {{"M", p.number}, {"T", p.number}});
    }
    // Three rounds: each person gets a building and a plot per round, so the namesakes'
    // property numbers interleave.
    for (int round = 0; round < 3; ++round)
        for (const Person& p : persons) {
            add(building(++property, {{"MUKNO", p.number}, {"GRP", 1}, {"DER", 1}}));
            add(land("2", ++property, {{"MUKNO", p.number}}));
        }
    BuildingListFilter buildings;
    buildings.source = BuildingListFilter::Source::Properties;
    buildings.order = OwnerListOrder::Name;
    PlotListFilter plots;
    plots.order = OwnerListOrder::Name;
    for (const auto& [name, s] : QList<QPair<const char*, ListStatement>>{{"buildings", buildingListStatement(buildings)},
                                                                           {"plots", plotListStatement(plots)}}) {
        ASSERT_TRUE(s.window) << name;
        // The whole list: names in order (a missing name first), and one person's rows together
        // in property order.
        QList<qint64> owners;
        forEachListRow(c(), s, [&](const ListRow& r) {
            const qint64 owner = r.integer("MUKNO");
            if (owner > 700 && (owners.isEmpty() || owners.last() != owner)) owners << owner;
        });
        EXPECT_EQ(owners, QList<qint64>({704, 705, 701, 702, 703, 706, 708, 707})) << name;
        // Page by page, with pages smaller and larger than one person's rows: the same rows.
        const QList<qint64> numbersInOrder = numbers(c(), s);
        for (int rows : {1, 2, 3, 5}) {
            PropertyListModel model;
            model.setPageRows(rows);
            model.run(c(), s);
            EXPECT_EQ(model.rowCount(), rows) << name << " " << rows;
            model.fetchAll();
            QList<qint64> paged;
            for (int i = 0; i < model.rowCount(); ++i) paged << model.row(i)->integer("EMHARNO");
            EXPECT_EQ(paged, numbersInOrder) << name << " " << rows;
        }
        // A window is as many persons as asked for, whatever their names share: from the second
        // namesake on, the probes read on past the name to the persons after it, in order.
        QList<qint64> probed;
        for (const ListStatement::Page& probe : s.windowProbes({"ALİ", "VELİ", 702}, 4, db::DbType::Firebird)) {
            db::Query q(c(), probe.sql);
            q.bind(probe.params).exec();
            while (q.next()) probed << q.value(2).toLongLong();
        }
        EXPECT_EQ(probed.mid(0, 4), QList<qint64>({702, 703, 706, 708})) << name;
    }
}

// --- each list's filters ---

TEST_F(PropertyLists, TheTaxpayersPropertyListHoldsClosedRowsAndJoinsOutward)
{
    struct Case {
        const char* name;
        std::function<void(PropertyListFilter&)> set;
        QSet<qint64> listed;
    };
    const Case cases[] = {
        {"every property of 1, closed ones too", [](PropertyListFilter&) {}, {1, 2, 4, 5, 7, 9, 10, 11, 12}},
        {"buildings", [](PropertyListFilter& f) { f.kind = "1"; }, {1, 2, 4, 5, 11, 12}},
        {"street İNÖNÜ", [](PropertyListFilter& f) { f.MKOD = 1; f.CKOD = 11; }, {2}},
        {"construction type 2", [](PropertyListFilter& f) { f.ITUR = 2; }, {2}},
        {"lift", [](PropertyListFilter& f) { f.ASAN = "V"; }, {2}},
        {"time-limited exemption", [](PropertyListFilter& f) { f.MUAF = "S"; }, {4}},
        {"field land of a kind", [](PropertyListFilter& f) { f.kind = "3"; f.ACKOD = 7; }, {9}},
        {"a name that found no code (0)", [](PropertyListFilter& f) { f.KULSEK = 0; }, {}},
        {"taxpayer without person", [](PropertyListFilter& f) { f.MUKNO = 3; }, {6, 13}},
    };
    for (const Case& k : cases) {
        PropertyListFilter f;
        f.MUKNO = 1;
        k.set(f);
        EXPECT_EQ(numberSet(c(), propertyListStatement(f)), k.listed) << k.name;
    }
}

TEST_F(PropertyLists, TheBuildingListReadsDeclarationsOrOpenBuildingsWithEveryReferencePresent)
{
    property_list_fixture::addDeclaration(c(), rows[1], 2024);
    property_list_fixture::addDeclaration(c(), rows[2], 2024);   // its property is closed now
    property_list_fixture::addDeclaration(c(), rows[3], 2023);
    property_list_fixture::addDeclaration(c(), rows[5], 2024);   // a type without a row
    struct Case {
        const char* name;
        std::function<void(BuildingListFilter&)> set;
        QSet<qint64> listed;
    };
    const auto properties = [](BuildingListFilter& f) { f.source = BuildingListFilter::Source::Properties; };
    const Case cases[] = {
        {"Evet 2024: the declarations, closed property or not", [](BuildingListFilter& f) { f.year = 2024; }, {1, 2}},
        {"Evet 2023", [](BuildingListFilter& f) { f.year = 2023; }, {3}},
        {"Evet, a year without declarations", [](BuildingListFilter& f) { f.year = 2025; }, {}},
        {"Hayır: open buildings, empty KAPALI included", properties, {1, 3, 4, 11, 12}},
        {"Hayır, neighbourhood 1", [&](BuildingListFilter& f) { properties(f); f.MKOD = 1; }, {1, 11, 12}},
        {"Hayır, a closed building's street", [&](BuildingListFilter& f) { properties(f); f.MKOD = 1; f.CKOD = 11; }, {}},
        {"Hayır, lift", [&](BuildingListFilter& f) { properties(f); f.ASAN = "V"; }, {3}},
        {"Hayır, heating none", [&](BuildingListFilter& f) { properties(f); f.KAL = "Y"; }, {}},
        {"Hayır, exemption", [&](BuildingListFilter& f) { properties(f); f.MUAF = "S"; }, {4}},
        {"Hayır, villages", [&](BuildingListFilter& f) { properties(f); f.settlement = Settlement::Village; }, {4}},
        {"Hayır, town", [&](BuildingListFilter& f) { properties(f); f.settlement = Settlement::Town; }, {1, 3, 11, 12}},
        {"Hayır, taxpayer 2", [&](BuildingListFilter& f) { properties(f); f.MUKNO = 2; }, {3}},
        {"Hayır, usage İŞYERİ", [&](BuildingListFilter& f) { properties(f); f.KULSEK = 2; }, {}},
    };
    for (const Case& k : cases) {
        BuildingListFilter f;
        k.set(f);
        EXPECT_EQ(numberSet(c(), buildingListStatement(f)), k.listed) << k.name;
    }
    // The declared base comes with the declarations, 0 with the properties.
    BuildingListFilter f;
    f.year = 2024;
    f.MKOD = 1;
    f.CKOD = 10;
    forEachListRow(c(), buildingListStatement(f), [](const ListRow& r) {
        EXPECT_DOUBLE_EQ(r.value("DEGER").toDouble(), 150000.25);
        EXPECT_EQ(r.text("TCKNO"), "12345678901");
        EXPECT_EQ(r.text("HIS"), "1 / 1");
    });
}

TEST_F(PropertyLists, ThePlotListHoldsNoBuildingsAndJoinsTheFieldKindOutward)
{
    struct Case {
        const char* name;
        std::function<void(PlotListFilter&)> set;
        QSet<qint64> listed;
    };
    const Case cases[] = {
        {"both kinds, open, with a person", [](PlotListFilter&) {}, {7, 8, 9}},
        {"plots", [](PlotListFilter& f) { f.kind = "2"; }, {7}},
        {"field land", [](PlotListFilter& f) { f.kind = "3"; }, {8, 9}},
        {"field land SULAK", [](PlotListFilter& f) { f.kind = "3"; f.ACKOD = 2; }, {8}},
        {"permanent exemption", [](PlotListFilter& f) { f.MUAF = "D"; }, {8}},
        {"villages", [](PlotListFilter& f) { f.settlement = Settlement::Village; }, {9}},
        {"town", [](PlotListFilter& f) { f.settlement = Settlement::Town; }, {7, 8}},
        {"taxpayer 2", [](PlotListFilter& f) { f.MUKNO = 2; }, {8}},
        {"street 20", [](PlotListFilter& f) { f.MKOD = 2; f.CKOD = 20; }, {8}},
    };
    for (const Case& k : cases) {
        PlotListFilter f;
        k.set(f);
        EXPECT_EQ(numberSet(c(), plotListStatement(f)), k.listed) << k.name;
    }
    // A kind without a row still lists, with an empty name.
    PlotListFilter village;
    village.settlement = Settlement::Village;
    forEachListRow(c(), plotListStatement(village), [](const ListRow& r) { EXPECT_TRUE(r.isNull("ACINS")); });
}

TEST_F(PropertyLists, TheCleaningTaxListTakesBuildingsWithGroupAndDegreeAndEveryReference)
{
    struct Case {
        const char* name;
        std::function<void(CleaningTaxListFilter&)> set;
        QSet<qint64> listed;
    };
    const Case cases[] = {
        // 5 has no construction type row, 6 no person, 11 degree 0, 12 neither: all left out.
        {"every such building, closed ones too", [](CleaningTaxListFilter&) {}, {2, 3}},
        {"usage İŞYERİ", [](CleaningTaxListFilter& f) { f.KULSEK = 2; }, {2}},
        {"neighbourhood 2", [](CleaningTaxListFilter& f) { f.MKOD = 2; }, {3}},
        {"street 11", [](CleaningTaxListFilter& f) { f.MKOD = 1; f.CKOD = 11; }, {2}},
        {"type 1", [](CleaningTaxListFilter& f) { f.ITUR = 1; }, {3}},
    };
    for (const Case& k : cases) {
        CleaningTaxListFilter f;
        k.set(f);
        EXPECT_EQ(numberSet(c(), cleaningTaxListStatement(f)), k.listed) << k.name;
    }
    // A street code used by another neighbourhood as well does not list a building twice.
    c().exec("INSERT INTO CADDE (TUR, CKOD, MKOD, CADDE) VALUES ('2', 20, 1, 'BAŞKA SOKAK')");
    EXPECT_EQ(numbers(c(), cleaningTaxListStatement({})).size(), 2);
}

TEST_F(PropertyLists, TheTitleDeedListFindsOpenPropertiesByTheBeginningOrTheWholeReference)
{
    struct Case {
        const char* name;
        std::function<void(TitleDeedListFilter&)> set;
        QSet<qint64> listed;
    };
    const QSet<qint64> open = {1, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13};
    const Case cases[] = {
        {"every open property, whoever owns it", [](TitleDeedListFilter&) {}, open},
        {"block 12 as a beginning: 12, 12A, 120", [](TitleDeedListFilter& f) { f.ADA = "12"; }, open},
        {"block 12 as typed", [](TitleDeedListFilter& f) { f.ADA = "12"; f.prefix = false; }, {1, 3, 5, 6, 11, 12}},
        {"block 12A", [](TitleDeedListFilter& f) { f.ADA = "12A"; }, {4}},
        {"map sheet P2 and page 1", [](TitleDeedListFilter& f) { f.PAFTA = "P2"; f.SAYFA = "1"; }, {7, 8, 9, 13}},
        {"neighbourhood 2", [](TitleDeedListFilter& f) { f.MKOD = 2; }, {3, 8}},
        {"parcel and volume", [](TitleDeedListFilter& f) { f.PARSEL = "7"; f.CILT = "3"; f.MKOD = 4; }, {4}},
    };
    for (const Case& k : cases) {
        TitleDeedListFilter f;
        k.set(f);
        EXPECT_EQ(numberSet(c(), titleDeedListStatement(f)), k.listed) << k.name;
    }
    // Names: a person's, an organisation's institution, none without a person; "/" for empty
    // door and flat, nothing when either is null.
    c().exec("UPDATE ZERPA SET KAPI='', DAIRE='' WHERE EMHARNO=1");
    c().exec("UPDATE ZERPA SET DAIRE=NULL WHERE EMHARNO=4");
    QMap<qint64, QPair<QString, QVariant>> seen;
    forEachListRow(c(), titleDeedListStatement({}), [&seen](const ListRow& r) {
        seen.insert(r.integer("EMHARNO"),
                    {titleDeedName(r.text("TUR"), r.text("ADI"), r.text("SOYADI"), r.text("KURUM")), r.value("KD")});
    });
    EXPECT_EQ(seen[1].first, "AHMET YILMAZ");
    EXPECT_EQ(seen[3].first, "ÇINAR LTD");
    EXPECT_EQ(seen[6].first, "");
    EXPECT_EQ(seen[1].second.toString(), "/");
    EXPECT_TRUE(seen[4].second.isNull());
    EXPECT_EQ(seen[3].second.toString(), "5/2");
}

TEST_F(PropertyLists, RowsWithoutAValueInKapaliAreOpenForTheListsThatSaySo)
{
    property_list_fixture::allowEmptyKapali(c());
    c().exec("UPDATE ZERPA SET KAPALI=NULL WHERE EMHARNO IN (1, 7)");
    BuildingListFilter b;
    b.source = BuildingListFilter::Source::Properties;
    EXPECT_TRUE(numberSet(c(), buildingListStatement(b)).contains(1));
    EXPECT_TRUE(numberSet(c(), plotListStatement({})).contains(7));
    EXPECT_TRUE(numberSet(c(), titleDeedListStatement({})).contains(7));
}

TEST_F(PropertyLists, AStreamedPrintGivesTheSamePagesOneAtATimeAndCanBeStopped)
{
    // Enough open plots for several pages.
    for (qint64 n = 100; n < 700; ++n) add(land("2", n));
    const TQRTAPULIST layout({"TEST BELEDİYESİ", "ZEMO", {}, QDate(2024, 3, 5)}, "2024");
    const ListStatement s = titleDeedListStatement({});
    const report::PageModel whole = layout.render(c(), s);
    ASSERT_GT(whole.pages.size(), 3);

    QList<QStringList> streamed;
    int biggest = 0;
    const StreamedList done = streamPrintedList(layout.list(), c(), s, [&](const report::PageModel& page, int number) {
        // The model handed over holds that one page only.
        biggest = std::max(biggest, int(page.pages.size()));
        EXPECT_EQ(number, streamed.size() + 1);
        streamed << page.texts(0);
    });
    ASSERT_TRUE(done.finished);
    ASSERT_TRUE(done.streamed);
    EXPECT_EQ(done.rows, 611);
    EXPECT_EQ(biggest, 1);
    ASSERT_EQ(streamed.size(), whole.pages.size());
    for (int i = 0; i < streamed.size(); ++i) EXPECT_EQ(streamed[i], whole.texts(i)) << "page " << i + 1;

    // Stopped while the rows are read: not finished, and the pages after the stop never come.
    int pages = 0;
    QList<qint64> told;
    const StreamedList stopped = streamPrintedList(
        layout.list(), c(), s, [&](const report::PageModel&, int) { ++pages; }, {},
        [&told](qint64 rows) {
            told << rows;
            return rows < 250;
        });
    EXPECT_FALSE(stopped.finished);
    EXPECT_EQ(told, QList<qint64>{250});
    EXPECT_LT(pages, whole.pages.size());
}

TEST(ListWords, CodesShowAsTheirWordsAndAnythingElseAsStored)
{
    EXPECT_EQ(kindWord("1"), "Bina");
    EXPECT_EQ(kindWord("2"), "Arsa");
    EXPECT_EQ(kindWord("3"), "Arazi");
    EXPECT_EQ(kindWord("7"), "7");
    EXPECT_EQ(exemptionWord("D"), "Daimi");
    EXPECT_EQ(exemptionWord("S"), "Süreli");
    EXPECT_EQ(exemptionWord("Y"), "Yok");
    EXPECT_EQ(exemptionWord("X"), "X");
    EXPECT_EQ(presenceWord("V"), "Var");
    EXPECT_EQ(presenceWord(""), "Yok");
    EXPECT_EQ(countText(0), "0");
    EXPECT_EQ(countText(1234567), "1.234.567");
    EXPECT_EQ(areaText(1234.5), "1.234,50");
    EXPECT_EQ(areaText(QVariant()), "");
}

} // namespace
