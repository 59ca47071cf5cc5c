// The read-only property views without their windows: the property of a declaration row, the
// changed-owner list, the co-owners of a title-deed entry and the parcel search with its pages.

#include "property/property_views.h"
#include "property/tqrpaflist.h"
#include "property_view_fixture.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

using namespace property;
using namespace property_view_fixture;

// Runs the query functions behind the read-only views directly on a fresh database and reads the
// returned rows by column name. A test writes properties with add and declarations with declare,
// asks one query, and compares numbers, names and amounts. The parcel filter is tested in two
// stages: first as SQL text with its parameters, which needs no database, then by the rows it
// finds, alone and page by page. The closing test sends found rows through the printed list and
// reads the resulting page model back by field name.
class PropertyViews : public ViewTest {};

// Keeps the order of the rows, so comparing the result with a QList checks the sorting as well.
// The co-owner test turns it into a set, because there membership is what counts.
QList<qint64> numbers(const QList<ListedRow>& rows)
{
    QList<qint64> n;
    for (const ListedRow& r : rows) n << r.integer("EMHARNO");
    return n;
}

TEST_F(PropertyViews, DeclaredPropertyJoinsExemptionAndShare)
{
    // No property row is added, so what is read comes from the declaration: MBASYIL '2021' and
    // MSUR 3 give the exemption text, HISNIS1 and HISNIS2 give the share. The 2023 row would make
    // two results if the year were ignored.
    declare(c(), 1, 1, 501, 2023);
    declare(c(), 1, 2, 501, 2024);
    const QList<ListedRow> rows = declaredProperty(c(), 1, "1", 501, 2024);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].text("MUAF"), QStringLiteral("2021  -  3"));
    EXPECT_EQ(rows[0].text("HIS"), QStringLiteral("1 / 2"));
    EXPECT_EQ(rows[0].text("MAHALLE"), QStringLiteral("CUMHURİYET"));
    // Kind, number and year must all match.
    EXPECT_TRUE(declaredProperty(c(), 1, "2", 501, 2024).isEmpty());
    EXPECT_TRUE(declaredProperty(c(), 1, "1", 501, 2022).isEmpty());
    // The other engines' text joins.
    EXPECT_TRUE(declaredPropertyStatement(db::DbType::SqlServer).contains("E.MBASYIL + '  -  ' + CAST(E.MSUR AS VARCHAR) MUAF"));
    // In Firebird || turns the number E.MSUR into text by itself. SQL Server's + would attempt an
    // addition, hence the CAST in its variant.
    EXPECT_TRUE(declaredPropertyStatement(db::DbType::Firebird).contains("E.MBASYIL || '  -  ' || E.MSUR MUAF"));
}

TEST_F(PropertyViews, ChangedOwnerListShowsOnlyPropertiesNowOfAnother)
{
    add(c(), {.MUKNO = 1, .EMTUR = "1", .EMHARNO = 501});   // still his
    add(c(), {.MUKNO = 2, .EMTUR = "1", .EMHARNO = 502});   // moved to taxpayer 2
    declare(c(), 1, 1, 501, 2023);
    declare(c(), 1, 2, 502, 2022, 0, 0, 100);
    declare(c(), 1, 3, 502, 2023, 0, 0, 200);
    declare(c(), 1, 4, 503, 2023);                           // property deleted since
    const QList<ListedRow> byYear = changedOwnerRows(c(), 1, true);
    // Of the four declarations the two of 502 remain. Property 501 still belongs to taxpayer 1,
    // and 503 has no property row that could name a present owner.
    ASSERT_EQ(byYear.size(), 2);
    EXPECT_EQ(byYear[0].integer("YIL"), 2022);
    EXPECT_EQ(byYear[1].integer("YIL"), 2023);
    EXPECT_EQ(byYear[0].integer("MUKNO"), 2);
    // The name belongs to the present owner, taxpayer 2, not to taxpayer 1 who made the
    // declaration.
    EXPECT_EQ(personName(byYear[0]), QStringLiteral("ÇINAR LTD"));
    // Money counts in ten-thousandths, so the 200 that declare writes to BEYAN is 2000000 units.
    EXPECT_EQ(byYear[1].amount("BEYAN"), Money::fromUnits(2000000));
    // Without the per-declaration flag rows are grouped by property and year. The years 2022 and
    // 2023 therefore stay two rows, but a grouped row carries no amount.
    const QList<ListedRow> grouped = changedOwnerRows(c(), 1, false);
    EXPECT_EQ(grouped.size(), 2);
    EXPECT_TRUE(grouped[0].isNull("BEYAN"));
    // A taxpayer whose properties are all still his own has nothing listed.
    EXPECT_TRUE(changedOwnerRows(c(), 2, true).isEmpty());
}

TEST_F(PropertyViews, CoOwnersMatchExactlyOnTheFiveTexts)
{
    // Initialisers named this way must follow the member order of Property, otherwise the call
    // does not compile. The rows below share PAFTA, PARSEL and SAYFA and differ in ADA or CILT.
    add(c(), {.MUKNO = 1, .EMHARNO = 501, .PAFTA = "P", .ADA = "12", .PARSEL = "3", .CILT = "", .SAYFA = "9"});
    add(c(), {.MUKNO = 2, .EMHARNO = 502, .KAPALI = "E", .PAFTA = "P", .ADA = "12", .PARSEL = "3", .CILT = "",
              .SAYFA = "9"});                                       // closed: listed too
    add(c(), {.MUKNO = 2, .EMHARNO = 503, .PAFTA = "P", .ADA = "12", .PARSEL = "3", .SAYFA = "9"});   // CILT NULL
    add(c(), {.MUKNO = 2, .EMHARNO = 504, .PAFTA = "P", .ADA = "120", .PARSEL = "3", .CILT = "", .SAYFA = "9"});
    add(c(), {.MUKNO = 2, .EMHARNO = 505, .PAFTA = "P", .ADA = "12", .PARSEL = "3", .CILT = "1", .SAYFA = "9"});
    add(c(), {.MUKNO = 2, .EMHARNO = 506, .PAFTA = "P", .ADA = "12", .PARSEL = "3", .CILT = "1", .SAYFA = "9"});
    // An empty text written as such (a bound empty text may reach the engine as NULL).
    c().exec("UPDATE ZERPA SET CILT='' WHERE EMHARNO IN (501, 502, 504)");
    // Guards the test data: 503 alone must hold NULL, or the cases with an empty volume would not
    // show that '' and NULL are kept apart.
    ASSERT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA WHERE CILT IS NULL"), 1);

    struct Case {
        DeedEntry entry;
        QSet<qint64> found;
    };
    // The texts stand in the order PAFTA, ADA, PARSEL, CILT, SAYFA. Whole texts are compared:
    // block "1" finds neither 12 nor 120, and block "12" does not bring in 504, whose block is
    // 120.
    const Case cases[] = {
        {{"P", "12", "3", "", "9"}, {501, 502}},
        {{"P", "12", "3", "1", "9"}, {505, 506}},
        {{"P", "120", "3", "", "9"}, {504}},
        {{"P", "1", "3", "", "9"}, {}},
        {{"", "12", "3", "", "9"}, {}},
        {{"P", "12", "3", "", "99"}, {}},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE((cs.entry.ADA + "/" + cs.entry.CILT + "/" + cs.entry.SAYFA).toStdString());
        const QList<qint64> n = numbers(coOwners(c(), cs.entry));
        EXPECT_EQ(QSet<qint64>(n.cbegin(), n.cend()), cs.found);
    }
    // An empty text goes into the statement as the literal '' instead of a parameter, so five
    // conditions carry four parameters and do not depend on how an empty bound text reaches the
    // engine.
    const Statement s = coOwnerStatement({"P", "12", "3", "", "9"});
    EXPECT_TRUE(s.sql.endsWith("WHERE PAFTA=:PF AND ADA=:AD AND PARSEL=:PAR AND CILT='' AND SAYFA=:SAY")) << s.sql.toStdString();
    EXPECT_EQ(s.params.size(), 4);
}

// Needs no database and so does not use the fixture: the condition is built from the filter and
// the engine type alone.
TEST(ParcelSearchStatement, ConditionsInTheWindowsOrder)
{
    struct Case {
        ParcelFilter filter;
        QString where;
        QStringList params;   // name=value in order
    };
    ParcelFilter land;
    land.kindIndex = 3;
    land.stateIndex = 2;
    ParcelFilter everything;
    everything.kindIndex = 1;
    everything.MKOD = 2;
    everything.CKOD = 20;
    everything.PAFTA = "P";
    everything.ADA = "12";
    everything.PARSEL = "3";
    everything.CILT = "C";
    everything.SAYFA = "S";
    everything.stateIndex = 1;
    ParcelFilter exact;
    exact.ADA = "12";
    exact.within = false;
    ParcelFilter streetWithoutQuarter;
    streetWithoutQuarter.CKOD = 20;
    ParcelFilter none;
    // The filters are copied into the table, so they have to be filled before this point.
    const Case cases[] = {
        {land, "WHERE E.EMTUR=:EK AND KAPALI='E'", {"EK=3"}},
        {everything,
         "WHERE E.EMTUR=:EK AND E.MKOD=:MK AND E.CKOD=:CK AND PAFTA STARTING WITH :PF AND ADA STARTING WITH :AD"
         " AND PARSEL STARTING WITH :PAR AND CILT STARTING WITH :CL AND SAYFA STARTING WITH :SAY AND KAPALI<>'E'",
         {"EK=1", "MK=2", "CK=20", "PF=P", "AD=12", "PAR=3", "CL=C", "SAY=S"}},
        {exact, "WHERE ADA=:AD", {"AD=12"}},
        {streetWithoutQuarter, "", {}},
        {none, "", {}},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.where.toStdString());
        const Statement s = parcelSearchCondition(db::DbType::Firebird, cs.filter);
        EXPECT_EQ(s.sql, cs.where);
        QStringList params;
        // Names are compared together with values, which also fixes the order in which the
        // parameters are bound.
        for (const auto& [name, value] : s.params) params << name + "=" + value.toString();
        EXPECT_EQ(params, cs.params);
    }
    EXPECT_FALSE(none.hasCriterion());
    // A street without its neighbourhood adds no condition, so it must not count as a criterion
    // either. Otherwise a search could run with an empty WHERE.
    EXPECT_FALSE(streetWithoutQuarter.hasCriterion());
    EXPECT_TRUE(land.hasCriterion());

    // The other engines match the beginning literally with an escaped LIKE.
    ParcelFilter wild;
    // The block holds both LIKE wildcards. They come out as \% and \_, and the one unescaped % at
    // the end does the prefix match.
    wild.ADA = "1%_";
    const Statement s = parcelSearchCondition(db::DbType::SqlServer, wild);
    EXPECT_EQ(s.sql, QStringLiteral("WHERE ADA LIKE :AD ESCAPE '\\'"));
    EXPECT_EQ(s.params[0].second.toString(), QStringLiteral("1\\%\\_%"));
}

TEST_F(PropertyViews, ParcelSearchFindsBlocksByTheirBeginningOnlyWithinSearch)
{
    add(c(), {.MUKNO = 1, .EMTUR = "1", .EMHARNO = 501, .ADA = "12", .PARSEL = "1"});
    add(c(), {.MUKNO = 1, .EMTUR = "3", .EMHARNO = 502, .ADA = "120", .PARSEL = "1"});
    add(c(), {.MUKNO = 2, .EMTUR = "3", .EMHARNO = 503, .KAPALI = "E", .ADA = "12A", .PARSEL = "2"});
    add(c(), {.MUKNO = 2, .EMTUR = "2", .EMHARNO = 504, .ADA = "112", .PARSEL = "1"});
    add(c(), {.MUKNO = 2, .EMTUR = "2", .EMHARNO = 505, .ADA = "1%", .PARSEL = "1"});

    struct Case {
        QString ada;
        bool within;
        int kind;
        int state;
        QList<qint64> found;
    };
    // "12" finds 12, 120 and 12A but not 112, which merely contains it. State 1 keeps open rows,
    // state 2 closed ones, 0 both. Read as a wildcard, "1%" would match all five blocks.
    const Case cases[] = {
        {"12", true, 0, 0, {501, 502, 503}},
        {"12", false, 0, 0, {501}},
        {"12", true, 3, 0, {502, 503}},
        {"12", true, 3, 2, {503}},
        {"12", true, 0, 1, {501, 502}},
        {"1%", true, 0, 0, {505}},      // "%" is a letter here
        {"", true, 3, 2, {503}},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.ada.toStdString() + (cs.within ? " within" : " exact"));
        ParcelFilter f;
        f.ADA = cs.ada;
        f.within = cs.within;
        f.kindIndex = cs.kind;
        f.stateIndex = cs.state;
        EXPECT_EQ(numbers(parcelSearch(c(), f, 0, 50)), cs.found);
    }
    // The owner's name and the neighbourhood come with the row.
    ParcelFilter f;
    f.ADA = "112";
    const ListedRow row = parcelSearch(c(), f, 0, 50).first();
    EXPECT_EQ(personName(row), QStringLiteral("ÇINAR LTD"));
    EXPECT_EQ(row.text("MAHALLE"), QStringLiteral("CUMHURİYET"));
    EXPECT_EQ(closedWord(row.text("KAPALI")), QStringLiteral("Açık"));
    // Without a filter nothing is read.
    EXPECT_TRUE(parcelSearch(c(), ParcelFilter{}, 0, 50).isEmpty());
}

TEST_F(PropertyViews, ParcelSearchPagesFollowEachOther)
{
    // The numbers fall from 993 to 839 as the rows are inserted, so ascending pages must come from
    // the query's sorting. Each third row is of kind 2, which leaves 16 of 23 for kind 1.
    for (int i = 1; i <= 23; ++i)
        add(c(), {.MUKNO = 1 + i % 2, .EMTUR = i % 3 == 0 ? "2" : "1", .EMHARNO = 1000 - i * 7,
                  .MKOD = i % 2 ? 1 : 2, .CKOD = i % 2 ? 11 : 20, .ADA = QString("5%1").arg(i)});
    for (bool byText : {true, false}) {
        SCOPED_TRACE(byText);
        ParcelFilter f;
        if (byText) f.ADA = "5";
        else f.kindIndex = 1;
        QList<qint64> all;
        qint64 after = 0;
        int pages = 0;
        for (;;) {
            const QList<ListedRow> page = parcelSearch(c(), f, after, 5);
            ++pages;
            all += numbers(page);
            // A short page ends the walk: 23 rows come as 5, 5, 5, 5 and 3. The test must stand
            // before last(), which may not be called on an empty page.
            if (page.size() < 5) break;
            // The next page starts after this number, so paging works only while rows are sorted
            // by EMHARNO and the number is unique.
            after = page.last().integer("EMHARNO");
        }
        QList<qint64> sorted = all;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(all, sorted);
        // Equal sizes mean no row came twice; the expected count below shows that none was skipped
        // between pages.
        EXPECT_EQ(QSet<qint64>(all.cbegin(), all.cend()).size(), all.size());
        EXPECT_EQ(all.size(), byText ? 23 : 16);
        EXPECT_EQ(parcelSearchAll(c(), f).size(), all.size());
    }
    // The street is asked only inside its neighbourhood.
    ParcelFilter street;
    street.MKOD = 2;
    street.CKOD = 20;
    // The even values of i up to 22 were given neighbourhood 2 and street 20, which makes eleven.
    EXPECT_EQ(parcelSearch(c(), street, 0, 50).size(), 11);
}

TEST_F(PropertyViews, PrintedParcelListNumbersItsRows)
{
    add(c(), {.MUKNO = 1, .EMHARNO = 501, .ADA = "12", .PARSEL = "1"});
    add(c(), {.MUKNO = 2, .EMHARNO = 502, .ADA = "12", .PARSEL = "2"});
    ParcelFilter f;
    f.ADA = "12";
    report::HeaderInfo header;
    header.institution = "ÖRNEK BELEDİYESİ";
    const report::PageModel model = TQRPAFLIST(header).render(parcelSearchAll(c(), f));
    ASSERT_EQ(model.pages.size(), 1);
    const auto numbersPrinted = model.named(0, "SIRA");
    ASSERT_EQ(numbersPrinted.size(), 2);
    // The row number is made while printing, from the position in the list; it is unrelated to
    // EMHARNO.
    EXPECT_EQ(numbersPrinted[0].text, QStringLiteral("1"));
    EXPECT_EQ(numbersPrinted[1].text, QStringLiteral("2"));
    EXPECT_EQ(model.named(0, "ADSOY")[1].text, QStringLiteral("ÇINAR LTD"));
    EXPECT_EQ(model.named(0, "YUZOLC")[0].text, QStringLiteral("100"));
    EXPECT_EQ(model.named(0, "QRBASLIK")[0].text, QStringLiteral("PAFTA  LİSTESİ"));
    EXPECT_EQ(model.named(0, "QRKURUM")[0].text, QStringLiteral("ÖRNEK BELEDİYESİ"));
}

} // namespace
