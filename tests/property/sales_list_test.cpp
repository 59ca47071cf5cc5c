// The sales list: its statement by database type, month, kind and order; the lines with the
// parties' names; and the reversal of each kind of sale, which undoes exactly what it deletes or
// refuses with nothing changed.

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "property/property_list_checks.h"
#include "property/sales.h"
#include "property/sales_list.h"
#include "property/sales_share.h"
#include "sales_fixture.h"
#include "shell/global_settings.h"
#include "shell/undm.h"
#include "support/test_database.h"

#include <algorithm>
#include <tuple>

#include <gtest/gtest.h>

namespace {

using namespace property;
using namespace sales_fixture;

// Builds the expected SQL from four pieces (head, middle, group, tail), so a case spells out just
// its WHERE and ORDER BY. No database is opened: salesListStatement is judged by its text and its
// parameters alone.
TEST(SalesListStatement, ByDatabaseTypeMonthKindAndOrder)
{
    const QString head = "SELECT SATFISNO,ISTUR,SMUKNO,ISLTAR,YEVNO,AMUKNO FROM SATIS S";
    // Repeats the select list column for column. SATIS holds a row per property sold, so this
    // grouping turns a sale of two properties to one buyer into one line, while two buyers still
    // give two.
    const QString group = " GROUP BY SATFISNO,ISTUR,SMUKNO,ISLTAR,YEVNO,AMUKNO";
    // middle is the WHERE clause with its leading space, or empty when nothing is filtered; params
    // are listed in the order in which their placeholders appear in the text.
    struct Case {
        db::DbType type;
        int month;
        std::optional<SaleKind> kind;
        SalesOrder order;
        QString middle;
        QString tail;
        db::Params params;
    };
    // Month 0 and an empty kind both mean no filter, so the first case has no WHERE at all. With
    // month 12 and Demolished the two conditions are joined by AND and bind AA=12, then IT="Y".
    // The month function depends on the type: MONTH() for SqlServer, EXTRACT for Firebird and
    // Oracle.
    const QList<Case> cases = {
        {db::DbType::Firebird, 0, std::nullopt, SalesOrder::SaleNo, "", " ORDER BY SATFISNO,AMUKNO", {}},
        {db::DbType::Firebird, 3, std::nullopt, SalesOrder::Seller, " WHERE EXTRACT(MONTH FROM ISLTAR)=:AA",
         " ORDER BY SMUKNO,SATFISNO,AMUKNO", {{"AA", 3}}},
        {db::DbType::Firebird, 0, SaleKind::Gift, SalesOrder::Buyer, " WHERE ISTUR=:IT", " ORDER BY AMUKNO,SATFISNO",
         {{"IT", "H"}}},
        {db::DbType::Firebird, 12, SaleKind::Demolished, SalesOrder::SaleNo,
         " WHERE EXTRACT(MONTH FROM ISLTAR)=:AA AND ISTUR=:IT", " ORDER BY SATFISNO,AMUKNO", {{"AA", 12}, {"IT", "Y"}}},
        {db::DbType::SqlServer, 1, SaleKind::Other, SalesOrder::SaleNo, " WHERE MONTH(ISLTAR)=:AA AND ISTUR=:IT",
         " ORDER BY SATFISNO,AMUKNO", {{"AA", 1}, {"IT", "D"}}},
        // Oracle gets a month filter of its own instead of none.
        {db::DbType::Oracle, 7, std::nullopt, SalesOrder::SaleNo, " WHERE EXTRACT(MONTH FROM ISLTAR)=:AA",
         " ORDER BY SATFISNO,AMUKNO", {{"AA", 7}}},
        {db::DbType::SqlServer, 8, SaleKind::Inheritance, SalesOrder::Seller, " WHERE MONTH(ISLTAR)=:AA AND ISTUR=:IT",
         " ORDER BY SMUKNO,SATFISNO,AMUKNO", {{"AA", 8}, {"IT", "V"}}},
    };
    for (const Case& k : cases) {
        // Names the failing case by database type and month, since the assertions in the loop are
        // the same for each case.
        SCOPED_TRACE((db::dbTypeCode(k.type) + " " + QString::number(k.month)).toStdString());
        SalesFilter f;
        f.month = k.month;
        f.kind = k.kind;
        f.order = k.order;
        const SalesStatement s = salesListStatement(k.type, f);
        EXPECT_EQ(s.sql, head + k.middle + group + k.tail);
        // Must be fatal: the loop below indexes s.params by the expected count and would run past
        // the end of a shorter list.
        ASSERT_EQ(s.params.size(), k.params.size());
        for (int i = 0; i < k.params.size(); ++i) {
            EXPECT_EQ(s.params[i].first, k.params[i].first);
            // Compared as text, so the test fixes the bound value but not whether the QVariant
            // holds a number or a string.
            EXPECT_EQ(s.params[i].second.toString(), k.params[i].second.toString());
        }
    }
}

// Gives each test a fresh database with the reference rows already in it. Tests of the list write
// SATIS rows directly through addSaleRow; tests of the reversal record a real sale first, because
// a reversal also needs the property rows that the sale touched.
class SalesList : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come first: c() hands out the connection that dm holds, and the next line already
        // uses it.
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        addSaleReferenceRows(c());
        settings.ETANIM.IZL = "E";
    }
    db::Connection& c() { return dm.main(); }

    // Writes one SATIS row and no ZERPA row, which is enough for reading the list but not for
    // reversing the sale. Calling it again with the same number, kind, date, seller and buyer but
    // another property adds a row to the same line. YEVNO is made from the number, so sale 12 gets
    // "Y12".
    void addSaleRow(qint64 no, const char* kind, const QDate& date, qint64 seller, qint64 buyer, qint64 property,
                    const char* propertyKind = "2", const char* note = "TAM SATIŞ")
    {
        c().exec("INSERT INTO SATIS (SATFISNO,ISTUR,YEVNO,ISLTAR,SMUKNO,AMUKNO,ACIK,EMTUR,EMHARNO)"
                 " VALUES (:S,:I,:Y,:T,:SM,:AM,:AC,:ET,:EH)",
                 {{"S", no}, {"I", kind}, {"Y", "Y" + QString::number(no)}, {"T", date}, {"SM", seller}, {"AM", buyer},
                  {"AC", note}, {"ET", propertyKind}, {"EH", property}});
    }
    // Finds a line in the unfiltered list by sale number and buyer; the number alone is not
    // enough, as a share sale has a line for each buyer. Pass buyer 0 for a demolition.
    SalesLine lineOf(qint64 SATFISNO, qint64 buyer)
    {
        SalesFilter all;
        for (const SalesLine& l : readSalesList(c(), all))
            if (l.SATFISNO == SATFISNO && l.AMUKNO == buyer) return l;
        // ADD_FAILURE instead of ASSERT or FAIL, which return without a value and so cannot be
        // used in a function that returns a line. The test goes on with a default line after this.
        ADD_FAILURE() << "no line " << SATFISNO << "/" << buyer;
        return {};
    }
    // For tests that need just the problem code; the test that also checks the refusal's message
    // calls undoSale itself.
    ReversalProblem reverse(const SalesLine& line) { return reverseSale(c(), line, settings, kNow); }

    // The lines as text; lines of one sale number (the buyers of a share sale) may come in
    // either order, so they are sorted within the number.
    static QString text(const QList<SalesLine>& lines)
    {
        QStringList t;
        for (const SalesLine& l : lines)
            t << QString("%1 %2 %3>%4 %5/%6").arg(l.SATFISNO).arg(l.ISTUR).arg(l.SMUKNO).arg(l.AMUKNO).arg(l.sellerName, l.buyerName);
        // An insertion sort that swaps neighbours only while they share a sale number, so the
        // order of the sales themselves stays visible to the test. lines is not reordered along
        // with t, which does no harm: swaps stay inside a run of equal numbers, where
        // lines[j].SATFISNO is the same at each position.
        for (int i = 1; i < t.size(); ++i)
            for (int j = i; j > 0 && lines[j - 1].SATFISNO == lines[j].SATFISNO && t[j - 1] > t[j]; --j) t.swapItemsAt(j - 1, j);
        return t.join(", ");
    }

    // c() is valid only once SetUp has given dm its connection.
    shell::TDM dm;
    shell::GlobalSettings settings;
};

// Six rows make five lines, because the two rows of sale 10 differ only in their property. The
// names come from the reference rows that SetUp added.
TEST_F(SalesList, LinesByMonthOfAnyYearAndKindWithTheNames)
{
    addSaleRow(10, "S", QDate(2024, 3, 1), 1, 2, 1);
    addSaleRow(10, "S", QDate(2024, 3, 1), 1, 2, 2);          // the same sale: one line
    addSaleRow(11, "H", QDate(2019, 3, 30), 2, 1, 3);         // March of another year
    addSaleRow(12, "Y", QDate(2024, 4, 1), 1, 0, 4);          // a demolition: buyer 0
    addSaleRow(13, "S", QDate(2024, 3, 9), 3, 2, 1005, "1", "HİSSELİ SATIŞ");
    addSaleRow(13, "S", QDate(2024, 3, 9), 3, 4, 1006, "1", "HİSSELİ SATIŞ");   // second buyer: second line

    // The month is matched without the year, so sale 11 of March 2019 is listed beside the sales
    // of March 2024, and sale 12 of April is left out.
    SalesFilter march;
    march.month = 3;
    EXPECT_EQ(text(readSalesList(c(), march)),
              "10 S 1>2 AHMET YILMAZ/ÇINAR LTD, 11 H 2>1 ÇINAR LTD/AHMET YILMAZ, "
              "13 S 3>2 MEHMET DEMİR/ÇINAR LTD, 13 S 3>4 MEHMET DEMİR/AYŞE KAYA");
    // Adds the kind to the month filter already set; of the March lines only gift 11 remains.
    march.kind = SaleKind::Gift;
    EXPECT_EQ(text(readSalesList(c(), march)), "11 H 2>1 ÇINAR LTD/AHMET YILMAZ");

    SalesFilter demolitions;
    demolitions.kind = SaleKind::Demolished;
    // Buyer 0 has no taxpayer behind it, yet the line must still be listed, with an empty buyer
    // name after the slash. A join that demanded a buyer would lose it.
    EXPECT_EQ(text(readSalesList(c(), demolitions)), "12 Y 1>0 AHMET YILMAZ/");

    SalesFilter bySeller;
    bySeller.order = SalesOrder::Seller;
    bySeller.month = 4;
    EXPECT_EQ(text(readSalesList(c(), bySeller)), "12 Y 1>0 AHMET YILMAZ/");
    SalesFilter byBuyer;
    byBuyer.order = SalesOrder::Buyer;
    const QList<SalesLine> all = readSalesList(c(), byBuyer);
    // Fatal, because first() and last() below need a list that is not empty.
    ASSERT_EQ(all.size(), 5);
    // By buyer the numbers run 0, 1, 2, 2, 4, so the demolition comes first and the second buyer
    // of sale 13 last.
    EXPECT_EQ(all.first().AMUKNO, 0);
    EXPECT_EQ(all.last().AMUKNO, 4);
    EXPECT_EQ(all.first().YEVNO, "Y12");
    EXPECT_EQ(all.first().ISLTAR, QDate(2024, 4, 1));
    EXPECT_EQ(saleLineKindText("V"), "Veraset");
    // An unknown kind letter gives an empty text rather than an error.
    EXPECT_EQ(saleLineKindText("Q"), "");
}

// Reads the list twice, once whole through the grouped statement and once page by page, and
// demands the same lines in the same order. A page boundary that dropped or repeated a line of a
// shared key would show up as a difference.
TEST_F(SalesList, PagesOfAnySizeReadEveryLineOnceInTheListsOrder)
{
    // Sales whose sellers and buyers repeat across sale numbers, share sales with two buyers,
    // sales of two properties, demolitions (buyer 0), over two months.
    for (int no = 1; no <= 23; ++no) {
        // Odd numbers fall in March and even ones in April. The day is 1 + no % 28, so it never
        // exceeds 28 and is valid in either month.
        const QDate date(2024, no % 2 ? 3 : 4, 1 + no % 28);
        const char* kind = no % 5 == 0 ? "Y" : no % 7 == 0 ? "H" : "S";
        // Sellers run 4, 3, 2, 1 and start again: sale 6 gives 1 + 42 % 4 = 3. Each seller
        // therefore has several sales, and the seller alone cannot mark where a page ended.
        const qint64 seller = 1 + (no * 7) % 4;
        const qint64 buyer = no % 5 == 0 ? 0 : 1 + (no * 3) % 4;
        addSaleRow(no, kind, date, seller, buyer, 100 + no);
        if (no % 4 == 1) addSaleRow(no, kind, date, seller, buyer, 200 + no);                  // one line
        // The second buyer, 1 + buyer % 4, always differs from the first, so the row makes a new
        // line: sale 2 has buyer 3 and gets buyer 4. Sale 20 would match too, but it is a
        // demolition without a buyer. That leaves sales 2, 8 and 14.
        if (no % 6 == 2 && buyer != 0) addSaleRow(no, kind, date, seller, 1 + buyer % 4, 300 + no);   // second buyer
    }
    // The four fields that tell one line from another here, so that a difference between the two
    // readings prints readable text.
    const auto key = [](const SalesLine& l) {
        return QString("%1/%2/%3/%4").arg(l.SATFISNO).arg(l.ISTUR).arg(l.SMUKNO).arg(l.AMUKNO);
    };
    for (SalesOrder order : {SalesOrder::SaleNo, SalesOrder::Seller, SalesOrder::Buyer})
        for (int month : {0, 3}) {
            SalesFilter f;
            f.order = order;
            f.month = month;
            // The lines as one grouped statement reads them, in the list's order: its key, then
            // sale number and buyer.
            QList<SalesLine> whole;
            const SalesStatement s = salesListStatement(db::DbType::Firebird, f);
            auto q = c().prepare(s.sql);
            q.bind(s.params).exec();
            while (q.next()) {
                SalesLine l;
                l.SATFISNO = q.value("SATFISNO").toLongLong();
                l.ISTUR = q.value("ISTUR").toString();
                l.SMUKNO = q.value("SMUKNO").toLongLong();
                l.AMUKNO = q.value("AMUKNO").toLongLong();
                whole.append(l);
            }
            // For the order by sale number the leading value is a constant 0, so the tuple
            // compares by sale number and then buyer. For the other orders seller or buyer leads,
            // and the remaining ties are settled the same way.
            const auto sortKey = [order](const SalesLine& l) {
                const qint64 lead = order == SalesOrder::Seller ? l.SMUKNO : order == SalesOrder::Buyer ? l.AMUKNO : 0;
                return std::make_tuple(lead, l.SATFISNO, l.AMUKNO);
            };
            std::stable_sort(whole.begin(), whole.end(),
                             [&](const SalesLine& a, const SalesLine& b) { return sortKey(a) < sortKey(b); });
            QStringList expected;
            for (const SalesLine& l : whole) expected << key(l);
            // Keeps the comparison from passing on an empty or tiny list. Without a month there
            // are 26 lines (23 sales and three second buyers); March has the 12 odd-numbered
            // sales.
            ASSERT_GT(expected.size(), 10);
            // Small pages put boundaries at many different spots, also beside sales with two rows
            // or two buyers; 500 is more than the table holds, so the whole list fits in one page.
            for (int rows : {1, 2, 3, 500}) {
                SalesListPages pages(f, rows);
                QStringList read;
                int pagesRead = 0;
                // pages keeps its own position between calls, so the loop passes nothing on from
                // one page to the next.
                while (!pages.atEnd()) {
                    const QList<SalesLine> page = pages.next(c());
                    // A page holds the lines of as many SATIS rows as asked for, and the other
                    // rows of its last key (here at most one more: a second buyer).
                    EXPECT_LE(page.size(), rows + 1);
                    for (const SalesLine& l : page) read << key(l);
                    ++pagesRead;
                }
                EXPECT_EQ(read, expected) << int(order) << " " << month << " " << rows;
                if (rows == 1) {
                    // Proves that the list was really read in pieces. A page of one row can carry
                    // two lines at most here, so 26 lines need at least 13 pages.
                    EXPECT_GE(pagesRead, expected.size() / 2) << int(order) << " " << month;
                }
            }
        }
}

// placeOfSale looks ahead of the current position for a sale, and through then reads everything up
// to that place in one call. Afterwards next has to carry on exactly behind it.
TEST_F(SalesList, ASaleFarDownTheListIsReachedInOneReadAndTheListGoesOnAfterIt)
{
    // Seller 1 sells 1..9 and 11..12, seller 2 sells 10 (to two buyers); sale 13 is of April.
    for (int no = 1; no <= 12; ++no) addSaleRow(no, "S", QDate(2024, 3, no), no == 10 ? 2 : 1, 3, 100 + no);
    addSaleRow(10, "S", QDate(2024, 3, 10), 2, 4, 300);
    addSaleRow(13, "S", QDate(2024, 4, 1), 1, 3, 113);
    const auto numbers = [](const QList<SalesLine>& lines) {
        QList<qint64> n;
        // Packs sale and buyer into one number, so 103 and 104 are the two buyers of sale 10. This
        // holds while buyer numbers stay below 10.
        for (const SalesLine& l : lines) n << l.SATFISNO * 10 + l.AMUKNO;
        return n;
    };
    struct Case {
        SalesOrder order;
        QList<qint64> throughTen;   // sale*10+buyer up to sale 10's first line
        QList<qint64> rest;
    };
    // The first page has already taken 13 and 23, so the expected lines start at 33. By sale
    // number both lines of sale 10 share one key and are read together, hence 104 ends throughTen.
    // By buyer, 104 belongs to buyer 4 and sorts behind 113 and 123, so it is left for the rest.
    const Case cases[] = {
        {SalesOrder::SaleNo, {33, 43, 53, 63, 73, 83, 93, 103, 104}, {113, 123}},
        // By seller: seller 1's sales come first, sale 10 after them.
        {SalesOrder::Seller, {33, 43, 53, 63, 73, 83, 93, 113, 123, 103, 104}, {}},
        {SalesOrder::Buyer, {33, 43, 53, 63, 73, 83, 93, 103}, {113, 123, 104}},
    };
    for (const Case& k : cases) {
        SalesFilter march;
        march.month = 3;
        march.order = k.order;
        SalesListPages pages(march, 2);
        const QList<SalesLine> first = pages.next(c());
        ASSERT_EQ(first.size(), 2) << int(k.order);
        // Not in the list (April), or already read: no place.
        EXPECT_FALSE(pages.placeOfSale(c(), 13)) << int(k.order);
        // placeOfSale searches only what is still to be read, unlike placeOfSaleInList. A place
        // behind the position would make through read backwards.
        EXPECT_FALSE(pages.placeOfSale(c(), 1)) << int(k.order);
        const std::optional<QVariantList> place = pages.placeOfSale(c(), 10);
        ASSERT_TRUE(place) << int(k.order);
        // The place itself is included: reading stops after the last line of its key, not before
        // it.
        EXPECT_EQ(numbers(pages.through(c(), *place)), k.throughTen) << int(k.order);
        QList<SalesLine> rest;
        while (!pages.atEnd()) rest += pages.next(c());
        // Shows that through moved the position: a line read twice or skipped at the join would
        // change this list.
        EXPECT_EQ(numbers(rest), k.rest) << int(k.order);
    }
}

// Restarts the list at each sale in turn and reads outward in both directions. The two halves
// together must be the whole list, for each order, with and without a month, and for small and
// large pages.
TEST_F(SalesList, FromAnyLocatedSaleThePagesBeforeAndAfterReadEveryLineOnceInOrder)
{
    // Sellers and buyers repeating across sale numbers, a seller with many sales (1), share
    // sales with two buyers, sales of two properties, demolitions (buyer 0), over two months.
    for (int no = 1; no <= 19; ++no) {
        // Multiples of 3 fall in May and the others in March, so sale 3 is outside the March
        // filter; the check for a sale without a place relies on that.
        const QDate date(2024, no % 3 ? 3 : 5, 1 + no % 28);
        const char* kind = no % 5 == 0 ? "Y" : no % 7 == 0 ? "H" : "S";
        // Multiples of 4 all go to seller 1, which gives one seller a long run of lines that small
        // pages must split.
        const qint64 seller = no % 4 == 0 ? 1 : 1 + (no * 5) % 6;
        const qint64 buyer = no % 5 == 0 ? 0 : 1 + (no * 3) % 5;
        addSaleRow(no, kind, date, seller, buyer, 100 + no);
        if (no % 4 == 1) addSaleRow(no, kind, date, seller, buyer, 200 + no);
        // The first buyer lies between 0 and 5, so 6 + buyer can never equal it and the row is
        // sure to be a line of its own: sale 2 has buyers 2 and 8.
        if (no % 6 == 2) addSaleRow(no, kind, date, seller, 6 + buyer, 300 + no);
    }
    const auto key = [](const SalesLine& l) {
        return QString("%1/%2/%3/%4").arg(l.SATFISNO).arg(l.ISTUR).arg(l.SMUKNO).arg(l.AMUKNO);
    };
    for (SalesOrder order : {SalesOrder::SaleNo, SalesOrder::Seller, SalesOrder::Buyer})
        for (int month : {0, 3}) {
            SalesFilter f;
            f.order = order;
            f.month = month;
            // The list as one grouped statement reads it, sorted by the list's order: its key,
            // then sale number and buyer.
            QList<SalesLine> whole;
            const SalesStatement s = salesListStatement(db::DbType::Firebird, f);
            auto q = c().prepare(s.sql);
            q.bind(s.params).exec();
            while (q.next()) {
                SalesLine l;
                l.SATFISNO = q.value("SATFISNO").toLongLong();
                l.ISTUR = q.value("ISTUR").toString();
                l.SMUKNO = q.value("SMUKNO").toLongLong();
                l.AMUKNO = q.value("AMUKNO").toLongLong();
                whole.append(l);
            }
            const auto sortKey = [order](const SalesLine& l) {
                const qint64 lead = order == SalesOrder::Seller ? l.SMUKNO : order == SalesOrder::Buyer ? l.AMUKNO : 0;
                return std::make_tuple(lead, l.SATFISNO, l.AMUKNO);
            };
            std::stable_sort(whole.begin(), whole.end(),
                             [&](const SalesLine& a, const SalesLine& b) { return sortKey(a) < sortKey(b); });
            QStringList expected;
            for (const SalesLine& l : whole) expected << key(l);
            // There are 22 lines without a month and 16 in March; a shorter list would leave too
            // little to read on both sides of the sales.
            ASSERT_GT(expected.size(), 8);
            // 200 exceeds the number of rows, so one page can hold a whole side; 1 and 2 force
            // many steps in each direction.
            for (int rows : {1, 2, 200})
                for (int first = 0; first < whole.size(); ++first) {
                    const qint64 sale = whole[first].SATFISNO;
                    // Each sale from its first line in the list's order.
                    if (std::any_of(whole.cbegin(), whole.cbegin() + first,
                                    [sale](const SalesLine& l) { return l.SATFISNO == sale; }))
                        continue;
                    SCOPED_TRACE(QString("order %1 month %2 rows %3 sale %4").arg(int(order)).arg(month).arg(rows).arg(sale).toStdString());
                    SalesListPages pages(f, rows);
                    // Searches the whole list under the filter, wherever the pages stand, and must
                    // give the first line of the sale in the current order. With order Buyer the
                    // two lines of a share sale have different places.
                    const std::optional<SalesListPages::Place> place = pages.placeOfSaleInList(c(), sale);
                    ASSERT_TRUE(place);
                    EXPECT_EQ(SalesListPages::compare(*place, pages.placeOf(whole[first])), 0);
                    // Sets both bounds at once: next starts with the line at this place, and
                    // previous ends with the line just before it.
                    pages.restartAt(*place);
                    QStringList after;
                    QStringList before;
                    // Forward first, then backward, then forward again: each direction keeps its
                    // own bound.
                    for (const SalesLine& l : pages.next(c())) after << key(l);
                    ASSERT_FALSE(after.isEmpty());
                    EXPECT_EQ(after.first(), expected[first]);
                    while (!pages.atStart()) {
                        QStringList page;
                        for (const SalesLine& l : pages.previous(c())) page << key(l);
                        // Pages arrive from the place back towards the start, but the lines inside
                        // a page are in list order. Each page is therefore put in front as a
                        // block, without being reversed.
                        before = page + before;
                    }
                    while (!pages.atEnd())
                        for (const SalesLine& l : pages.next(c())) after << key(l);
                    // For the first sale of the list this is empty, so atStart must become true
                    // without a line having been returned.
                    EXPECT_EQ(before, expected.mid(0, first));
                    EXPECT_EQ(after, expected.mid(first));
                    // A page reads its SATIS rows and the other lines of its keys only.
                    if (rows == 200) {
                        // Caps the number of statements when a page can hold everything, so that a
                        // read for each line or key would be noticed even though the lines came
                        // out right.
                        EXPECT_LE(pages.statements(), 6);
                    }
                    // Counts over both directions and the change between them: each line is read
                    // once, none again when the direction turns.
                    EXPECT_EQ(pages.linesRead(), expected.size());
                }
            // A sale outside the filter, or none, has no place; a seller's first line has one.
            SalesListPages pages(f, 2);
            // With the March filter sale 3 exists but is of May; without a month sale 3 would be
            // found, so the number 99, which no sale has, is asked for instead.
            EXPECT_FALSE(pages.placeOfSaleInList(c(), month ? 3 : 99));
            const std::optional<SalesListPages::Place> seller = pages.placeOfSellerInList(c(), 1);
            ASSERT_TRUE(seller);
            const auto firstOfSeller =
                std::find_if(whole.cbegin(), whole.cend(), [](const SalesLine& l) { return l.SMUKNO == 1; });
            ASSERT_NE(firstOfSeller, whole.cend());
            // The seller's place is that of his first line in the current order, not of his lowest
            // sale number: by buyer, it is the line with his lowest buyer.
            EXPECT_EQ(SalesListPages::compare(*seller, pages.placeOf(*firstOfSeller)), 0);
        }
}

// Checks the text of the statement that looks for keys in front of a place, without running it.
// The order is descending so that the row limit keeps the keys nearest the place; ascending, it
// would return the start of the list.
TEST(SalesListStatement, TheBackwardProbeReversesTheKeysetOnEveryDatabaseType)
{
    struct Case {
        db::DbType type;
        SalesOrder order;
        QString sql;
    };
    // For place (7, 40) by seller, earlier means a seller below 7, or seller 7 with a sale below
    // 40. The extra SMUKNO<=:PA0 follows from that and excludes nothing more. The limit of 2 is
    // the page size, written as ROWS, TOP or ROWNUM. Oracle needs the inner select, since ROWNUM
    // is given out before ORDER BY sorts.
    const Case cases[] = {
        {db::DbType::Firebird, SalesOrder::SaleNo,
         "SELECT SATFISNO FROM SATIS S WHERE EXTRACT(MONTH FROM ISLTAR)=:AA AND SATFISNO<:PA0 ORDER BY SATFISNO DESC ROWS 2"},
        {db::DbType::Firebird, SalesOrder::Seller,
         "SELECT SMUKNO,SATFISNO FROM SATIS S WHERE EXTRACT(MONTH FROM ISLTAR)=:AA AND SMUKNO<=:PA0 AND (SMUKNO<:PA1 OR"
         " (SMUKNO=:PA2 AND SATFISNO<:PA3)) ORDER BY SMUKNO DESC,SATFISNO DESC ROWS 2"},
        {db::DbType::SqlServer, SalesOrder::Buyer,
         "SELECT TOP 2 AMUKNO,SATFISNO FROM SATIS S WHERE MONTH(ISLTAR)=:AA AND AMUKNO<=:PA0 AND (AMUKNO<:PA1 OR"
         " (AMUKNO=:PA2 AND SATFISNO<:PA3)) ORDER BY AMUKNO DESC,SATFISNO DESC"},
        {db::DbType::Oracle, SalesOrder::SaleNo,
         "SELECT * FROM (SELECT SATFISNO FROM SATIS S WHERE EXTRACT(MONTH FROM ISLTAR)=:AA AND SATFISNO<:PA0"
         " ORDER BY SATFISNO DESC) WHERE ROWNUM<=2"},
    };
    for (const Case& k : cases) {
        SalesFilter f;
        f.month = 5;
        f.order = k.order;
        const SalesListPages pages(f, 2);
        // A place has one value for each key column: just the sale number for SaleNo, otherwise
        // seller or buyer followed by the sale number.
        const SalesListPages::Place place =
            k.order == SalesOrder::SaleNo ? SalesListPages::Place{40} : SalesListPages::Place{7, 40};
        const SalesListPages::Statement s = pages.probeBefore(k.type, place);
        EXPECT_EQ(s.sql, k.sql) << db::dbTypeCode(k.type).toStdString();
        // One parameter for the month, plus one for a single-column key or four for a key of two
        // columns: with SaleNo 2, with Seller or Buyer 5.
        ASSERT_EQ(s.params.size(), 1 + (place.size() == 1 ? 1 : 4));
        // The sale number is bound last in both forms. Binding is checked here because the SQL
        // text alone would not reveal swapped values.
        EXPECT_EQ(s.params.last().second.toLongLong(), 40);
    }
}

// Two properties of different kinds go to the buyer in one sale, so the reversal has to bring back
// several rows and not just the first one.
TEST_F(SalesList, ReversingAMoveGivesEveryRowBack)
{
    addSaleProperty(c(), 1, PropertyKind::Building, 1);
    addSaleProperty(c(), 1, PropertyKind::Plot, 2);
    WholeSale s;
    s.seller = 1;
    s.buyer = 2;
    s.kind = SaleKind::Sale;
    s.dateText = kSaleDateText;
    s.items = {{PropertyKind::Building, 1}, {PropertyKind::Plot, 2}};
    const SaleSaved saved = saveWholeSale(c(), s, settings, kNow);
    ASSERT_EQ(saved.problem, SaleProblem::None);
    // Clears what came before, so that the row read from IZLEM further down can only be the
    // reversal's own.
    c().exec("DELETE FROM IZLEM");

    EXPECT_EQ(reverse(lineOf(saved.SATFISNO, 2)), ReversalProblem::None);
    // Each row with the acquisition it had before the sale.
    for (qint64 number : {1, 2}) {
        const PropertyRow row = propertyRow(c(), number);
        EXPECT_EQ(row.integer("MUKNO"), 1);
        EXPECT_EQ(row.text("EDNED"), "Y");
        EXPECT_FALSE(row.isNull("EDNED"));
        EXPECT_EQ(row.date("EDTAR"), QDate(2010, 1, 1));
        EXPECT_EQ(row.date("IKTAR"), QDate(2010, 1, 1));
        EXPECT_EQ(row.integer("EMSIRNO"), number);
    }
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM SATIS"), 0);
    // The reversal leaves a trace of its own, naming seller, sale number, date and buyer. With the
    // sale's rows gone from SATIS, this text is what still tells of the sale.
    auto q = c().prepare("SELECT ACIK,BOLUM,TUR,KAYNO1,KAYNO2 FROM IZLEM");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "Satıcı No:1 Fiş No:501 Tarih:15.02.2024 Alıcı:2");
    EXPECT_EQ(q.value(1).toString(), "SATIS");
    EXPECT_EQ(q.value(2).toString(), "S");
    EXPECT_EQ(q.value(3).toLongLong(), 1);
    EXPECT_EQ(q.value(4).toLongLong(), 2);
    // Reversed twice: the sale is gone.
    EXPECT_EQ(reverse(SalesLine{saved.SATFISNO, "S", 1, kSaleDate, "", 2, "", ""}), ReversalProblem::SaleMissing);
}

// A demolition closes the row instead of giving it to someone, so its reversal has to open the row
// again and clear the closing date.
TEST_F(SalesList, ReversingADemolitionReopensTheRows)
{
    addSaleProperty(c(), 1, PropertyKind::Building, 1);
    WholeSale s;
    s.seller = 1;
    s.kind = SaleKind::Demolished;
    s.mode = SaleMode::Copy;
    s.dateText = kSaleDateText;
    s.items = {{PropertyKind::Building, 1}};
    const SaleSaved saved = saveWholeSale(c(), s, settings, kNow);
    ASSERT_EQ(saved.problem, SaleProblem::None);
    // Makes sure that the sale really closed the row; otherwise the "H" checked below could simply
    // be the value it started with.
    ASSERT_EQ(propertyRow(c(), 1).text("KAPALI"), "E");
    // No buyer was set on the sale, so its line carries buyer 0.
    EXPECT_EQ(reverse(lineOf(saved.SATFISNO, 0)), ReversalProblem::None);
    const PropertyRow row = propertyRow(c(), 1);
    EXPECT_EQ(row.integer("MUKNO"), 1);
    EXPECT_EQ(row.text("KAPALI"), "H");
    EXPECT_TRUE(row.isNull("KAPTAR"));
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM SATIS"), 0);
}

// A share sale creates a copy for each buyer. The reversal must find both copies with their own
// buyers before it deletes either; one copy passed on is enough to refuse the whole sale.
TEST_F(SalesList, ReversingATwoBuyerShareSaleGivesBothBuyersRowsBackOrNothing)
{
    for (bool spoiled : {true, false}) {
        SCOPED_TRACE(spoiled ? "one buyer sold his row on" : "both rows still there");
        // The spoiled round ends with its sale still recorded, so both tables are emptied before
        // the second round adds property 7 again.
        c().exec("DELETE FROM ZERPA");
        c().exec("DELETE FROM SATIS");
        addSaleProperty(c(), 1, PropertyKind::Plot, 7, {{"YUZOLC", 300.0}});
        ShareSale s;
        s.seller = 1;
        s.EMHARNO = 7;
        s.kind = PropertyKind::Plot;
        s.dateText = kSaleDateText;
        s.restText = "1";
        s.buyers = {{2, 102, 1}, {3, 103, 1}};
        const SaleSaved saved = saveShareSale(c(), s, settings, kNow);
        ASSERT_EQ(saved.problem, SaleProblem::None);
        // The numbers are fetched while each copy is still under its buyer; after the spoiling,
        // buyer 3 would no longer lead to his.
        const QList<qint64> copies = {
            c().scalar("SELECT EMHARNO FROM ZERPA WHERE MUKNO=2").toLongLong(),
            c().scalar("SELECT EMHARNO FROM ZERPA WHERE MUKNO=3").toLongLong()};
        // Passes on the copy of buyer 3, while the reversal below is asked for through the line of
        // buyer 2. A check of that line's buyer alone would miss it.
        if (spoiled) c().exec("UPDATE ZERPA SET MUKNO=4 WHERE EMHARNO=:E", {{"E", copies[1]}});
        // Taken after the spoiling, so the comparison later covers the reversal and nothing else.
        const QString before = tableState(c());
        c().exec("DELETE FROM IZLEM");
        // The line of the first buyer reverses the whole sale, each row from its own buyer.
        const ReversalProblem problem = reverse(lineOf(saved.SATFISNO, 2));
        if (spoiled) {
            // The row another taxpayer holds now is named (as moved on by a transfer).
            EXPECT_EQ(problem, ReversalProblem::MovedOn);
            EXPECT_EQ(tableState(c()), before);
            EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM"), 0);
            continue;
        }
        EXPECT_EQ(problem, ReversalProblem::None);
        // The buyers' copies are gone and the seller holds his whole row again.
        for (qint64 copy : copies) EXPECT_FALSE(loadPropertyByNumber(c(), copy).has_value());
        const PropertyRow seller = propertyRow(c(), 7);
        // The seller's fraction is 1/1 again: the parts given to the two buyers have been joined
        // back into the row he kept.
        EXPECT_EQ(seller.integer("HISNIS1"), 1);
        EXPECT_EQ(seller.integer("HISNIS2"), 1);
        EXPECT_EQ(seller.amount("HESM2").toPlain(4), "100.0000");
        // The parts return into the existing row; a reversal that handed the copies back would
        // leave the seller with three rows.
        EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA WHERE MUKNO=1"), 1);
        EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM SATIS"), 0);
        // One trace for the sale as a whole, not one for each buyer.
        EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM WHERE BOLUM='SATIS'"), 1);
    }
}

// Covers both ways a sale can leave a row with the buyer, as a copy or by moving the row itself.
// After a refusal the tables, the trace and the transaction state must be as they were before the
// attempt.
TEST_F(SalesList, ASaleWhoseRowsAreNotWhereItLeftThemIsNotReversed)
{
    addSaleProperty(c(), 1, PropertyKind::Land, 3);
    addSaleProperty(c(), 1, PropertyKind::Plot, 5);
    struct Case {
        const char* name;
        SaleKind kind;
        SaleMode mode;
        qint64 item;
        PropertyKind itemKind;
        // What happens between the sale and its reversal; here the bought row passes to taxpayer
        // 4.
        std::function<void(db::Connection&)> after;
    };
    // Each case has its own property, 3 and 5, since the refused sale of the first case stays in
    // the tables. The copy is found by buyer and EMTUR because its number is not known beforehand;
    // the moved row keeps number 5.
    const QList<Case> cases = {
        // The buyer's copy has a number of its own, and the buyer passed it on.
        {"a copy whose buyer sold on", SaleKind::Sale, SaleMode::Copy, 3, PropertyKind::Land,
         [](db::Connection& c) { c.exec("UPDATE ZERPA SET MUKNO=4 WHERE MUKNO=2 AND EMTUR='3'"); }},
        {"a move whose buyer sold on", SaleKind::Other, SaleMode::Move, 5, PropertyKind::Plot,
         [](db::Connection& c) { c.exec("UPDATE ZERPA SET MUKNO=4 WHERE EMHARNO=5"); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        WholeSale s;
        s.seller = 1;
        s.buyer = 2;
        s.kind = k.kind;
        s.mode = k.mode;
        s.dateText = kSaleDateText;
        s.items = {{k.itemKind, k.item}};
        const SaleSaved saved = saveWholeSale(c(), s, settings, kNow);
        ASSERT_EQ(saved.problem, SaleProblem::None);
        k.after(c());
        const QString before = tableState(c());
        // IZLEM is not cleared here, so the count before the attempt is kept and compared instead
        // of expecting zero.
        const int audits = count(c(), "SELECT COUNT(*) FROM IZLEM");
        // The row is with another taxpayer than the sale left it with: named, nothing changed.
        EXPECT_EQ(reverse(lineOf(saved.SATFISNO, 2)), ReversalProblem::MovedOn);
        EXPECT_EQ(tableState(c()), before);
        EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM"), audits);
        // A refusal must not leave a transaction open, or the next sale on this connection would
        // run inside it.
        EXPECT_FALSE(c().inTransaction());
    }
    // Checks only the wording; no case above produces PropertyMissing.
    EXPECT_EQ(reversalProblemMessage(ReversalProblem::PropertyMissing),
              "DİKKAT! Satılan Zerpa Kaydı Satıştaki Yerinde Bulunamadığından Satış Geri Alınamadı.");
}

// A reversal never leaves the buyer's tax behind nor charges the seller twice: while the buyer
// holds a declaration or ledger lines of a row he got, made since the sale was recorded, of any
// year (a year before the deed's too: it was of the row the sale gave him), it refuses and names
// him and the years; otherwise it undoes exactly what the sale did.
TEST_F(SalesList, AReversalRespectsWhatTheBuyerDeclared)
{
    enum class Path { Move, Copy, Share };
    struct Case {
        const char* name;
        Path path;
        // What the buyer did with the row he got (its number given), before the reversal.
        std::function<void(db::Connection&, qint64)> buyerDid;
        QString refusal;   // empty: the reversal goes through
    };
    // Returns a step that enters a declaration of buyer 2 for the given year on the row he got.
    // BHARNO is 900 + year, so two years in one case get different numbers: 2924 and 2925.
    const auto declared = [](int year, qint64 voucher = 0) {
        return [year, voucher](db::Connection& c, qint64 number) {
            c.exec("INSERT INTO BEYAN (MUKNO, BHARNO, EMHARNO, YIL, EMTUR, THKFISNO, THKTUT)"
                   " VALUES (2, :B, :E, :Y, '2', :T, 31.68)",
                   {{"B", 900 + year}, {"E", number}, {"Y", year}, {"T", voucher}});
        };
    };
    // Ties a ledger line to the declaration through the shared number 77, while the two carry
    // different years. The line has no property number, so the reversal can reach it only by way
    // of the declaration.
    const auto accrued = [declared](int declaredYear, const QString& lineYear) {
        return [declared, declaredYear, lineYear](db::Connection& c, qint64 number) {
            declared(declaredYear, 77)(c, number);
            c.exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, TUTAR, KDV)"
                   " VALUES (" ZERPA_OWN_TUR ", 77, 102, 2, 1, '01', :Y, 1, 31.68, 0)",
                   {{"Y", lineYear}});
        };
    };
    const QString refused = "DİKKAT! Alıcının bu taşınmaz için beyan/tahakkuk kayıtları var. Önce bunlar silinmeli..\n"
                            "Mükellef: 2 ÇINAR LTD - Yıllar: ";
    // The years in the message are sorted and come from declarations and ledger lines together:
    // entering 2025 before 2024 still gives "2024, 2025", and a declaration of 2023 with a line of
    // 2025 gives "2023, 2025".
    const QList<Case> cases = {
        {"a move, nothing declared", Path::Move, [](db::Connection&, qint64) {}, ""},
        {"a move, declared for the sale's year", Path::Move, declared(2024), refused + "2024"},
        {"a move, declared for two years", Path::Move,
         [declared](db::Connection& c, qint64 n) { declared(2025)(c, n); declared(2024)(c, n); },
         refused + "2024, 2025"},
        {"a move, declared since the sale for a year before it", Path::Move, declared(2023), refused + "2023"},
        {"a move, an accrual's line of a later year", Path::Move, accrued(2023, "2025"), refused + "2023, 2025"},
        {"a copy, declared on the copy", Path::Copy, declared(2024), refused + "2024"},
        {"a copy, nothing declared", Path::Copy, [](db::Connection&, qint64) {}, ""},
        {"a share sale, declared on the share", Path::Share, declared(2024), refused + "2024"},
        {"a share sale, nothing declared", Path::Share, [](db::Connection&, qint64) {}, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The cases reuse property 7 and count whole tables, so leftovers of a refused case would
        // spoil the next one.
        for (const char* table : {"ZERPA", "SATIS", "SATISIZ", "BEYAN", "THKTHS", "IZLEM"})
            c().exec(QString("DELETE FROM ") + table);
        addSaleProperty(c(), 1, PropertyKind::Plot, 7, {{"YUZOLC", 300.0}, {"HESM2", 300.0}});
        // The seller's row before the sale, kept as the measure for the comparison of columns at
        // the end.
        const PropertyRow sold = propertyRow(c(), 7);
        SaleSaved saved;
        if (k.path == Path::Share) {
            ShareSale s;
            s.seller = 1;
            s.EMHARNO = 7;
            s.kind = PropertyKind::Plot;
            s.dateText = kSaleDateText;
            // Nothing is left to the seller, so the single buyer receives the whole property even
            // though it is recorded as a share sale.
            s.restText = "0";
            s.buyers = {{2, 102, 1}};
            saved = saveShareSale(c(), s, settings, kNow);
        } else {
            WholeSale s;
            s.seller = 1;
            s.buyer = 2;
            s.mode = k.path == Path::Move ? SaleMode::Move : SaleMode::Copy;
            s.dateText = kSaleDateText;
            s.items = {{PropertyKind::Plot, 7}};
            saved = saveWholeSale(c(), s, settings, kNow);
        }
        ASSERT_EQ(saved.problem, SaleProblem::None);
        // For a move this is number 7 itself, for a copy or a share the new row's number. The
        // query relies on buyer 2 holding no other row, which the clearing above ensures.
        const qint64 bought = c().scalar("SELECT EMHARNO FROM ZERPA WHERE MUKNO=2").toLongLong();
        k.buyerDid(c(), bought);
        const QString before = tableState(c());
        const int audits = count(c(), "SELECT COUNT(*) FROM IZLEM");

        // Called directly rather than through reverse, because the message with the buyer and the
        // years is checked as well.
        const ReversalOutcome outcome = undoSale(c(), lineOf(saved.SATFISNO, 2), settings, kNow);
        QList<qint64> undeclared;
        forEachListRow(c(), undeclaredListStatement(2024), [&](const ListRow& r) { undeclared << r.integer("EMHARNO"); });
        if (!k.refusal.isEmpty()) {
            EXPECT_EQ(outcome.problem, ReversalProblem::BuyerDeclared);
            EXPECT_EQ(outcome.message, k.refusal);
            EXPECT_EQ(tableState(c()), before);
            EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM"), audits);
            // The buyer keeps the row he declared: nothing shows as undeclared under the seller.
            EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA WHERE MUKNO=1 AND KAPALI<>'E'"), 0);
            continue;
        }
        EXPECT_EQ(outcome.problem, ReversalProblem::None);
        EXPECT_TRUE(outcome.message.isEmpty());
        // Exactly what the sale did is undone: the seller's row as it was, nothing left with the
        // buyer, no sale and no trace.
        const PropertyRow back = propertyRow(c(), 7);
        // Goes through the full column list instead of chosen fields, so a column that the sale
        // changes and the reversal forgets is caught, also one added later.
        for (const PropertyColumn& column : propertyColumns())
            EXPECT_EQ(back.value(column.name), sold.value(column.name)) << column.name.toStdString();
        EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA"), 1);
        EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM SATIS"), 0);
        EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM SATISIZ"), 0);
        // The seller has not declared 2024: his row is listed, once, under him.
        EXPECT_EQ(undeclared, QList<qint64>{7});
    }
}

// The seller's number changes between sale and reversal, while the property row is with the buyer
// and so is not touched by the change. The reversal has to take the number that SATIS holds now.
TEST_F(SalesList, ASellerRenumberedSinceTheSaleGetsHisRowBackUnderHisNewNumber)
{
    addSaleProperty(c(), 1, PropertyKind::Plot, 7);
    WholeSale s;
    s.seller = 1;
    s.buyer = 2;
    s.dateText = kSaleDateText;
    s.items = {{PropertyKind::Plot, 7}};
    const SaleSaved saved = saveWholeSale(c(), s, settings, kNow);
    ASSERT_EQ(saved.problem, SaleProblem::None);
    // The renumbering moves the taxpayer and his SATIS rows.
    c().exec("UPDATE MUKELLEF SET MUKNO=9 WHERE MUKNO=1");
    c().exec("UPDATE SATIS SET SMUKNO=9 WHERE SMUKNO=1");
    // lineOf reads the list after the renumbering, so the line already carries seller 9; had the
    // old number been used, the row would go back to a taxpayer who no longer exists.
    EXPECT_EQ(reverse(lineOf(saved.SATFISNO, 2)), ReversalProblem::None);
    EXPECT_EQ(propertyRow(c(), 7).integer("MUKNO"), 9);
}

} // namespace
